# The Windows program (winelib): platform/ui, platform/win32 and the windows under torvane/, compiled by wineg++ and
# linked with the core archives that the native build in TORVANE_NATIVE_DIR made (cmake/program_build.cmake).
if(NOT TORVANE_NATIVE_DIR)
  message(FATAL_ERROR "Configure the native build instead: it builds the program through cmake/program_build.cmake")
endif()

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
# Reset by CMake's Linux platform file after the toolchain file: winegcc names its output <name>.exe(.so).
set(CMAKE_EXECUTABLE_SUFFIX .exe)
# The compiler probe fails under wineg++, so CMake does not know these are implicit; imported targets would
# otherwise add -isystem /usr/include and break libstdc++'s #include_next.
list(APPEND CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES /usr/include /usr/include/${CMAKE_LIBRARY_ARCHITECTURE})
add_compile_definitions(NOMINMAX UNICODE _UNICODE)
add_compile_options(-Wall -Wextra)

find_package(Threads REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(ODBC REQUIRED IMPORTED_TARGET odbc)
pkg_check_modules(FREEXL REQUIRED IMPORTED_TARGET freexl)
pkg_check_modules(MDB REQUIRED IMPORTED_TARGET libmdb libmdbsql)
# The web-address opener's IDNA conversion, in the native platform archive.
pkg_check_modules(IDN2 REQUIRED IMPORTED_TARGET libidn2)

# The native archives. The core calls seams (windows, threads, the program's path) that platform_win32 defines, so
# they are linked as one group.
include(${TORVANE_NATIVE_DIR}/program_imports.cmake)
foreach(archive CORE PLATFORM_ADO PLATFORM_BASE)
  string(TOLOWER native_${archive} name)
  add_library(${name} STATIC IMPORTED)
  set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${TORVANE_${archive}_ARCHIVE})
endforeach()

# The web engine of the HTML host (g++-built, in the native build) and the GTK and WebKit libraries it runs on.
pkg_check_modules(WEBKIT REQUIRED webkit2gtk-4.1 gtk+-x11-3.0 x11)
add_library(native_html_engine STATIC IMPORTED)
set_target_properties(native_html_engine PROPERTIES IMPORTED_LOCATION ${TORVANE_HTML_ENGINE_ARCHIVE}
                      INTERFACE_LINK_LIBRARIES "${WEBKIT_LINK_LIBRARIES};Threads::Threads")

# Every binary of this build lands in the program folder or beside the tests.
set(TORVANE_PROGRAM_DIR ${TORVANE_NATIVE_DIR}/program)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${TORVANE_PROGRAM_DIR})

# Resource scripts are compiled by wrc into .res files, which winegcc links.
set(TORVANE_RC_COMMAND wrc --nostdinc -I/usr/include/wine/wine/windows -DUNICODE)
set(TORVANE_RES_SUFFIX .res)

# The library beside the program, as the native build made it.
set(TORVANE_VELNOR_NAME libVelnor.so)
set(TORVANE_VELNOR_TARGET)
set(TORVANE_UI_SEAM wine)
set(TORVANE_HTML_ENGINE native_html_engine)
include(${PROJECT_SOURCE_DIR}/cmake/program_parts.cmake)

if(TORVANE_TESTS)
  enable_testing()
  add_subdirectory(tests/gui)
endif()
if(TORVANE_BENCH)
  add_subdirectory(bench/gui)
endif()

