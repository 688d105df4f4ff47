# The window tests with the null display driver, listed once for both builds: the Windows build runs each as a PE
# program in its prefix (windows_gui_tests.cmake), the winelib build makes them only on request (CMakeLists.txt).
# Each build defines torvane_add_window_test, TORVANE_GUI_FILES_SEAM and TORVANE_GUI_GTEST_FOLDER before this file.

# What every test program shares: its main, the user's actions, golden images (with the imaging libraries they read
# and write PNG files through), scripts run inside modal loops and the tests' files.
add_library(gui_test_support OBJECT support/gui_test_main.cpp support/dialog_input.cpp support/golden_image.cpp
  support/loop_script.cpp support/message_box_answer.cpp support/message_pump.cpp
  support/test_files.cpp support/test_files_${TORVANE_GUI_FILES_SEAM}.cpp)
target_include_directories(gui_test_support PUBLIC ${PROJECT_SOURCE_DIR}
                           ${CMAKE_CURRENT_SOURCE_DIR}/support/${TORVANE_GUI_GTEST_FOLDER})
target_link_libraries(gui_test_support PUBLIC platform_ui torvane_window_text GTest::gtest windowscodecs ole32 uuid)

# The window framework: strings, message maps, dialogs, the control wrappers, property sheets, golden images.
torvane_add_window_test(gui_framework_test
  ui/cstring_test.cpp ui/message_map_test.cpp ui/dialog_test.cpp
  LIBS platform_ui torvane_core_win32)
torvane_add_resources(gui_framework_test ${CMAKE_CURRENT_SOURCE_DIR}/ui/test_dialogs.rc)

torvane_add_window_test(gui_controls_test
  ui/controls_test.cpp ui/common_controls_test.cpp ui/list_ctrl_test.cpp ui/control_bar_test.cpp ui/gdi_draw_test.cpp
  ui/common_dialogs_test.cpp ui/disabled_label_test.cpp
  LIBS platform_ui torvane_core_win32)
torvane_add_resources(gui_controls_test ${CMAKE_CURRENT_SOURCE_DIR}/ui/test_dialogs.rc)

torvane_add_window_test(gui_property_sheet_test ui/property_sheet_test.cpp
  LIBS platform_ui)
torvane_add_resources(gui_property_sheet_test ${CMAKE_CURRENT_SOURCE_DIR}/ui/test_sheets.rc)

torvane_add_window_test(gui_golden_image_test ui/golden_image_test.cpp
  LIBS platform_ui comctl32)
torvane_add_resources(gui_golden_image_test ${CMAKE_CURRENT_SOURCE_DIR}/ui/test_dialogs.rc)

# Drawing effects, anchoring and the chrome's small controls.
torvane_add_window_test(gui_effects_test controls/draw_manager_test.cpp controls/gdi_count.cpp
  controls/control_anchoring_test.cpp
  LIBS torvane_controls)
torvane_add_window_test(gui_chrome_controls_test controls/hyperlink_test.cpp controls/system_tray_test.cpp
  controls/vista_bar_test.cpp controls/edit_prompt_test.cpp controls/foo_button_test.cpp
  controls/splitter_test.cpp controls/status_bar_led_test.cpp controls/tab_pages_test.cpp
  controls/info_bar_test.cpp
  LIBS torvane_controls)
torvane_add_program_resources(gui_chrome_controls_test)
torvane_add_resources(gui_chrome_controls_test ${CMAKE_CURRENT_SOURCE_DIR}/controls/tab_pages.rc)

# Controls III: sortable list, font combos, check combo, colour picker.
torvane_add_window_test(gui_controls3_test controls/sort_list_ctrl_test.cpp controls/check_combo_box_test.cpp
  controls/font_combo_test.cpp controls/colour_picker_test.cpp controls/custom_tab_ctrl_test.cpp
  controls/custom_tab_theme_test.cpp controls/showcase_test.cpp
  LIBS torvane_controls)
torvane_add_program_resources(gui_controls3_test)
torvane_add_resources(gui_controls3_test ${CMAKE_CURRENT_SOURCE_DIR}/controls/tab_theme.rc
                      ${CMAKE_CURRENT_SOURCE_DIR}/controls/tab_theme_left.bmp
                      ${CMAKE_CURRENT_SOURCE_DIR}/controls/tab_theme_right.bmp)

# Flat menus: colours and drawing helpers, owner-drawn items, the menu window hook.
torvane_add_window_test(gui_menus_test controls/menu_drawing_test.cpp controls/menu_items_test.cpp
  controls/menu_hook_test.cpp controls/menu_test_support.cpp
  LIBS torvane_controls)

# The Outlook-style pane and the folder bar.
torvane_add_window_test(gui_navigation_test controls/outlook_pane_test.cpp controls/folder_bar_test.cpp
  LIBS torvane_controls)

# The about box's matrix animation.
torvane_add_window_test(gui_matrix_test controls/matrix_ctrl_test.cpp
  LIBS torvane_controls)

# The HTML drawer on GDI (golden images), the HTML static control and the HTML tooltip.
torvane_add_window_test(gui_html_controls_test controls/html_controls_test.cpp controls/html_static_fixture.cpp
  LIBS torvane_controls)

# Helpers the windows share: one message at a time from a modal loop, the labels' font, the program's icons by key.
torvane_add_window_test(gui_shared_helpers_test ui/dispatch_one_message_test.cpp controls/label_font_test.cpp
  controls/program_icons_test.cpp
  LIBS torvane_controls torvane_core_win32)

# The core's window seams: edit services, the log echo, message boxes, the library's session log in an edit control;
# progress posts folded while one waits in the window's queue; work for a window on a thread of its own.
torvane_add_window_test(gui_window_seams_test win32/window_seams_test.cpp win32/posted_folding_test.cpp
  win32/window_work_test.cpp
  LIBS platform_ui torvane_core_win32)

# The main window
# Start-up: the single-instance test, the first-run presets, the data folder, the main window on its template.
torvane_add_window_test(gui_start_up_test main/start_up_test.cpp
  LIBS torvane_windows)
torvane_add_program_resources(gui_start_up_test)

# The main window: its job list and the rules of a job's row, its chrome, commands, engine and look; what it rebuilds
# when a tab is chosen or its title changes; the engine's log taken by the log pane; progress posts folded while they
# wait in its queue; the report pane's count on a thread of its own.
torvane_add_window_test(gui_main_window_test main/job_row_test.cpp main/main_window_test.cpp
  main/main_window_chrome_test.cpp main/main_window_commands_test.cpp main/main_window_engine_test.cpp
  main/main_window_look_test.cpp main/pane_refresh_test.cpp main/log_relay_test.cpp main/progress_folding_test.cpp
  main/report_count_test.cpp
  LIBS torvane_windows)
torvane_add_program_resources(gui_main_window_test)

# The main window's commands that open the program's other windows, and the settings applied to the open window; the
# start-at-log-in entry kept apart for a test.
target_sources(gui_test_support PRIVATE support/autostart_entry_${TORVANE_GUI_FILES_SEAM}.cpp)
torvane_add_window_test(gui_main_window_dialogs_test main/main_window_dialogs_test.cpp
  main/main_window_settings_test.cpp
  LIBS torvane_windows)
torvane_add_program_resources(gui_main_window_dialogs_test)
target_link_options(gui_main_window_dialogs_test PRIVATE -Wl,--no-as-needed)

# The wizards' shared frame, on pages of its own.
torvane_add_window_test(gui_wizard_frame_test dialogs/wizard_frame_test.cpp
  LIBS torvane_dialogs)
torvane_add_resources(gui_wizard_frame_test ${CMAKE_CURRENT_SOURCE_DIR}/dialogs/wizard_frame_test.rc)

# The main window's panes: preview, task, log and report, filled from a prepared data folder.
torvane_add_window_test(gui_main_panes_test main_panes/panes_test.cpp main_panes/pane_data.cpp
  LIBS torvane_windows)
torvane_add_program_resources(gui_main_panes_test)
# The report's descriptions pull in the database readers after their shared libraries on the link line.
target_link_options(gui_main_panes_test PRIVATE -Wl,--no-as-needed)

# The HTML host's window-free rules, and the host where the web browser control cannot be made (this build's prefix
# turns mshtml off, and no Gecko package is here): the control, the compose window's HTML page and the preview say so
# while the text view keeps the message. Under winelib, gui_html_host_test runs the same rules.
torvane_add_window_test(gui_html_host_unavailable_test controls/html_host_test.cpp
  compose_html/html_unavailable_test.cpp
  LIBS torvane_compose_html)
torvane_add_program_resources(gui_html_host_unavailable_test)
# The Windows host's site, and the control put in place through it (Wine makes the control without its engine).
if(WIN32)
  target_sources(gui_html_host_unavailable_test PRIVATE controls/browser_site_test.cpp)
endif()

# The dialogs.
# The servers the dialogs' tests play (one that never answers) listen through the POP3 peers' socket seam; host
# sockets' headers cannot share a file with windows.h under wineg++.
add_library(gui_test_sockets STATIC dialogs/silent_server.cpp
            ${PROJECT_SOURCE_DIR}/tests/velnor/pop3/peer_socket_${TORVANE_GUI_FILES_SEAM}.cpp)
set_target_properties(gui_test_sockets PROPERTIES UNITY_BUILD OFF)
target_include_directories(gui_test_sockets PUBLIC ${PROJECT_SOURCE_DIR})
if(WIN32)
  target_link_libraries(gui_test_sockets PUBLIC platform_dns ws2_32)
endif()
# Linux programs of the host that the dialogs' tests start (Python servers and checks).
add_library(gui_host_programs STATIC support/host_program_${TORVANE_GUI_FILES_SEAM}.cpp)
set_target_properties(gui_host_programs PROPERTIES UNITY_BUILD OFF)
target_link_libraries(gui_host_programs PUBLIC gui_test_support)
if(WIN32)
  target_link_libraries(gui_host_programs PUBLIC test_support)
endif()
# The SQLite ODBC driver, a host library, named by its path in the lists' connection strings: unixODBC loads it, in
# the Windows build through Wine's odbc32.
find_file(GUI_SQLITE_ODBC_DRIVER NAMES libsqlite3odbc.so
          PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/odbc /usr/lib/x86_64-linux-gnu/odbc NO_CMAKE_FIND_ROOT_PATH
          REQUIRED)
# The HTML page's toolbar icons beside the test programs, named by the program index file.
torvane_compose_toolbar_icons(gui_compose_html_icons ${TORVANE_TEST_BIN})
# torvane_add_gui_index_file(PROGRAM): the program index file, named after the test program, beside it.
function(torvane_add_gui_index_file program)
  add_custom_command(OUTPUT ${TORVANE_TEST_BIN}/${program}.dbi
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/torvane/torvane.dbi ${TORVANE_TEST_BIN}/${program}.dbi
    DEPENDS ${PROJECT_SOURCE_DIR}/torvane/torvane.dbi
    VERBATIM)
  add_custom_target(${program}_index_file DEPENDS ${TORVANE_TEST_BIN}/${program}.dbi)
  add_dependencies(${program} ${program}_index_file)
endfunction()

# Data dialogs: accounts, POP3 mailboxes, the new-account wizard and the account manager.
torvane_add_window_test(gui_data_dialogs_test dialogs/account_editor_test.cpp dialogs/pop3_editor_test.cpp
  dialogs/new_account_wizard_test.cpp dialogs/account_manager_test.cpp dialogs/account_test_support.cpp
  LIBS torvane_dialogs gui_test_sockets)
torvane_add_program_resources(gui_data_dialogs_test)

# The standalone tool windows: report window and export, exclusion and POP3 managers, settings, about box; the POP3
# manager's retrieving test beside a dovecot of its own (the test skips it without one).
torvane_add_window_test(gui_tool_dialogs_test tools/report_window_test.cpp tools/export_test.cpp
  tools/exclusion_test.cpp tools/pop3_manager_test.cpp tools/settings_about_test.cpp tools/tool_windows_look_test.cpp
  LIBS torvane_tool_dialogs gui_test_sockets gui_host_programs)
torvane_add_program_resources(gui_tool_dialogs_test)
torvane_add_window_test_beside(gui_tool_dialogs_pop3 gui_tool_dialogs_test
  /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tools/with_dovecot.py ${PROJECT_SOURCE_DIR} --
  ARGS --gtest_filter=Pop3ManagerTest.*)

# The job clone and resend dialogs, and the main window's commands that open them, sending to local SMTP peers.
torvane_add_window_test(gui_job_dialogs_test jobs/job_dialogs_test.cpp jobs/job_commands_test.cpp
  compose_html/compose_fixture.cpp
  LIBS torvane_windows gui_host_programs)
torvane_add_program_resources(gui_job_dialogs_test)

# The compose window, its pages, the global merge fields editor and the job exclusion; the mailing test page reading
# a list on a locked database (the window answers, Escape and closing give the read up); files saved together. Its
# fixture writes a program index file of its own.
torvane_add_window_test(gui_compose_test compose/compose_fixture.cpp compose/compose_window_test.cpp
  compose/compose_pages_test.cpp compose/compose_dialogs_test.cpp compose/mailing_test_read_test.cpp
  compose/file_set_save_test.cpp support/held_database.cpp
  LIBS torvane_compose gui_host_programs)
torvane_add_program_resources(gui_compose_test)
add_dependencies(gui_compose_test gui_compose_html_icons)
target_compile_definitions(gui_compose_test PRIVATE SQLITE_ODBC_DRIVER="${GUI_SQLITE_ODBC_DRIVER}")

# The compose window's HTML page and dialogs, the mailing test page and the job preview, without a web engine; the
# host programs' output that its checks read.
torvane_add_window_test(gui_compose_html_test
  compose_html/compose_fixture.cpp compose_html/scribe_link_test.cpp compose_html/html_dialogs_test.cpp
  compose_html/compose_html_page_test.cpp compose_html/mailing_test_page_test.cpp compose_html/preview_test.cpp
  compose_html/golden_images_test.cpp support/host_program_test.cpp
  LIBS torvane_compose_html gui_host_programs)
torvane_add_program_resources(gui_compose_html_test)
add_dependencies(gui_compose_html_test gui_compose_html_icons)
torvane_add_gui_index_file(gui_compose_html_test)

# Every window that saves, on a full disk of its own (a small tmpfs, mounted as root) and beside a dovecot for the
# POP3 retrieving: each says the save failed, keeps the user's edits and leaves the data folder's files as they were.
torvane_add_window_test(gui_full_disk_test saves/full_disk_test.cpp compose/compose_fixture.cpp BESIDE_ONLY
  LIBS torvane_windows gui_host_programs)
torvane_add_program_resources(gui_full_disk_test)
target_compile_definitions(gui_full_disk_test PRIVATE SQLITE_ODBC_DRIVER="${GUI_SQLITE_ODBC_DRIVER}")
torvane_add_window_test_beside(gui_full_disk gui_full_disk_test
  /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tools/with_dovecot.py ${PROJECT_SOURCE_DIR} -- SMALL_DISK)

# The recipients-list dialogs: the data preview, the manual list, the list manager and editors, the new-list and
# new-job wizards, and the connection-string dialog; their sources made at build time with sqlite3 and xlwt, read
# through ODBC (in the Windows build on ODBC32). The cases that read workbooks run in the winelib build
# (gui_list_workbooks_test): the Windows build reads them through the Excel ODBC driver, which Wine has not; so does
# the connection-string dialog's Test Connection on each kind of source (connection_string_sources_test.cpp).
string(JOIN ":" TORVANE_GUI_WORKBOOK_CASES DataPreview.ColumnsRowsAndFieldsOfAnExcelWorkbook
       NewListWizard.AnExcelWorkbookGoesToTheDatabasePageAndStoresItsSource
       ListEditors.ConfigTakesTheNewConnectionAndItsDataSourceAsTheTargetFile)
set(TORVANE_LIST_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/list-sources)
add_custom_command(OUTPUT ${TORVANE_LIST_SOURCES}/people.db ${TORVANE_LIST_SOURCES}/people.xls
                          ${TORVANE_LIST_SOURCES}/people-utf16.csv
  COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/list_dialogs/make_list_sources.sh ${TORVANE_LIST_SOURCES}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/list_dialogs/make_list_sources.sh
  VERBATIM)
add_custom_target(gui_list_sources DEPENDS ${TORVANE_LIST_SOURCES}/people.db)
# torvane_use_list_sources(TARGET): a list dialogs' test program with the program's resources, the sources and the
# SQLite driver; unity off, as two of its files have helpers of the same name.
function(torvane_use_list_sources target)
  torvane_add_program_resources(${target})
  add_dependencies(${target} gui_list_sources)
  target_compile_definitions(${target} PRIVATE TORVANE_LIST_SOURCES="${TORVANE_LIST_SOURCES}"
                                               SQLITE_ODBC_DRIVER="${GUI_SQLITE_ODBC_DRIVER}")
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
endfunction()
torvane_add_window_test(gui_list_dialogs_test
  list_dialogs/data_preview_test.cpp list_dialogs/list_editors_test.cpp list_dialogs/list_manager_test.cpp
  list_dialogs/manual_list_test.cpp list_dialogs/list_showcase_test.cpp list_dialogs/new_list_wizard_test.cpp
  list_dialogs/list_pages_look_test.cpp list_dialogs/new_job_wizard_test.cpp list_dialogs/slow_source_test.cpp
  list_dialogs/connection_string_test.cpp list_dialogs/list_test_support.cpp support/held_database.cpp
  dialogs/account_test_support.cpp BESIDE_ONLY
  LIBS torvane_list_dialogs gui_host_programs)
torvane_use_list_sources(gui_list_dialogs_test)
torvane_add_window_test_beside(gui_list_dialogs_test gui_list_dialogs_test ODBC
  ARGS --gtest_filter=-${TORVANE_GUI_WORKBOOK_CASES})
