# The window tests of window_tests.cmake as PE programs of the Windows build, run under Wine with the null driver in
# a prefix of their own (the gui_wine fixture), whose application data folder each test moves to a data home of its
# own (gui_test::UseDataHome). Included by CMakeLists.txt in the Windows build, which adds this folder from
# cmake/windows_program.cmake.
#
# Not here, run by the winelib build only:
# The *_display tests: they show the HTML editor and viewer host's documents, which here would need Wine's Gecko
#   package (no registry here has it); this build's host runs only where the control cannot be made
#   (gui_html_host_unavailable_test).
# gui_html_links_test: what a click on an href link hands the desktop's opener (xdg-open, the Linux side of the shell
#   seam). Here links go to ShellExecuteW; checking them through the browser Wine's launcher starts was tried and left
#   out: that browser did not get the test program's environment, and the test program ended, with status 0, at the
#   click on a 10 KB web address.
# gui_user_compose: the compose window's HTML editor, its preview and mailing test page (WebKitGTK); gui_user_controls:
#   a winelib demo of the controls. The other user scenarios are below, run against torvane.exe.
# gui_font_link_test: Wine writes its own font links for Tahoma (to faces this prefix lacks) whenever a process starts
#   with another ANSI code page than the last one did; this build's programs start with UTF-8, Wine's own tools (reg,
#   wineboot) with the system's code page, so the prefix's links to its Chinese and symbol fonts do not hold here.
#   Naming Wine's faces as the installed fonts, as the display prefixes do, was tried: the symbols of Tahoma, MS Shell
#   Dlg and Microsoft Sans Serif were still boxes (and, as wine_prefix.sh says, it changes faces the golden images were
#   drawn in).
# gui_seams_test: the winelib bridge (platform/win32/wine): the core's plain threads, which Wine does not know, and the
#   Wine thread that makes their Win32 calls; the program's folder as the host's path of the .exe.so.
# gui_host_paths_test: paths between the host's file system and the prefix's drives (platform/win32/wine).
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

# ---- The user scenarios: torvane.exe as installed (build-windows/program), under Wine on a virtual display, driven by
# xdotool as a user drives it, with screenshots in build-windows/screenshots. They take turns in one x11 prefix (made
# once: a prefix takes a minute to make on a slow machine) whose application data folder is the data home each
# scenario gives the program (home-from-env). Their helpers are PE programs beside the window tests.
# Not here: what needs the HTML editor and viewer host (WebKitGTK, which only the winelib build has; the Windows
# build's HTML views say that the page cannot be shown): the job preview's and the report pane's pages, the compose
# window's HTML editing and its mailing test page (compose_scenario.sh). run_script_scenario.sh, the README's first
# command, stays with the winelib build.
set(TORVANE_USER_SHOTS ${PROJECT_BINARY_DIR}/screenshots)
set(TORVANE_USER_SCRIPTS ${PROJECT_SOURCE_DIR}/tests/gui/user)

# torvane_add_user_helper(NAME source... LIBS lib...): a console helper of the scenarios in the test programs' folder.
function(torvane_add_user_helper name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TORVANE_TEST_BIN})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} windows_manifest)
  target_link_options(${name} PRIVATE -mconsole)
endfunction()

# torvane_add_user_scenario(NAME SCRIPT TIMEOUT arg...): SCRIPT run with arg..., then its prefix, the screenshots'
# folder and the source folder. One at a time: each starts a display and the prefix's server, and stops them.
function(torvane_add_user_scenario name script timeout)
  add_test(NAME ${name} COMMAND ${TORVANE_USER_SCRIPTS}/${script} ${ARGN}
           ${CMAKE_CURRENT_BINARY_DIR}/wine-user ${TORVANE_USER_SHOTS} ${PROJECT_SOURCE_DIR})
  set_tests_properties(${name} PROPERTIES RESOURCE_LOCK gui_display TIMEOUT ${timeout})
endfunction()

torvane_add_user_helper(sending_data user/sending_data.cpp LIBS torvane_windows)
torvane_add_user_helper(window_probe user/window_probe.cpp LIBS comctl32)
torvane_add_user_helper(lists_demo user/lists_demo.cpp LIBS torvane_list_dialogs)
torvane_add_program_resources(lists_demo)
add_dependencies(lists_demo gui_test_program_folder)
torvane_add_user_helper(new_account_demo user/new_account_demo.cpp LIBS torvane_dialogs)
torvane_add_program_resources(new_account_demo)
add_dependencies(new_account_demo gui_test_program_folder)

torvane_add_user_scenario(gui_user_start_up start_up_scenario.sh 300 ${TORVANE_PROGRAM_DIR})
torvane_add_user_scenario(gui_user_sending sending_scenario.sh 600 ${TORVANE_PROGRAM_DIR} ${TORVANE_TEST_BIN})
torvane_add_user_scenario(gui_user_new_account new_account_scenario.sh 300 ${TORVANE_TEST_BIN})
torvane_add_user_scenario(gui_user_lists lists_scenario.sh 300 ${TORVANE_TEST_BIN})
torvane_add_user_scenario(gui_user_whole_road whole_road_scenario.sh 300 ${TORVANE_PROGRAM_DIR})
torvane_add_user_scenario(gui_user_compose_subject compose_subject_scenario.sh 300 ${TORVANE_PROGRAM_DIR}
                          ${TORVANE_TEST_BIN})
torvane_add_user_scenario(gui_user_start_with_windows start_with_windows_scenario.sh 300 ${TORVANE_PROGRAM_DIR})
torvane_add_user_scenario(gui_user_exclusions exclusions_scenario.sh 300 ${TORVANE_PROGRAM_DIR} ${TORVANE_TEST_BIN})
torvane_add_user_scenario(gui_user_pop3 pop3_scenario.sh 300 ${TORVANE_PROGRAM_DIR} ${TORVANE_TEST_BIN})
torvane_add_user_scenario(gui_user_relay relay_scenario.sh 300 ${TORVANE_PROGRAM_DIR} ${TORVANE_TEST_BIN})
