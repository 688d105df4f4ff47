# The program as a Windows executable (mingw-w64): platform/ui, platform/win32 and the windows under torvane/, linked
# with this build's core and loading Velnor.dll from its own folder, in program/ of this build laid out as
# installed. Included by the top-level CMakeLists.txt of the Windows build when TORVANE_WINDOWS_PROGRAM is on.

set(TORVANE_PROGRAM_DIR ${PROJECT_BINARY_DIR}/program)

# Resource scripts are compiled by windres into objects.
set(TORVANE_RC_COMMAND ${CMAKE_RC_COMPILER} -DUNICODE -O coff)
set(TORVANE_RES_SUFFIX .res.o)

set(TORVANE_VELNOR_LIBRARY $<TARGET_FILE:Velnor>)
set(TORVANE_VELNOR_NAME Velnor.dll)
set(TORVANE_VELNOR_TARGET Velnor)
set(TORVANE_UI_SEAM windows)
# The HTML host is the system's web browser control, reached through COM.
set(TORVANE_HTML_ENGINE ole32 oleaut32 uuid)
# Its own manifest (common controls 6 and UTF-8, in place of the one every other program of this build gets) and its
# version information.
set(TORVANE_PROGRAM_OWN_RESOURCES ${PROJECT_SOURCE_DIR}/torvane/resource/windows/program.rc)
include(${PROJECT_SOURCE_DIR}/cmake/program_parts.cmake)

set_target_properties(torvane PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TORVANE_PROGRAM_DIR})

if(TORVANE_TESTS)
  # A GUI program with its manifest, exporting the window host's table and needing no runtime DLL.
  add_test(NAME windows_program_check COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:torvane>
           -P ${PROJECT_SOURCE_DIR}/cmake/windows/check_program.cmake)
  # The window tests, as PE programs.
  add_subdirectory(tests/gui)
endif()
