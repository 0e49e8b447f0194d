# SPDX-License-Identifier: MIT
# The shared library holds no state of its own: no thread-local storage at all (no PT_TLS
# segment, no .tdata or .tbss section) and no object of its own code in .data or .bss. What
# the toolchain itself puts there is allowed, by name:
#   completed.0, __TMC_END__           crtbegin/crtend: "destructors ran" flag, clone table end
#   __dso_handle                       crtbegin: this object's identity for __cxa_atexit
#   __frame_dummy_init_array_entry,    crtbegin: its own .init_array and .fini_array entries
#   __do_global_dtors_aux_fini_array_entry
#   _DYNAMIC, _GLOBAL_OFFSET_TABLE_    the linker's dynamic section and GOT
#   __bss_start, _edata, _end          the linker's section boundary symbols
#   __cpu_model, __cpu_features2       libgcc: the CPU description its constructor fills once,
#                                      which __builtin_cpu_supports reads for the
#                                      Reed-Solomon dispatch
# Tables the library needs are constexpr or const data in .rodata, which this does not count.
# Usage: cmake -DLIBRARY=libecc200.so [-DNM=nm] [-DREADELF=readelf] -P check_no_state.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT LIBRARY)
  message(FATAL_ERROR "pass -DLIBRARY=path/to/libecc200.so")
endif()
if(NOT NM)
  set(NM nm)
endif()
if(NOT READELF)
  set(READELF readelf)
endif()

execute_process(COMMAND ${READELF} -lW ${LIBRARY} OUTPUT_VARIABLE segments RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT segments MATCHES "LOAD")
  message(FATAL_ERROR "${READELF} -lW ${LIBRARY} failed:\n${segments}")
endif()
if(segments MATCHES "\n[ \t]*TLS[ \t]")
  message(FATAL_ERROR "the library has a TLS segment:\n${segments}")
endif()

execute_process(COMMAND ${READELF} -SW ${LIBRARY} OUTPUT_VARIABLE sections RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT sections MATCHES "\\.text")
  message(FATAL_ERROR "${READELF} -SW ${LIBRARY} failed:\n${sections}")
endif()
if(sections MATCHES "\\.t(data|bss)")
  message(FATAL_ERROR "the library has a thread-local section:\n${sections}")
endif()

execute_process(COMMAND ${NM} ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR NOT symbols MATCHES " T EncodeDataMatrix\n")
  message(FATAL_ERROR "${NM} ${LIBRARY} lists no symbol table (stripped?):\n${symbols}")
endif()
set(allowed completed.0 __TMC_END__ __dso_handle __frame_dummy_init_array_entry
    __do_global_dtors_aux_fini_array_entry _DYNAMIC _GLOBAL_OFFSET_TABLE_ __bss_start _edata _end
    __cpu_model __cpu_features2)
# Lines read "address type name"; b/B are .bss, d/D .data (and other writable data).
string(REGEX MATCHALL "[^\n]+" lines "${symbols}")
set(found "")
foreach(line IN LISTS lines)
  if(line MATCHES "^[0-9a-fA-F]+ [bBdD] (.+)$")
    if(NOT CMAKE_MATCH_1 IN_LIST allowed)
      string(APPEND found "  ${line}\n")
    endif()
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "the library has writable data of its own:\n${found}")
endif()
message(STATUS "no TLS, no writable data of the library's own")
