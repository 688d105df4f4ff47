#!/usr/bin/env bash
# Shows the job clone and resend dialogs one after the other on a virtual display and photographs each, to be looked
# at.   job_dialogs_screenshots.sh TEST_PROGRAM PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program=$1 prefix=$2 shots=$3 source_dir=$4
. "$source_dir/scripts/program_display.sh"
start_display_prefix "$prefix" "$source_dir"
export TORVANE_SHOWCASE_SECONDS=5
mkdir -p "$shots"

wine "$program" --gtest_also_run_disabled_tests --gtest_filter='JobDialogs.DISABLED_Showcase' &
pid=$!
for name in Clone Resend; do
  wait_for_window "^Job $name\$" 60 >/dev/null
  sleep 1
  screenshot "$shots/job_$name.png"
done
wait "$pid"
