#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test (ctest), each once:
#   build/          the library, the core and the program; the program's tests under Wine, then the README's first
#                   command as a new user without a display runs it (it finds build/ made and builds nothing)
#   build-asan/     the library's and the core's tests, with AddressSanitizer and UndefinedBehaviorSanitizer
#   build-windows/  the Windows build (mingw-w64): the library, the core and their tests as PE programs under Wine,
#                   and torvane.exe; then what a Windows user downloads is packed (scripts/package-windows.sh) and
#                   its installer installs, starts and uninstalls the program under Wine
#   build-fuzz/     each fuzz target for 30 seconds (scripts/fuzz.sh, clang's libFuzzer)
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
build_and_test() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs" --timeout 600
}

scripts/setup.sh
# The library's and the core's tests run once, in the sanitised build, which checks more; the program's tests drive the
# unsanitised library and core of build/.
build_and_test build -DTORVANE_NATIVE_TESTS=OFF
tests/gui/user/run_script_scenario.sh
build_and_test build-asan -DTORVANE_SANITIZE=ON -DTORVANE_NATIVE_TESTS=ON
build_and_test build-windows --toolchain cmake/mingw-toolchain.cmake
scripts/package-windows.sh
tests/package/installer_scenario.sh "$PWD/build-windows/installer-prefix" "$PWD/build-windows/screenshots" "$PWD"
scripts/fuzz.sh 30
