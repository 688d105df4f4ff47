#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with ctest, then the program's start script as a
# new user runs it, then the Windows build's tests under Wine.
#   scripts/test.sh              normal build in build/
#   scripts/test.sh --sanitize   AddressSanitizer + UndefinedBehaviorSanitizer build in build-asan/
set -euo pipefail
cd "$(dirname "$0")/.."

build=build
flags=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  flags+=(-DTORVANE_SANITIZE=ON)
fi

scripts/setup.sh
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}" >/dev/null
cmake --build "$build" -j "$(nproc)"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" --timeout 600
# The README's first command, as a new user without a display runs it: it finds build/ made and builds nothing.
if [ "$build" = build ]; then
  tests/gui/user/run_script_scenario.sh
  # The Windows build (mingw-w64): only the library, the core and their tests, run as PE programs under Wine.
  cmake -S . -B build-windows --toolchain cmake/mingw-toolchain.cmake -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build-windows -j "$(nproc)"
  ctest --test-dir build-windows --output-on-failure -j "$(nproc)" --timeout 600
fi
