# End to end on a real X server (its own Xvfb, D-Bus and accessibility bus):
# keys held down with xdotool for 20 s and more, through time-up.
add_test(NAME held_keys_e2e
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/held_keys_e2e.sh $<TARGET_FILE:english-test>)
set_tests_properties(held_keys_e2e PROPERTIES LABELS e2e TIMEOUT 420)
