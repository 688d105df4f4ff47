# Line tables are enough for backtraces, sanitizer reports and stepping; full debug information doubled the compile
# time of a source. The sanitised and fuzz builds compile at -O1, the level the sanitizers are made for: at -O2 a
# source took twice as long to compile.
if(TORVANE_SANITIZE OR TORVANE_FUZZ)
  set(torvane_optimise -O1)
else()
  set(torvane_optimise -O2)
endif()
set(CMAKE_C_FLAGS_RELWITHDEBINFO "${torvane_optimise} -g1 -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "${torvane_optimise} -g1 -DNDEBUG")

# Most of a source's compile time goes to reading headers (windows.h and the window framework's above all): sources
# compiled eight to a file take half the CPU time. So names private to a source must differ from those of the other
# sources of its target.
set(CMAKE_UNITY_BUILD ON)
