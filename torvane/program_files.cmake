# The files the program reads from its own folder: the product file, the program index file, the language files and
# the templates. Copied beside the program at build time, so a build runs without an install step.
file(GLOB languages CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/language/*.ini)
file(GLOB templates CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/resource/*)
set(copied)
foreach(file torvane.ver torvane.dbi ${languages} ${templates})
  set(target_file ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/${file})
  get_filename_component(target_folder ${target_file} DIRECTORY)
  add_custom_command(
    OUTPUT ${target_file}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${target_folder}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${target_file}
    DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${file}
    VERBATIM)
  list(APPEND copied ${target_file})
endforeach()
add_custom_target(torvane_program_files ALL DEPENDS ${copied})
