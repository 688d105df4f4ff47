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
