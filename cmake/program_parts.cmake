# The Windows program's parts that both of its builds share (winelib: cmake/program.cmake; mingw-w64:
# cmake/windows_program.cmake): the images made for its resources, its folder, and the folders of its windows. The
# including file defines the resource compiler (TORVANE_RC_COMMAND; TORVANE_RES_SUFFIX, the suffix of its output),
# TORVANE_PROGRAM_DIR, TORVANE_UI_SEAM (the folder name of the window seams: wine or windows), TORVANE_HTML_ENGINE
# (the web engine's library) and the library to copy beside the program (TORVANE_VELNOR_LIBRARY,
# TORVANE_VELNOR_NAME, TORVANE_VELNOR_TARGET).

# Images made at build time for the resources: the program's icon from the Tango theme (public domain).
set(TORVANE_GENERATED_RESOURCES ${PROJECT_BINARY_DIR}/resource)
set(tango /usr/share/icons/Tango)
add_custom_command(OUTPUT ${TORVANE_GENERATED_RESOURCES}/torvane.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVANE_GENERATED_RESOURCES}
  COMMAND icotool -c -o ${TORVANE_GENERATED_RESOURCES}/torvane.ico ${tango}/16x16/apps/internet-mail.png
          ${tango}/24x24/apps/internet-mail.png ${tango}/32x32/apps/internet-mail.png
  VERBATIM)
add_custom_target(torvane_generated_resources DEPENDS ${TORVANE_GENERATED_RESOURCES}/torvane.ico)

# The "+" of the account pages' bounced-to mailbox: Tango "list-add" (public domain) on white, which the button draws
# transparent.
add_custom_command(OUTPUT ${TORVANE_GENERATED_RESOURCES}/add_mailbox.bmp
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVANE_GENERATED_RESOURCES}
  COMMAND convert ${tango}/16x16/actions/list-add.png -background white -flatten -type TrueColor
          BMP3:${TORVANE_GENERATED_RESOURCES}/add_mailbox.bmp
  VERBATIM)
add_custom_target(torvane_account_pictures DEPENDS ${TORVANE_GENERATED_RESOURCES}/add_mailbox.bmp)
add_dependencies(torvane_generated_resources torvane_account_pictures)

# torvane_add_resources(TARGET file.rc [DEPENDS...]): compiles a resource script into the target.
function(torvane_add_resources target rc)
  get_filename_component(name ${rc} NAME_WE)
  get_filename_component(folder ${rc} DIRECTORY)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}${TORVANE_RES_SUFFIX})
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.rc ${folder}/*.manifest)
  add_custom_command(OUTPUT ${res}
    COMMAND ${TORVANE_RC_COMMAND} -I${folder} -I${TORVANE_GENERATED_RESOURCES} -o ${res} ${rc}
    DEPENDS ${inputs} ${ARGN}
    VERBATIM)
  target_sources(${target} PRIVATE ${res})
  set_source_files_properties(${res} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  add_dependencies(${target} torvane_generated_resources)
endfunction()

# The program's own resources (dialogs, menus, icons), for the program and the tests that open its windows.
function(torvane_add_program_resources target)
  torvane_add_resources(${target} ${PROJECT_SOURCE_DIR}/torvane/resource/torvane.rc)
endfunction()

# torvane_copy_program_folder(TARGET folder): the program's files and the library (TORVANE_VELNOR_LIBRARY, named
# TORVANE_VELNOR_NAME there) into folder, as beside the installed program.
include(${PROJECT_SOURCE_DIR}/torvane/program_files.cmake)
# The icon files the program index file names, made from the Tango theme (public domain): [Toolbar] key, then the
# theme's context and icon name.
set(TORVANE_PROGRAM_ICONS
  composing apps/accessories-text-editor
  sending actions/mail-send-receive
  paused actions/media-playback-pause
  finished apps/internet-mail
  finished_failed status/dialog-warning)

# torvane_make_program_icons(TARGET folder): the icons into folder/icons, each with its 16, 24 and 32 pixel images.
function(torvane_make_program_icons target folder)
  set(made)
  set(pairs ${TORVANE_PROGRAM_ICONS})
  while(pairs)
    list(POP_FRONT pairs key source)
    set(icon ${folder}/icons/${key}.ico)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/icons
      COMMAND icotool -c -o ${icon} ${tango}/16x16/${source}.png ${tango}/24x24/${source}.png
              ${tango}/32x32/${source}.png
      VERBATIM)
    list(APPEND made ${icon})
  endwhile()
  # The header bars' picture (VistaBarPNG in the language files): the program's icon.
  set(header ${folder}/icons/torvane.png)
  add_custom_command(OUTPUT ${header}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/icons
    COMMAND ${CMAKE_COMMAND} -E copy ${tango}/32x32/apps/internet-mail.png ${header}
    VERBATIM)
  list(APPEND made ${header})
  add_custom_target(${target} ALL DEPENDS ${made})
endfunction()

function(torvane_copy_program_folder target folder)
  torvane_copy_program_files(${target}_files ${folder})
  torvane_make_program_icons(${target}_icons ${folder})
  set(library ${folder}/${TORVANE_VELNOR_NAME})
  add_custom_command(OUTPUT ${library}
    COMMAND ${CMAKE_COMMAND} -E copy ${TORVANE_VELNOR_LIBRARY} ${library}
    DEPENDS ${TORVANE_VELNOR_LIBRARY} ${TORVANE_VELNOR_TARGET}
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${library})
  add_dependencies(${target} ${target}_files ${target}_icons)
endfunction()

# The main window's images (Tango, public domain): the toolbar's and menus' command icons named by the program
# index file, the task bar's images (magenta marks the see-through pixels; the disabled ones grey) and the exit
# prompt's icon.
list(APPEND TORVANE_PROGRAM_ICONS
  job actions/document-new
  send actions/mail-forward
  pause actions/media-playback-pause
  preview actions/document-print-preview
  resend actions/mail-reply-all
  report mimetypes/x-office-spreadsheet
  accounts apps/system-users
  recipients actions/address-book-new
  inbox status/folder-open
  exclude actions/process-stop
  delete actions/edit-delete
  hide actions/go-bottom
  quit actions/system-log-out
  exit actions/system-log-out
  help apps/help-browser
  quickstart status/dialog-information)
set(main_window_images)
function(torvane_task_bar_image name size)
  set(bmp ${TORVANE_GENERATED_RESOURCES}/taskbar_${name}.bmp)
  add_custom_command(OUTPUT ${bmp}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVANE_GENERATED_RESOURCES}
    COMMAND convert ${tango}/${size}x${size}/actions/mail-send-receive.png -channel A -threshold 50% +channel
            ${ARGN} -background magenta -flatten -type TrueColor BMP3:${bmp}
    VERBATIM)
  set(main_window_images ${main_window_images} ${bmp} PARENT_SCOPE)
endfunction()
torvane_task_bar_image(large 24)
torvane_task_bar_image(small 16)
torvane_task_bar_image(large_disabled 24 -colorspace Gray)
torvane_task_bar_image(small_disabled 16 -colorspace Gray)
add_custom_command(OUTPUT ${TORVANE_GENERATED_RESOURCES}/dlg_close.ico
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVANE_GENERATED_RESOURCES}
  COMMAND icotool -c -o ${TORVANE_GENERATED_RESOURCES}/dlg_close.ico ${tango}/16x16/actions/system-shutdown.png
          ${tango}/32x32/actions/system-shutdown.png
  VERBATIM)
add_custom_target(torvane_main_window_images DEPENDS ${main_window_images} ${TORVANE_GENERATED_RESOURCES}/dlg_close.ico)
add_dependencies(torvane_generated_resources torvane_main_window_images)

# The compose window's toolbar icons named by the program index file (Tango, public domain).
list(APPEND TORVANE_PROGRAM_ICONS
  clear actions/edit-clear
  copy actions/edit-copy
  cut actions/edit-cut
  paste actions/edit-paste
  attach status/mail-attachment
  save actions/document-save
  close actions/system-log-out)

add_subdirectory(platform/win32)
add_subdirectory(platform/ui)
add_subdirectory(torvane/controls)
add_subdirectory(torvane/translation)
add_subdirectory(torvane/dialogs)
add_subdirectory(torvane/main)
# The recipients-list dialogs and the wizards built on them.
add_subdirectory(torvane/dialogs/lists)

# The compose window's HTML page, its dialogs, the mailing test and the job preview.
add_subdirectory(torvane/compose/html)

# The compose window, its pages and the dialogs it opens.
add_subdirectory(torvane/compose)

# The pictures of the flat buttons, from the Tango theme (public domain): 16 x 16, the half-transparent
# edge pixels made solid or clear, clear ones in the mask colour magenta.
set(pane_bitmaps open:actions/document-open clear:actions/edit-clear refresh:actions/view-refresh
  remove:actions/list-remove)
set(made)
foreach(pair ${pane_bitmaps})
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 name)
  list(GET pair 1 source)
  set(bitmap ${TORVANE_GENERATED_RESOURCES}/button_${name}.bmp)
  add_custom_command(OUTPUT ${bitmap}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TORVANE_GENERATED_RESOURCES}
    COMMAND convert ${tango}/16x16/${source}.png -channel A -threshold 40% +channel -background "#FF00FF" -flatten
            -type TrueColor BMP3:${bitmap}
    DEPENDS ${tango}/16x16/${source}.png
    VERBATIM)
  list(APPEND made ${bitmap})
endforeach()
add_custom_target(torvane_pane_bitmaps DEPENDS ${made})
add_dependencies(torvane_generated_resources torvane_pane_bitmaps)

# The standalone tool windows.
add_subdirectory(torvane/tools)

# The job clone and resend dialogs.
add_subdirectory(torvane/jobs)
