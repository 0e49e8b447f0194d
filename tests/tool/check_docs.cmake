# SPDX-License-Identifier: MIT
# The shipped bash completion and man page are what ecc200_docs makes from the option table
# today: an option added to the table and not to the docs fails here. To refresh them:
#   ecc200_docs completion > tools/ecc200/ecc200.bash
#   ecc200_docs man tools/ecc200/ecc200.1 > page && mv page tools/ecc200/ecc200.1
execute_process(COMMAND ${DOCS} completion OUTPUT_VARIABLE made RESULT_VARIABLE result)
file(READ ${SOURCE}/ecc200.bash shipped)
if(NOT result EQUAL 0 OR NOT made STREQUAL shipped)
  message(FATAL_ERROR "tools/ecc200/ecc200.bash is not what the option table makes; rebuild it with ecc200_docs completion")
endif()
execute_process(COMMAND ${DOCS} man ${SOURCE}/ecc200.1 OUTPUT_VARIABLE made RESULT_VARIABLE result)
file(READ ${SOURCE}/ecc200.1 shipped)
if(NOT result EQUAL 0 OR NOT made STREQUAL shipped)
  message(FATAL_ERROR "tools/ecc200/ecc200.1 lists other options than the table; rebuild it with ecc200_docs man")
endif()
