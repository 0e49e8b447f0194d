# SPDX-License-Identifier: MIT
# One step of the Windows DLL tests, run by ctest in the Linux build:
#   STEP=build   cross-build the DLL and the host program in TREE with TRIPLET's toolchain
#   STEP=tables  the DLL's export table is exactly EncodeDataMatrix @1, True @2 and the calls
#                of ecc200_host.h @3..@9, undecorated;
#                it imports only system DLLs and no heap function; the entry point is the
#                library's own
#   STEP=host    run the host program under WINE and compare its request list with REFERENCE;
#                run the program linked with the import library
foreach(var SOURCE TREE TRIPLET STEP)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "pass -D${var}=...")
  endif()
endforeach()
set(dll ${TREE}/ecc200.dll)

if(STEP STREQUAL "build")
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${TREE}
                    -DCMAKE_TOOLCHAIN_FILE=${SOURCE}/cmake/toolchain-${TRIPLET}.cmake
                    -DCMAKE_BUILD_TYPE=Release -DECC200_WERROR=ON -DECC200_EDITION=${EDITION}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring the ${TRIPLET} tree failed")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} --build ${TREE} -j3 RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "building the ${TRIPLET} tree failed")
  endif()
  foreach(file ${dll} ${TREE}/ecc200.lib ${TREE}/tests/windows/ecc200_windows_host.exe
               ${TREE}/tests/windows/ecc200_windows_linked.exe)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "the ${TRIPLET} build gave no ${file}")
    endif()
  endforeach()

elseif(STEP STREQUAL "tables")
  execute_process(COMMAND ${OBJDUMP} -p ${dll} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${OBJDUMP} -p ${dll} failed")
  endif()
  # Exports: "[   0] +base[   1] 1120 Export RVA" per ordinal, then "[   0] Name" per name.
  string(REGEX MATCHALL "\\+base\\[ *[0-9]+\\]" ordinals "${dump}")
  string(REGEX REPLACE "[^0-9;]" "" ordinalNumbers "${ordinals}")
  if(NOT ordinalNumbers STREQUAL "1;2;3;4;5;6;7;8;9;10")
    message(FATAL_ERROR "export ordinals are '${ordinals}', expected exactly 1 to 10\n${dump}")
  endif()
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n([^\n]+\n)+" names "${dump}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" names "${names}")
  # The name table is sorted by name; each name with its ordinal less the base of 1.
  set(namesExpected "Ecc200Describe:6" "Ecc200Encode:4" "Ecc200EncodeSegments:9"
                    "Ecc200EncodeSequence:5"
                    "Ecc200GetSize:3" "Ecc200ResultText:7" "Ecc200SchemeName:8"
                    "Ecc200SizeCount:2" "EncodeDataMatrix:0" "True:1")
  set(namesFound "")
  foreach(entry IN LISTS names)
    string(REGEX REPLACE "^\\[ *([0-9]+)\\] (.+)$" "\\2:\\1" entry "${entry}")
    list(APPEND namesFound "${entry}")
  endforeach()
  if(NOT namesFound STREQUAL namesExpected)
    message(FATAL_ERROR "exported names are '${namesFound}', expected EncodeDataMatrix at ordinal 1, "
                        "True at 2 and the host calls at 3 to 9, undecorated\n${dump}")
  endif()
  # Imports: system DLLs only; no GCC, C++ or thread runtime DLL.
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import IN LISTS imports)
    string(REPLACE "DLL Name: " "" name "${import}")
    string(TOLOWER "${name}" name)
    if(NOT name MATCHES "^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-[a-z0-9-]+)\\.dll$")
      message(FATAL_ERROR "the DLL imports ${name}; only system DLLs are allowed:\n${imports}")
    endif()
  endforeach()
  # No heap function is imported: no call, thread or load allocates.
  string(REGEX MATCHALL "[^\n]*[ \t](malloc|calloc|realloc|free|_aligned_malloc)\n" heap "${dump}\n")
  if(heap)
    message(FATAL_ERROR "the DLL imports heap functions:\n${heap}")
  endif()
  # The entry point is the library's own, which only reports success.
  string(REGEX MATCH "AddressOfEntryPoint[ \t]+([0-9a-fA-F]+)" entry "${dump}")
  set(entry ${CMAKE_MATCH_1})
  string(REGEX MATCH "ImageBase[ \t]+([0-9a-fA-F]+)" base "${dump}")
  set(base ${CMAKE_MATCH_1})
  string(REGEX REPLACE "objdump$" "nm" nm "${OBJDUMP}")
  execute_process(COMMAND ${nm} ${dll} OUTPUT_VARIABLE symbols)
  string(REGEX MATCH "([0-9a-fA-F]+) T _?EcDllEntry" entrySymbol "${symbols}")
  set(entrySymbol ${CMAKE_MATCH_1})
  if(entry STREQUAL "" OR base STREQUAL "" OR entrySymbol STREQUAL "")
    message(FATAL_ERROR "no entry point, image base or EcDllEntry found")
  endif()
  math(EXPR entryAddress "0x${base} + 0x${entry}")
  math(EXPR symbolAddress "0x${entrySymbol}")
  if(NOT entryAddress EQUAL symbolAddress)
    message(FATAL_ERROR "the entry point is not EcDllEntry (${base} + ${entry} vs ${entrySymbol})")
  endif()
  message(STATUS "${TRIPLET}: exports EncodeDataMatrix @1, True @2, the host calls @3..@9; imports ${imports}; "
                 "entry point EcDllEntry")

elseif(STEP STREQUAL "host")
  set(list ${TREE}/windows-list.txt)
  file(REMOVE ${list})
  execute_process(COMMAND ${WINE} ${TREE}/tests/windows/ecc200_windows_host.exe ${dll} ${list}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the Windows host failed under Wine (exit ${status})")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${REFERENCE} ${list}
                  RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    execute_process(COMMAND diff ${REFERENCE} ${list} OUTPUT_VARIABLE difference)
    string(SUBSTRING "${difference}" 0 3000 difference)
    message(FATAL_ERROR "the DLL's images differ from the Linux library's:\n${difference}")
  endif()
  message(STATUS "${TRIPLET}: the DLL's request list matches the Linux library's")
  # The program linked against the import library finds the DLL beside it.
  execute_process(COMMAND ${WINE} ${TREE}/tests/windows/ecc200_windows_linked.exe
                  WORKING_DIRECTORY ${TREE} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the program linked with ecc200.lib failed under Wine (exit ${status})")
  endif()
else()
  message(FATAL_ERROR "unknown STEP ${STEP}")
endif()
