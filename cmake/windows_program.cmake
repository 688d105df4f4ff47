# The program as a Windows executable (mingw-w64): platform/ui, platform/win32 and the windows under torvane/, linked
# with this build's core and loading Velnor.dll from its own folder, in program/ of this build laid out as
# installed. Included by the top-level CMakeLists.txt of the Windows build when TORVANE_WINDOWS_PROGRAM is on.

set(TORVANE_PROGRAM_DIR ${PROJECT_BINARY_DIR}/program)

# torvane_add_resources(TARGET file.rc [DEPENDS...]): compiles a resource script with windres into the target.
function(torvane_add_resources target rc)
  get_filename_component(name ${rc} NAME_WE)
  get_filename_component(folder ${rc} DIRECTORY)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.res.o)
  file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${folder}/*.h ${folder}/*.rc ${folder}/*.manifest)
  add_custom_command(OUTPUT ${res}
    COMMAND ${CMAKE_RC_COMPILER} -I${folder} -I${TORVANE_GENERATED_RESOURCES} -DUNICODE -O coff -o ${res} ${rc}
    DEPENDS ${inputs} ${ARGN}
    VERBATIM)
  target_sources(${target} PRIVATE ${res})
  set_source_files_properties(${res} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
  add_dependencies(${target} torvane_generated_resources)
endfunction()

set(TORVANE_VELNOR_LIBRARY $<TARGET_FILE:Velnor>)
set(TORVANE_VELNOR_NAME Velnor.dll)
set(TORVANE_VELNOR_TARGET Velnor)
set(TORVANE_UI_SEAM windows)
# Its own manifest (common controls 6 and UTF-8, in place of the one every other program of this build gets) and its
# version information.
set(TORVANE_PROGRAM_OWN_RESOURCES ${PROJECT_SOURCE_DIR}/torvane/resource/windows/program.rc)
set(TORVANE_HTML_ENGINE platform_html_engine)
add_subdirectory(platform/html_engine)
include(${PROJECT_SOURCE_DIR}/cmake/program_parts.cmake)

set_target_properties(torvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TORVANE_PROGRAM_DIR})
