# Suites that drive the real windows headless.
find_package(Qt6 REQUIRED COMPONENTS Test Widgets)

foreach(suite main_window about_box held_keys)
  add_executable(${suite}_tests ${suite}_test.cpp UiTestSupport.h)
  set_target_properties(${suite}_tests PROPERTIES AUTOMOC ON)
  target_link_libraries(${suite}_tests PRIVATE english_test_ui Qt6::Test)
  add_test(NAME ${suite}_tests COMMAND ${suite}_tests)
  set_tests_properties(${suite}_tests PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 300)
endforeach()

# What a screen reader finds and hears, the keys for the flat buttons, and the
# layout with large desktop text.
add_executable(accessibility_tests accessibility_test.cpp UiTestSupport.h)
set_target_properties(accessibility_tests PROPERTIES AUTOMOC ON)
target_link_libraries(accessibility_tests PRIVATE english_test_ui Qt6::Test)
add_test(NAME accessibility_tests COMMAND accessibility_tests)
set_tests_properties(accessibility_tests PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  TIMEOUT 300)

# The program's own one-line messages where it cannot start (no display, no fonts).
add_test(NAME startup_messages
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/startup_messages_test.sh $<TARGET_FILE:english-test>)
set_tests_properties(startup_messages PROPERTIES TIMEOUT 120)
