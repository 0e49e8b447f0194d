# SPDX-License-Identifier: MIT
# The shipped bash completion, man page and README parts (examples, escapes, exit codes) are
# what ecc200_docs makes from the tool's tables today: an option, escape, example or exit code
# added to a table and not to the docs fails here. To refresh them:
#   ecc200_docs completion > tools/ecc200/ecc200.bash
#   ecc200_docs man tools/ecc200/ecc200.1 > page && mv page tools/ecc200/ecc200.1
#   ecc200_docs readme README.md > readme && mv readme README.md
execute_process(COMMAND ${DOCS} completion OUTPUT_VARIABLE made RESULT_VARIABLE result)
file(READ ${SOURCE}/ecc200.bash shipped)
if(NOT result EQUAL 0 OR NOT made STREQUAL shipped)
  message(FATAL_ERROR "tools/ecc200/ecc200.bash is not what the option table makes; rebuild it with ecc200_docs completion")
endif()
execute_process(COMMAND ${DOCS} man ${SOURCE}/ecc200.1 OUTPUT_VARIABLE made RESULT_VARIABLE result)
file(READ ${SOURCE}/ecc200.1 shipped)
if(NOT result EQUAL 0 OR NOT made STREQUAL shipped)
  message(FATAL_ERROR "tools/ecc200/ecc200.1 lists other options, escapes, exit codes or examples than the tables; rebuild it with ecc200_docs man")
endif()
execute_process(COMMAND ${DOCS} readme ${README} OUTPUT_VARIABLE made RESULT_VARIABLE result)
file(READ ${README} shipped)
if(NOT result EQUAL 0 OR NOT made STREQUAL shipped)
  message(FATAL_ERROR "README.md's examples, escapes or exit codes are not what the tables make; rebuild them with ecc200_docs readme")
endif()
