#!/usr/bin/env bash
# Shows the job clone and resend dialogs one after the other on a virtual display and photographs each, to be looked
# at.   job_dialogs_screenshots.sh TEST_PROGRAM PREFIX SHOTS SOURCE_DIR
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

wine "$program" --gtest_also_run_disabled_tests --gtest_filter='JobDialogs.DISABLED_Showcase' &
pid=$!
for name in "Job Clone" "Job Resend"; do
  wait_for_window "^$name\$" 60 >/dev/null
  sleep 1
  screenshot "$shots/job_${name#Job }.png"
done
wait "$pid"
