# What the checks of this folder read of a PE file, through objdump.

# pe_dump(FILE): objdump's description of FILE in PE_DUMP, its exported names in PE_EXPORTS (sorted) and its "DLL
# Name: ..." lines in PE_IMPORTS. Fails when FILE cannot be read or imports a runtime DLL (C++ runtime, libgcc,
# winpthread): the files of this build carry theirs inside.
function(pe_dump file)
  find_program(OBJDUMP NAMES x86_64-w64-mingw32-objdump REQUIRED)
  execute_process(COMMAND ${OBJDUMP} -p ${file} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "objdump cannot read ${file}")
  endif()
  string(REGEX MATCH "\\[Ordinal/Name Pointer\\] Table[^\n]*\n(([ \t]+\\[[ 0-9]+\\][^\n]*\n)*)" table "${dump}")
  # The "[  n]" before each name goes first: brackets would hold a CMake list together.
  string(REGEX REPLACE "\\[[ 0-9]+\\]" "" names "${CMAKE_MATCH_1}")
  string(REGEX MATCHALL "[A-Za-z0-9_@]+" exported "${names}")
  list(SORT exported)
  string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
  foreach(import ${imports})
    if(import MATCHES "(stdc\\+\\+|libgcc|pthread)")
      message(FATAL_ERROR "${file} needs a runtime DLL: ${import}")
    endif()
  endforeach()
  set(PE_DUMP "${dump}" PARENT_SCOPE)
  set(PE_EXPORTS "${exported}" PARENT_SCOPE)
  set(PE_IMPORTS "${imports}" PARENT_SCOPE)
endfunction()
