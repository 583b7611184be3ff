# Suites that drive the real windows headless.
find_package(Qt6 REQUIRED COMPONENTS Test Widgets)

foreach(suite main_window about_box held_keys form_builder)
  add_executable(${suite}_tests ${suite}_test.cpp UiTestSupport.h)
  set_target_properties(${suite}_tests PROPERTIES AUTOMOC ON)
  target_link_libraries(${suite}_tests PRIVATE english_test_ui Qt6::Test)
  add_test(NAME ${suite}_tests COMMAND ${suite}_tests)
  set_tests_properties(${suite}_tests PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 300)
endforeach()
# The icon's rendering, to compare the icon the program carries with.
target_sources(main_window_tests PRIVATE main_window_test.qrc)
set_target_properties(main_window_tests PROPERTIES AUTORCC ON)

# The pointer held still over the window while its screens change, on a real X
# server of its own (xvfb-run), at one device pixel to a pixel and at two, with
# a D-Bus session of its own: with none, libdbus keeps what the toolkit's try
# at the session bus allocated, which the sanitizer build reports as a leak.
if(UNIX AND NOT CMAKE_CROSSCOMPILING)
  # Also there: each kind of frame on the screen as the window painted it.
  foreach(suite pointer x11_frames x11_boxes)
    add_executable(${suite}_tests ${suite}_test.cpp UiTestSupport.h)
    set_target_properties(${suite}_tests PROPERTIES AUTOMOC ON)
    target_link_libraries(${suite}_tests PRIVATE english_test_ui Qt6::Test)
    add_test(NAME ${suite}_tests
      COMMAND xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp"
              dbus-run-session -- $<TARGET_FILE:${suite}_tests>)
    add_test(NAME ${suite}_tests_scale_factor
      COMMAND xvfb-run -a -s "-screen 0 2048x1536x24 -nolisten tcp"
              dbus-run-session -- $<TARGET_FILE:${suite}_tests>)
    set_tests_properties(${suite}_tests PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=xcb" TIMEOUT 300)
    set_tests_properties(${suite}_tests_scale_factor PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=xcb;QT_SCALE_FACTOR=2" TIMEOUT 300)
  endforeach()
endif()

# What a screen reader finds and hears, and the keys for the flat buttons.
add_executable(accessibility_tests accessibility_test.cpp UiTestSupport.h)
set_target_properties(accessibility_tests PROPERTIES AUTOMOC ON)
target_link_libraries(accessibility_tests PRIVATE english_test_ui Qt6::Test)
add_test(NAME accessibility_tests COMMAND accessibility_tests)
set_tests_properties(accessibility_tests PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  TIMEOUT 300)

# Fitting text into a control's room, on its own.
add_executable(text_fit_tests text_fit_test.cpp)
set_target_properties(text_fit_tests PROPERTIES AUTOMOC ON)
target_link_libraries(text_fit_tests PRIVATE english_test_ui Qt6::Test)
add_test(NAME text_fit_tests COMMAND text_fit_tests)
set_tests_properties(text_fit_tests PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
  TIMEOUT 120)

# The program's own one-line messages where it cannot start (no display, no fonts).
add_test(NAME startup_messages
  COMMAND ${CMAKE_CURRENT_SOURCE_DIR}/startup_messages_test.sh $<TARGET_FILE:english-test>)
set_tests_properties(startup_messages PROPERTIES TIMEOUT 120)

# The layout with larger desktop text, on screens the suite configures itself;
# run again with a global scale factor for that setting.
add_executable(large_text_tests large_text_test.cpp UiTestSupport.h)
set_target_properties(large_text_tests PROPERTIES AUTOMOC ON)
target_link_libraries(large_text_tests PRIVATE english_test_ui Qt6::Test)
add_test(NAME large_text_tests COMMAND large_text_tests)
add_test(NAME large_text_tests_scale_factor COMMAND large_text_tests)
set_tests_properties(large_text_tests PROPERTIES TIMEOUT 300)
set_tests_properties(large_text_tests_scale_factor PROPERTIES
  ENVIRONMENT "QT_SCALE_FACTOR=2"
  TIMEOUT 300)
