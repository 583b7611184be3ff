# Runs the bank-check tool as the build does: a broken bank must make it fail
# with the compiler-style message, the shipped bank must pass.
#   cmake -DCHECKER=... -DBANK=... -DWORK=... -P bank_check_tool.cmake
file(WRITE ${WORK}/broken-bank.txt "1. Question\n--- \n*a)yes\n---\n")
execute_process(COMMAND ${CHECKER} ${WORK}/broken-bank.txt bank/bank.txt
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1)
  message(FATAL_ERROR "a broken bank passed the check (exit ${rc}): ${out}${err}")
endif()
set(expected "bank/bank.txt:2: a separator line must be exactly \"---\"; this one has a blank after the hyphens\n")
string(FIND "${err}" "${expected}" at)
if(NOT at EQUAL 0)
  message(FATAL_ERROR "unexpected message for a broken bank:\n${err}")
endif()

execute_process(COMMAND ${CHECKER} ${BANK} bank/bank.txt
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT "${out}${err}" STREQUAL "")
  message(FATAL_ERROR "the shipped bank failed the check (exit ${rc}):\n${out}${err}")
endif()

execute_process(COMMAND ${CHECKER} ${WORK}/no-such-bank.txt bank/bank.txt
                RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 2 OR NOT err MATCHES "^bank/bank.txt: cannot read the question bank")
  message(FATAL_ERROR "a missing bank gave exit ${rc}: ${err}")
endif()
