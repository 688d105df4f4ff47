#!/usr/bin/env bash
# Builds the program and starts it under Wine: on your display when there is one; otherwise on a virtual display,
# where it saves a screenshot of the main window, prints where it is and closes the program again.
# The data folder is the program's usual one (~/.local/share/Drennickcom/Torvane unless XDG_DATA_HOME says otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

. scripts/program_display.sh
headless=
if [ -z "${DISPLAY:-}" ]; then
  headless=1
  start_virtual_display
  trap stop_virtual_display EXIT
fi
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wine-program}
scripts/wine_prefix.sh start "$WINEPREFIX" x11
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d"

if [ -z "$headless" ]; then
  exec wine build/program/torvane.exe.so
fi

wine build/program/torvane.exe.so </dev/null >/dev/null 2>&1 &
program=$!
wait_for_window '^Torvane' 60 >/dev/null || { echo "The main window did not appear." >&2; exit 1; }
sleep 1
screenshot build/screenshots/main-window.png
echo "No display: the program ran on a virtual display. Its main window: $PWD/build/screenshots/main-window.png"
choose_exit '^Torvane' || { echo "Could not close the program." >&2; kill "$program"; }
wait "$program"
scripts/wine_prefix.sh stop "$WINEPREFIX"
