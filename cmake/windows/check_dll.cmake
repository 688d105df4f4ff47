# cmake -DDLL=Velnor.dll -DHEADER=velnor.h -P check_dll.cmake: the DLL exports the header's VELNOR_API functions and
# nothing else, and imports only system DLLs (no C++ runtime, libgcc or winpthread beside it).
find_program(OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump cannot read ${DLL}")
endif()

string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)" table "${dump}")
# The "[  n]" before each name goes first: brackets would hold a CMake list together.
string(REGEX REPLACE "\\[[ 0-9]+\\]" "" names "${CMAKE_MATCH_1}")
string(REGEX MATCHALL "[A-Za-z0-9_@]+" exported "${names}")

file(STRINGS ${HEADER} lines REGEX "^VELNOR_API ")
set(declared)
foreach(line ${lines})
  string(REGEX MATCH "([A-Za-z0-9_]+)\\(" ignored "${line}")
  list(APPEND declared ${CMAKE_MATCH_1})
endforeach()

list(SORT exported)
list(SORT declared)
list(LENGTH declared count)
if(NOT exported STREQUAL declared)
  message(FATAL_ERROR "exports differ from velnor.h\n  exported: ${exported}\n  declared: ${declared}")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
foreach(import ${imports})
  if(import MATCHES "(stdc\\+\\+|libgcc|pthread)")
    message(FATAL_ERROR "${DLL} needs a runtime DLL: ${import}")
  endif()
endforeach()
message(STATUS "${count} exports as velnor.h declares; imports: ${imports}")
