# The files the program reads from its own folder: the product file, the program index file, the language files and
# the templates. Copied beside the program at build time, so a build runs without an install step.
set(TORVANE_PROGRAM_FILES_SOURCE ${CMAKE_CURRENT_LIST_DIR})

# torvane_copy_program_files(TARGET folder): a target that copies them into folder.
function(torvane_copy_program_files target folder)
  set(source ${TORVANE_PROGRAM_FILES_SOURCE})
  file(GLOB languages CONFIGURE_DEPENDS RELATIVE ${source} ${source}/language/*.ini)
  file(GLOB templates CONFIGURE_DEPENDS RELATIVE ${source} ${source}/resource/*.txt ${source}/resource/*.htm)
  set(copied)
  foreach(file torvane.ver torvane.dbi ${languages} ${templates})
    set(target_file ${folder}/${file})
    get_filename_component(target_folder ${target_file} DIRECTORY)
    add_custom_command(
      OUTPUT ${target_file}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${target_folder}
      COMMAND ${CMAKE_COMMAND} -E copy ${source}/${file} ${target_file}
      DEPENDS ${source}/${file}
      VERBATIM)
    list(APPEND copied ${target_file})
  endforeach()
  add_custom_target(${target} ALL DEPENDS ${copied})
endfunction()
