#!/usr/bin/env bash
# Builds the program and starts it under Wine: on your display when there is one; otherwise on a virtual display,
# where it saves a screenshot of the main window (with the New Job Wizard that a first start opens in front of it),
# prints where it is and closes the program again. Either way nothing of it is left running when the script ends.
# The data folder is the program's usual one (~/.local/share/Drennickcom/Torvane unless XDG_DATA_HOME says otherwise).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"

. scripts/program_display.sh
export WINEPREFIX=${WINEPREFIX:-$PWD/build/wine-program}
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d"
headless='' program=''

# Whatever ends the script (the program closed, a failure, Ctrl-C): the program, every Wine process of the prefix
# (its server keeps running otherwise) and the virtual display go.
finish() {
  local status=$?
  trap - EXIT
  if [ -n "$program" ]; then
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
  fi
  scripts/wine_prefix.sh stop "$WINEPREFIX" || true
  [ -z "$headless" ] || stop_virtual_display
  exit "$status"
}
trap finish EXIT
trap 'exit 130' INT
trap 'exit 143' TERM HUP

if [ -z "${DISPLAY:-}" ]; then
  headless=1
  start_virtual_display
fi
scripts/wine_prefix.sh start "$WINEPREFIX" x11

if [ -z "$headless" ]; then
  wine build/program/torvane.exe.so
  exit
fi

# True once the program has ended within SECONDS; its code is then in $program_status.
program_ended() {
  for _ in $(seq $(($1 * 10))); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program" 2>/dev/null && return 1
  program_status=0
  wait "$program" || program_status=$?
  program=
}

# Cancels the New Job Wizard when it is open: it is modal, and the main window takes no command while it shows.
close_wizard() {
  local wizard
  wizard=$(xdotool search --onlyvisible --name '^New Job Wizard$' 2>/dev/null | head -n 1) || true
  [ -n "$wizard" ] || return 0
  xdotool windowactivate --sync "$wizard" 2>/dev/null || true
  xdotool key Escape 2>/dev/null || true
  for _ in $(seq 50); do
    xdotool search --onlyvisible --name '^New Job Wizard$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
}

wine build/program/torvane.exe.so </dev/null >/dev/null 2>&1 &
program=$!
wait_for_window '^Torvane' 60 >/dev/null || { echo "The main window did not appear." >&2; exit 1; }
# A first start opens the New Job Wizard a moment after the main window: it belongs in the picture.
wait_for_window '^New Job Wizard$' 5 >/dev/null || true
sleep 1
screenshot build/screenshots/main-window.png
echo "No display: the program ran on a virtual display. Its main window: $PWD/build/screenshots/main-window.png"

# Mailing > Exit, as a user would; the wizard may still come up while the script tries, so a few rounds.
program_status=
for _ in 1 2 3; do
  close_wizard
  choose_exit '^Torvane' >/dev/null 2>&1 || true
  program_ended 10 && break
done
if [ -z "$program_status" ]; then
  echo "Could not close the program: it was ended." >&2
  exit 1
fi
if [ "$program_status" -ne 0 ]; then
  echo "The program ended with code $program_status." >&2
  exit 1
fi
