#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test with ctest, then the program's start script as a
# new user runs it.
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
fi
