#!/usr/bin/env bash
# Shows the tool windows one after the other on a virtual display and photographs each, to be looked at.
#   tool_windows_screenshots.sh TEST_PROGRAM PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program=$1 prefix=$2 shots=$3 source_dir=$4
. "$source_dir/scripts/program_display.sh"

cleanup() {
  WINEPREFIX=$prefix "$source_dir/scripts/wine_prefix.sh" stop "$prefix"
  stop_virtual_display
}
trap cleanup EXIT

start_virtual_display
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d" LC_ALL=C.UTF-8
export TORVANE_SOURCE_DIR=$source_dir TORVANE_SHOWCASE_SECONDS=5
"$source_dir/scripts/wine_prefix.sh" start "$prefix" x11
mkdir -p "$shots"

wine "$program" --gtest_also_run_disabled_tests --gtest_filter='ToolWindowsLook.DISABLED_Showcase' &
pid=$!
# Each window shows for 5 s: one picture in the middle of each (the first waits for Wine's start too).
sleep 4
for name in about settings report exclusion pop3 export; do
  screenshot "$shots/tool_$name.png"
  sleep 5
done
wait "$pid"
