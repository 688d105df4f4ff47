# The window tests of window_tests.cmake as PE programs of the Windows build, run under Wine with the null driver in
# a prefix of their own (the gui_wine fixture), whose application data folder each test moves to a data home of its
# own (gui_test::UseDataHome). Their programs all start with UTF-8 as the ANSI code page, so the font links the prefix
# is made with hold. Included by CMakeLists.txt in the Windows build, which adds this folder from
# cmake/windows_program.cmake.
#
# Not here, run by the winelib build only:
# The *_display tests: they show the HTML editor and viewer host's documents, which here would need Wine's Gecko
#   package (no registry here has it); this build's host runs only where the control cannot be made
#   (gui_html_host_unavailable_test).
# gui_html_controls_test: its link test records what the desktop's opener (xdg-open, the Linux side of the shell
#   seam) is handed.
# gui_user_* scenarios: the winelib program on a virtual display, driven by xdotool.
# gui_font_link_test: Wine writes its own font links for Tahoma (to faces this prefix lacks) whenever a process starts
#   with another ANSI code page than the last one did; this build's programs start with UTF-8, some with the system's
#   code page, so the prefix's links to its Chinese and symbol fonts do not hold here.
# gui_seams_test, gui_shared_helpers_test: the winelib build's seams (platform/win32/wine, host paths).
# gui_list_workbooks_test: the list dialogs' cases that read Excel workbooks (TORVANE_GUI_WORKBOOK_CASES; this build
#   reads them through the Excel ODBC driver, which Wine has not), and the connection-string dialog's Test Connection
#   on each kind of source (a workbook among them, on driver manager files that the test names in its own environment,
#   which a PE program cannot do for the host's libraries that Wine's odbc32 calls) and on a POSIX pipe as an Access
#   file that never answers.

set(TORVANE_TEST_BIN ${CMAKE_CURRENT_BINARY_DIR}/bin)
set(TORVANE_GUI_PREFIX ${CMAKE_CURRENT_BINARY_DIR}/wine-gui)

add_test(NAME gui_wine_start
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_prefix.sh start ${TORVANE_GUI_PREFIX} null home-from-env)
add_test(NAME gui_wine_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/wine_prefix.sh stop ${TORVANE_GUI_PREFIX})
set_tests_properties(gui_wine_start PROPERTIES FIXTURES_SETUP gui_wine)
set_tests_properties(gui_wine_stop PROPERTIES FIXTURES_CLEANUP gui_wine)
set(TORVANE_GUI_ENVIRONMENT
  TORVANE_SOURCE_DIR=${PROJECT_SOURCE_DIR} LC_ALL=C.UTF-8 TORVANE_TEST_PREFIX=${TORVANE_GUI_PREFIX})

# The program's files beside the test programs, as beside the program.
torvane_copy_program_folder(gui_test_program_folder ${TORVANE_TEST_BIN})

# The test support's own seams: files through the Windows API, GoogleTest's header as this build compiled it.
set(TORVANE_GUI_FILES_SEAM win32)
set(TORVANE_GUI_GTEST_FOLDER windows)

# torvane_add_window_test(NAME source... [BESIDE_ONLY] LIBS lib...): a GoogleTest program with the null driver, run by
# ctest under Wine beside the program's files (with BESIDE_ONLY only by torvane_add_window_test_beside).
function(torvane_add_window_test name)
  cmake_parse_arguments(ARG "BESIDE_ONLY" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TORVANE_TEST_BIN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} gui_test_support windows_manifest)
  target_link_options(${name} PRIVATE -mconsole)
  add_dependencies(${name} gui_test_program_folder)
  if(ARG_BESIDE_ONLY)
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name} --gtest_brief=1)
  # Focus, activation, capture, open menus and the mouse cursor belong to the prefix's one desktop: these take turns
  # (the library's and the core's tests still run beside them).
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED gui_wine WORKING_DIRECTORY ${TORVANE_TEST_BIN}
                       ENVIRONMENT "${TORVANE_GUI_ENVIRONMENT}"
                       RESOURCE_LOCK gui_desktop)
endfunction()

# torvane_add_window_test_beside(NAME PROGRAM [wrapper...] [SMALL_DISK] [ODBC] ARGS arg...): the window test PROGRAM run
# as test NAME, by a wrapper that starts its peers when given (with_dovecot.py ... --), with the arguments given; with
# SMALL_DISK on a small disk of its own (tests/support/small_disk.cmake), with ODBC on the driver and data source
# entries of the core's ODBC32 tests (tests/core/odbc_win32_fixture.sh), which Wine's odbc32 hands to unixODBC.
function(torvane_add_window_test_beside name program)
  cmake_parse_arguments(ARG "SMALL_DISK;ODBC" "" "ARGS" ${ARGN})
  add_test(NAME ${name} COMMAND ${ARG_UNPARSED_ARGUMENTS} ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${program}>
                                --gtest_brief=1 ${ARG_ARGS})
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED gui_wine WORKING_DIRECTORY ${TORVANE_TEST_BIN}
                       ENVIRONMENT "${TORVANE_GUI_ENVIRONMENT}" RESOURCE_LOCK gui_desktop)
  if(ARG_SMALL_DISK)
    include(${PROJECT_SOURCE_DIR}/tests/support/small_disk.cmake)
    torvane_small_disk(${name})
  endif()
  if(ARG_ODBC)
    set(odbc ${CMAKE_CURRENT_BINARY_DIR}/odbc)
    if(NOT TEST gui_odbc_fixture)
      add_test(NAME gui_odbc_fixture COMMAND ${PROJECT_SOURCE_DIR}/tests/core/odbc_win32_fixture.sh ${odbc}
               ${PROJECT_SOURCE_DIR}/tests/data/odbc/people.sql)
      set_tests_properties(gui_odbc_fixture PROPERTIES FIXTURES_SETUP gui_odbc)
    endif()
    set_property(TEST ${name} APPEND PROPERTY FIXTURES_REQUIRED gui_odbc)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "ODBCSYSINI=${odbc}" "ODBCINI=${odbc}/odbc.ini")
  endif()
endfunction()

include(window_tests.cmake)
