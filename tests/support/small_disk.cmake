# torvane_small_disk(TEST): the test gets a small tmpfs of its own to fill (small_disk.sh), mounted before it and
# unmounted after it, named in its TORVANE_SMALL_DISK.
function(torvane_small_disk test)
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${test}.disk)
  set(script ${PROJECT_SOURCE_DIR}/tests/support/small_disk.sh)
  add_test(NAME ${test}_mount COMMAND ${script} mount ${folder} 1m)
  add_test(NAME ${test}_unmount COMMAND ${script} unmount ${folder})
  set_tests_properties(${test}_mount PROPERTIES FIXTURES_SETUP ${test}_disk)
  set_tests_properties(${test}_unmount PROPERTIES FIXTURES_CLEANUP ${test}_disk)
  set_property(TEST ${test} APPEND PROPERTY FIXTURES_REQUIRED ${test}_disk)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT TORVANE_SMALL_DISK=${folder})
endfunction()
