# Line tables are enough for backtraces, sanitizer reports and stepping; full debug information doubled the compile
# time of a source. The sanitised build compiles at -Og: with GCC's undefined-behaviour checks a source took twice as
# long at -O1. The fuzz build (clang) stays at -O1, the level libFuzzer is made for.
if(TORVANE_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(torvane_optimise -Og)
elseif(TORVANE_SANITIZE OR TORVANE_FUZZ)
  set(torvane_optimise -O1)
else()
  set(torvane_optimise -O2)
endif()
set(CMAKE_C_FLAGS_RELWITHDEBINFO "${torvane_optimise} -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "${torvane_optimise} -g1 -DNDEBUG")

# Most of a source's compile time goes to reading headers (windows.h and the window framework's above all): sources
# compiled eight to a file take half the CPU time. So names private to a source must differ from those of the other
# sources of its target. -DCMAKE_UNITY_BUILD=OFF compiles one source at a time.
if(NOT DEFINED CMAKE_UNITY_BUILD)
  set(CMAKE_UNITY_BUILD ON)
endif()
