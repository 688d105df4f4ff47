# Google Benchmark for the Windows build's benchmarks. Debian ships it built for Linux only: its source package, the
# version the Linux build links (scripts/benchmark_source.sh fetches it into the build folder once), is built here
# with this build's compiler, as googletest is for the tests.
set(TORVANE_BENCHMARK_SOURCE "" CACHE PATH "Google Benchmark's sources; empty: fetched into the build folder")
set(benchmark_dir ${TORVANE_BENCHMARK_SOURCE})
if(NOT benchmark_dir)
  set(benchmark_dir ${PROJECT_BINARY_DIR}/benchmark-source)
  if(NOT EXISTS ${benchmark_dir}/src/benchmark.cc)
    execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/benchmark_source.sh ${benchmark_dir} RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "Google Benchmark's sources could not be fetched; set TORVANE_BENCHMARK_SOURCE")
    endif()
  endif()
endif()
file(GLOB benchmark_sources ${benchmark_dir}/src/*.cc)
list(FILTER benchmark_sources EXCLUDE REGEX "benchmark_main\\.cc$")
add_library(benchmark STATIC ${benchmark_sources})
target_include_directories(benchmark SYSTEM PUBLIC ${benchmark_dir}/include)
target_compile_definitions(benchmark PUBLIC BENCHMARK_STATIC_DEFINE PRIVATE HAVE_STD_REGEX)
# Not our code: its warnings are its own, and it calls the narrow Win32 functions by their plain names.
target_compile_options(benchmark PRIVATE -w -UUNICODE -U_UNICODE)
target_link_libraries(benchmark PUBLIC shlwapi Threads::Threads)
add_library(benchmark::benchmark ALIAS benchmark)
