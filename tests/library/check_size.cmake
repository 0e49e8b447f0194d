# SPDX-License-Identifier: MIT
# The size budget of the shared library, stripped: a host that ships it pays for every byte,
# and nearly all of them are constant tables that an acceleration brought in.
# Usage: cmake -DLIBRARY=libecc200.so -DSTRIP=strip -DBUDGET=bytes -DOUT=dir -P check_size.cmake
cmake_minimum_required(VERSION 3.25)
foreach(var LIBRARY STRIP BUDGET OUT)
  if(NOT ${var})
    message(FATAL_ERROR "pass -D${var}=...")
  endif()
endforeach()
set(stripped ${OUT}/libecc200.stripped.so)
execute_process(COMMAND ${STRIP} -o ${stripped} ${LIBRARY} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${STRIP} -o ${stripped} ${LIBRARY} failed")
endif()
file(SIZE ${stripped} bytes)
math(EXPR kb "(${bytes} + 1023) / 1024")
math(EXPR budget_kb "${BUDGET} / 1024")
message(STATUS "${LIBRARY} stripped: ${bytes} bytes (${kb} KB; budget ${budget_kb} KB)")
if(bytes GREATER BUDGET)
  message(FATAL_ERROR "the stripped library is ${bytes} bytes, over its budget of ${BUDGET}")
endif()
