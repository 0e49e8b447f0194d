# SPDX-License-Identifier: MIT
# The shared library's dynamic symbol table: exactly the two exports of ecc200.h and the calls
# of ecc200_host.h are defined, and no
# heap or exception machinery is referenced (the library allocates nothing and never throws).
# Usage: cmake -DLIBRARY=path/to/libecc200.so [-DNM=nm] -P check_exports.cmake
if(NOT LIBRARY)
  message(FATAL_ERROR "pass -DLIBRARY=path/to/libecc200.so")
endif()
if(NOT NM)
  set(NM nm)
endif()

execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY}
  OUTPUT_VARIABLE defined RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -D --defined-only ${LIBRARY} failed: ${errors}")
endif()
# Each line reads "address type name"; keep the names.
string(REGEX MATCHALL "[^\n]+" lines "${defined}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* ([^ ]+)$" "\\1" name "${line}")
  list(APPEND names "${name}")
endforeach()
list(SORT names)
set(expected "Ecc200Describe;Ecc200Encode;Ecc200EncodeSegments;Ecc200EncodeSequence;Ecc200GetSize;Ecc200ResultText;Ecc200SchemeName;Ecc200SizeCount;EncodeDataMatrix;True")
if(NOT names STREQUAL expected)
  message(FATAL_ERROR "defined dynamic symbols are '${names}', expected exactly "
                      "'${expected}':\n${defined}")
endif()

execute_process(COMMAND ${NM} -D --undefined-only ${LIBRARY}
  OUTPUT_VARIABLE undefined RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} -D --undefined-only ${LIBRARY} failed: ${errors}")
endif()
# malloc family, operator new/delete (_Znw*, _Zna*, _Zdl*, _Zda*), exceptions.
string(REGEX MATCHALL
  "[ \t](malloc|calloc|realloc|free|aligned_alloc|posix_memalign|_Znw[a-zA-Z_0-9]*|_Zna[a-zA-Z_0-9]*|_Zdl[a-zA-Z_0-9]*|_Zda[a-zA-Z_0-9]*|__cxa_allocate_exception|__cxa_throw)(@[^\n]*)?\n"
  forbidden "${undefined}\n")
if(forbidden)
  message(FATAL_ERROR "the library references heap or exception functions:\n${forbidden}")
endif()
message(STATUS "exports: ${names}; no heap or exception references")
