# cmake -DPROGRAM=torvane.exe -P check_program.cmake: the program is a GUI program that exports the window host's table
# (which Velnor.dll looks up in the process's main module), imports only system DLLs (no C++ runtime, libgcc or
# winpthread beside it, no Velnor.dll, which it loads at run time from its own folder) and nothing of Wine's own, and
# carries its manifest: common controls 6 and UTF-8 as the active code page.
find_program(OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump cannot read ${PROGRAM}")
endif()

if(NOT dump MATCHES "Subsystem[ \t]+00000002")
  message(FATAL_ERROR "${PROGRAM} is not a Windows GUI program")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)" table "${dump}")
string(REGEX REPLACE "\\[[ 0-9]+\\]" "" names "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[A-Za-z0-9_@]+" exported "${names}")
if(NOT exported STREQUAL "torvane_window_host")
  message(FATAL_ERROR "${PROGRAM} exports \"${exported}\", not the window host's table alone")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(import ${imports})
  if(import MATCHES "(stdc\\+\\+|libgcc|pthread|[Vv]elnor)")
    message(FATAL_ERROR "${PROGRAM} imports ${import}")
  endif()
endforeach()
if(dump MATCHES "[ \t](__)?wine_[A-Za-z_]+")
  message(FATAL_ERROR "${PROGRAM} calls Wine's own interface: ${CMAKE_MATCH_0}")
endif()

file(STRINGS ${PROGRAM} manifest REGEX "Microsoft\\.Windows\\.Common-Controls|activeCodePage")
if(NOT manifest MATCHES "name=\"Microsoft\\.Windows\\.Common-Controls\" version=\"6\\.0\\.0\\.0\"")
  message(FATAL_ERROR "${PROGRAM} asks for no common controls 6")
endif()
if(NOT manifest MATCHES ">UTF-8</activeCodePage>")
  message(FATAL_ERROR "${PROGRAM} does not start with UTF-8 as its code page")
endif()
message(STATUS "a GUI program exporting the window host; imports: ${imports}")
