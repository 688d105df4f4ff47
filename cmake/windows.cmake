# The Windows build (cmake/mingw-toolchain.cmake): Velnor.dll, the core and their tests as PE programs that ctest
# runs under Wine. Included by the top-level CMakeLists.txt when the target is Windows.
enable_language(RC)
set(TORVANE_GUI OFF CACHE BOOL "" FORCE)
set(TORVANE_FUZZ OFF CACHE BOOL "" FORCE)
set(TORVANE_SANITIZE OFF CACHE BOOL "" FORCE)

add_compile_definitions(NOMINMAX UNICODE _UNICODE WIN32_LEAN_AND_MEAN _WIN32_WINNT=0x0A00)
# The C++ runtime, libgcc and winpthread go into each binary: the folder holds no runtime DLL.
add_link_options(-static-libgcc -static-libstdc++ -static)

# Every executable starts with UTF-8 as its active code page (torvane_windows_manifest below).
add_library(windows_manifest OBJECT ${PROJECT_SOURCE_DIR}/cmake/windows/utf8.rc)
set_source_files_properties(${PROJECT_SOURCE_DIR}/cmake/windows/utf8.rc PROPERTIES
                            OBJECT_DEPENDS ${PROJECT_SOURCE_DIR}/cmake/windows/utf8.manifest)

# Gives the manifest to every executable defined in dir and the folders below it, but those whose property
# TORVANE_ANSI_CODE_PAGE is set: they start with the system's ANSI code page, as on Windows before 10 1903, which
# ignores the manifest's code page.
function(torvane_windows_manifest dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    get_target_property(ansi ${target} TORVANE_ANSI_CODE_PAGE)
    if(type STREQUAL "EXECUTABLE" AND NOT ansi)
      target_link_libraries(${target} PRIVATE windows_manifest)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    torvane_windows_manifest(${subdir})
  endforeach()
endfunction()

if(TORVANE_TESTS)
  # Debian ships googletest as sources only for other targets: built here with this build's compiler.
  set(gtest_dir /usr/src/googletest/googletest)
  if(NOT EXISTS ${gtest_dir}/src/gtest-all.cc)
    message(FATAL_ERROR "googletest's sources are missing: run scripts/setup.sh (libgtest-dev)")
  endif()
  add_library(gtest STATIC ${gtest_dir}/src/gtest-all.cc)
  target_include_directories(gtest SYSTEM PUBLIC ${gtest_dir}/include PRIVATE ${gtest_dir})
  target_link_libraries(gtest PUBLIC Threads::Threads)
  add_library(gtest_main STATIC ${gtest_dir}/src/gtest_main.cc)
  target_link_libraries(gtest_main PUBLIC gtest)
  add_library(GTest::gtest ALIAS gtest)
  add_library(GTest::gtest_main ALIAS gtest_main)

  # The tests' Wine prefix lives in this build, with one warm wineserver for the whole run: the tests_wine_start
  # fixture makes the prefix and starts the server, tests_wine_stop ends it and every Wine process in it.
  set(TORVANE_WINE_PREFIX ${PROJECT_BINARY_DIR}/wine-prefix)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/windows/wine-run.sh.in ${PROJECT_BINARY_DIR}/wine-run @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${PROJECT_BINARY_DIR}/wine-run)
endif()
