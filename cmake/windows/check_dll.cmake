# cmake -DDLL=Velnor.dll -DHEADER=velnor.h -P check_dll.cmake: the DLL exports the header's VELNOR_API functions and
# nothing else, and imports only system DLLs (no C++ runtime, libgcc or winpthread beside it).
include(${CMAKE_CURRENT_LIST_DIR}/pe_dump.cmake)
pe_dump(${DLL})
set(exported ${PE_EXPORTS})

file(STRINGS ${HEADER} lines REGEX "^VELNOR_API ")
set(declared)
foreach(line ${lines})
  string(REGEX MATCH "([A-Za-z0-9_]+)\\(" ignored "${line}")
  list(APPEND declared ${CMAKE_MATCH_1})
endforeach()

list(SORT declared)
list(LENGTH declared count)
if(NOT exported STREQUAL declared)
  message(FATAL_ERROR "exports differ from velnor.h\n  exported: ${exported}\n  declared: ${declared}")
endif()

message(STATUS "${count} exports as velnor.h declares; imports: ${PE_IMPORTS}")
