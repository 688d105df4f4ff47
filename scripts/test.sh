#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (ctest), each once:
#   build/          the library, the core and the program; the program's tests under Wine, then the README's first
#                   command as a new user without a display runs it (it finds build/ made and builds nothing)
#   build-asan/     the library's and the core's tests, with AddressSanitizer and UndefinedBehaviorSanitizer
#   build-windows/  the Windows build (mingw-w64): the library, the core and their tests as PE programs under Wine
#   build-fuzz/     each fuzz target for 30 seconds (scripts/fuzz.sh, clang's libFuzzer)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
configure() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
run_tests() { ctest --test-dir "$1" --output-on-failure -j "$jobs" --timeout 600; }

scripts/setup.sh
# The library's and the core's tests run once, in the sanitised build, which checks more; the program's tests drive the
# unsanitised library and core of build/.
configure build -DTORVANE_NATIVE_TESTS=OFF
configure build-asan -DTORVANE_SANITIZE=ON -DTORVANE_NATIVE_TESTS=ON
configure build-windows --toolchain cmake/mingw-toolchain.cmake
cmake --build build -j "$jobs"

# The program's tests mostly wait on windows and servers: while they run, the sanitised and the Windows builds compile
# at a lower priority, in a process group of their own that ends with this script.
setsid nice -n 10 bash -c "cmake --build build-asan -j $jobs && cmake --build build-windows -j $jobs" \
  >build/other-builds.log 2>&1 &
other_builds=$!
trap 'kill -- -$other_builds 2>/dev/null || true' EXIT
run_tests build
tests/gui/user/run_script_scenario.sh
if ! wait "$other_builds"; then
  cat build/other-builds.log
  echo "FAILED: the sanitised or the Windows build (above)" >&2
  exit 1
fi
trap - EXIT
grep -E 'warning:|error:' build/other-builds.log || true

run_tests build-asan
run_tests build-windows
scripts/fuzz.sh 30
