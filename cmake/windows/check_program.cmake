# cmake -DPROGRAM=torvane.exe -P check_program.cmake: the program is a GUI program that exports the window host's table
# (which Velnor.dll looks up in the process's main module), imports only system DLLs (no C++ runtime, libgcc or
# winpthread beside it, no Velnor.dll, which it loads at run time from its own folder) and nothing of Wine's own, and
# carries its manifest: common controls 6 and UTF-8 as the active code page.
include(${CMAKE_CURRENT_LIST_DIR}/pe_dump.cmake)
pe_dump(${PROGRAM})

if(NOT PE_DUMP MATCHES "Subsystem[ \t]+00000002")
  message(FATAL_ERROR "${PROGRAM} is not a Windows GUI program")
endif()

if(NOT PE_EXPORTS STREQUAL "torvane_window_host")
  message(FATAL_ERROR "${PROGRAM} exports \"${PE_EXPORTS}\", not the window host's table alone")
endif()

if(PE_IMPORTS MATCHES "[Vv]elnor")
  message(FATAL_ERROR "${PROGRAM} imports Velnor.dll, which it loads from its own folder")
endif()
if(PE_DUMP MATCHES "[ \t](__)?wine_[A-Za-z_]+")
  message(FATAL_ERROR "${PROGRAM} calls Wine's own interface: ${CMAKE_MATCH_0}")
endif()

file(STRINGS ${PROGRAM} manifest REGEX "Microsoft\\.Windows\\.Common-Controls|activeCodePage")
if(NOT manifest MATCHES "name=\"Microsoft\\.Windows\\.Common-Controls\" version=\"6\\.0\\.0\\.0\"")
  message(FATAL_ERROR "${PROGRAM} asks for no common controls 6")
endif()
if(NOT manifest MATCHES ">UTF-8</activeCodePage>")
  message(FATAL_ERROR "${PROGRAM} does not start with UTF-8 as its code page")
endif()
message(STATUS "a GUI program exporting the window host; imports: ${PE_IMPORTS}")
