# Builds the Windows program as a second configuration of this tree (wineg++, cmake/program.cmake) once the native
# core and library are built. The program's files land in program/ of this build, laid out as installed; its tests
# join this build's ctest run.
find_program(TORVANE_WINEGXX wineg++)
if(NOT TORVANE_WINEGXX)
  message(FATAL_ERROR "wineg++ is missing: run scripts/setup.sh, or configure with -DTORVANE_GUI=OFF")
endif()

# What the program links from this build, by file.
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/program_imports.cmake CONTENT "\
set(TORVANE_CORE_ARCHIVE \"$<TARGET_FILE:torvane_core>\")
set(TORVANE_PLATFORM_ADO_ARCHIVE \"$<TARGET_FILE:platform_ado>\")
set(TORVANE_PLATFORM_BASE_ARCHIVE \"$<TARGET_FILE:platform_base>\")
set(TORVANE_VELNOR_LIBRARY \"$<TARGET_FILE:Velnor>\")
set(TORVANE_HTML_ENGINE_ARCHIVE \"$<TARGET_FILE:platform_html_engine>\")
")

set(program_args
  -DTORVANE_WINELIB=ON
  -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/winelib-toolchain.cmake
  -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
  -DTORVANE_NATIVE_DIR=${PROJECT_BINARY_DIR}
  -DTORVANE_TESTS=${TORVANE_TESTS}
  -DTORVANE_BENCH=${TORVANE_BENCH})
if(TORVANE_COMPILER_LAUNCHER)
  list(APPEND program_args -DCMAKE_C_COMPILER_LAUNCHER=${TORVANE_COMPILER_LAUNCHER}
       -DCMAKE_CXX_COMPILER_LAUNCHER=${TORVANE_COMPILER_LAUNCHER})
endif()

include(ExternalProject)
ExternalProject_Add(torvane_program
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${PROJECT_BINARY_DIR}/program-build
  CMAKE_ARGS ${program_args}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS torvane_core platform_ado platform_base platform_html_engine Velnor)

if(TORVANE_TESTS)
  # The program's tests are listed by its build; ctest of this build runs them too.
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
               ${PROJECT_BINARY_DIR}/program-build/tests/gui/CTestTestfile.cmake)
endif()
