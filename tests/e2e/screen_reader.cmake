# The whole test by keyboard with the Orca screen reader listening, on its own
# Xvfb and D-Bus session; skipped (exit 77) where Orca is not installed.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME screen_reader_e2e
           COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/screen_reader_test.py
                   $<TARGET_FILE:english-test> ${PROJECT_SOURCE_DIR}/bank/bank.txt)
  set_tests_properties(screen_reader_e2e PROPERTIES
    LABELS e2e
    TIMEOUT 300
    SKIP_RETURN_CODE 77)
endif()
