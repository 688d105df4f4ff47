#!/usr/bin/env bash
# Shows the list dialogs on a virtual display and photographs each one (for looking at, not kept in the repository).
#   showcase.sh TEST_PROGRAM PREFIX SHOTS SOURCE_DIR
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
export TORVANE_SOURCE_DIR=$source_dir
"$source_dir/scripts/wine_prefix.sh" start "$prefix" x11
wine "$program" --gtest_also_run_disabled_tests --gtest_filter='ListShowcase.*' &
runner=$!
sleep 3
for n in 1 2 3 4 5 6 7 8; do
  screenshot "$shots/list-dialog-$n.png"
  sleep 4
done
wait $runner
