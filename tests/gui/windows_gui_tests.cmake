# The window tests of window_tests.cmake as PE programs of the Windows build, run under Wine with the null driver in
# the build's prefix (the wine fixture of tests/windows_tests.cmake). Included by CMakeLists.txt in the Windows build,
# which adds this folder from cmake/windows_program.cmake.
#
# Not here, run by the winelib build only:
# gui_html_host_test and the *_display tests: the HTML editor and viewer host runs WebKitGTK, which only the winelib
#   build has (Wine's web browser control needs its Gecko package, which no registry here has).
# gui_html_controls_test: its link test records what the desktop's opener (xdg-open, the Linux side of the shell
#   seam) is handed.
# gui_user_* scenarios: the winelib program on a virtual display, driven by xdotool.
# The remaining null-driver tests (seams, start-up, main window, dialogs, compose, lists, tools, jobs, helpers, full
#   disk): not moved yet; the seams they test are the winelib ones (platform/win32/wine), or they read databases
#   through the host's ODBC drivers and play servers on the host's sockets.

set(TORVANE_TEST_BIN ${CMAKE_CURRENT_BINARY_DIR}/bin)

# The program's files beside the test programs, as beside the program.
torvane_copy_program_folder(gui_test_program_folder ${TORVANE_TEST_BIN})

# The test support's own seams: files through the Windows API, GoogleTest's header as this build compiled it.
set(TORVANE_GUI_FILES_SEAM win32)
set(TORVANE_GUI_GTEST_FOLDER windows)

# torvane_add_window_test(NAME source... LIBS lib...): a GoogleTest program with the null driver, run by ctest under
# Wine beside the program's files.
function(torvane_add_window_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TORVANE_TEST_BIN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} gui_test_support windows_manifest)
  target_link_options(${name} PRIVATE -mconsole)
  add_dependencies(${name} gui_test_program_folder)
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # Focus, activation, capture, open menus and the mouse cursor belong to the prefix's one desktop: these take turns
  # (the library's and the core's tests still run beside them).
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine WORKING_DIRECTORY ${TORVANE_TEST_BIN}
                       ENVIRONMENT "TORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR};LC_ALL=C.UTF-8"
                       RESOURCE_LOCK gui_desktop)
endfunction()

include(window_tests.cmake)
