#!/usr/bin/env bash
# As a Windows user, torvane.exe under Wine on a virtual display: on a fresh data folder the main window appears with
# its title and translated menu (its first menu's name in four scripts, "Envoi é € 中文", drawn through the prefix's
# font links: mailing-menu.png), and the first-run data exist; a second start brings the window to the front and ends
# at once; Mailing > Exit ends the program with code 0 and leaves no process of it behind. Two starts at the same
# moment leave one instance. A data folder that cannot be made is reported and the program ends with code 1.
# Screenshots go to SHOTS.
#   start_up_scenario.sh PROGRAM_DIR PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program_source=$1 prefix=$2 shots=$3 source_dir=$4
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
. "$source_dir/tests/gui/user/scenario_program.sh"
scenario_begin start-up "$prefix" "$shots" "$source_dir"
first= second= one= two= blocked=
scenario_processes first second one two blocked

# The program as installed, with a language of its own chosen in a fresh data folder.
program_display_prefix
program_copy "$program_source"
printf '[TorvaneMenu]\r\nMailing=Envoi é € 中文\r\nTools=Outils\r\n' >"$work/program/language/Test.ini"
program_data_home "$work/data"
mkdir -p "$data"
printf '[System]\r\nLanguage=Test\r\n' >"$data/torvane.ini"

torvane </dev/null >"$work/first.log" 2>&1 &
first=$!
wait_for_window '^Torvane 1\.1$' 60 >/dev/null || fail "the main window did not appear"
# The first start opens the new-job wizard by itself; not now.
wizard=$(wait_for_window '^New Job Wizard$' 30) || fail "the first start opened no new-job wizard"
sleep 0.5
xdotool windowactivate --sync "$wizard" 2>/dev/null || true
xdotool key Escape
wait_until 10 window_gone '^New Job Wizard$' || true
sleep 1
screenshot "$shots/main-window.png"

for sub in jobs logs mail misc; do [ -d "$data/$sub" ] || fail "no $sub folder in the data folder"; done
ls "$data"/jobs/*.acc >/dev/null 2>&1 || fail "no preset account"
ls "$data"/jobs/*.lst >/dev/null 2>&1 || fail "no demo recipients list"
[ -f "$data/misc/test.txt" ] || fail "no demo recipients file"

# A second start finds the first window, brings it to the front and ends.
torvane </dev/null >"$work/second.log" 2>&1 &
second=$!
wait_until 30 process_gone "$second" || true
kill -0 "$second" 2>/dev/null && fail "the second start did not end"
wait "$second" || fail "the second start ended with code $?"
[ "$(xdotool search --onlyvisible --name '^Torvane 1\.1$' | wc -l)" -eq 1 ] || fail "not exactly one main window"

# The translated menu: open its first menu and look.
open_first_menu '^Torvane 1\.1$' || fail "could not open the first menu"
screenshot "$shots/mailing-menu.png"
xdotool key Up Return
confirm_exit || fail "no exit prompt"
status=0
wait "$first" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with code $status"
pgrep -f "$work/program/torvane.exe" >/dev/null && fail "a process of the program is left"

# Two starts at the same moment: one main window, and the other start ends by itself.
torvane </dev/null >/dev/null 2>&1 &
one=$!
torvane </dev/null >/dev/null 2>&1 &
two=$!
wait_for_window '^Torvane 1\.1$' 60 >/dev/null || fail "no main window after two starts"
for _ in $(seq 300); do
  { kill -0 "$one" 2>/dev/null && kill -0 "$two" 2>/dev/null; } || break
  sleep 0.1
done
{ kill -0 "$one" 2>/dev/null && kill -0 "$two" 2>/dev/null; } && fail "both starts are still running"
sleep 1
[ "$(xdotool search --onlyvisible --name '^Torvane 1\.1$' | wc -l)" -eq 1 ] || fail "not exactly one main window"
choose_exit '^Torvane 1\.1$' || fail "could not choose Exit"
wait "$one" || fail "a start ended with code $?"
wait "$two" || fail "a start ended with code $?"

# A data folder that cannot be made: a message box, code 1, and nothing half-made.
printf '[Software]\r\nDataFolder=made/%s\r\n' "$(printf 'x%.0s' $(seq 300))" >"$work/program/torvane.ver"
torvane </dev/null >/dev/null 2>&1 &
blocked=$!
wait_for_window '^Torvane$' 60 >/dev/null || fail "no message box about the data folder"
sleep 0.5
screenshot "$shots/data-folder-error.png"
answer_until_gone "$blocked" || fail "the message box did not end the program"
status=0
wait "$blocked" || status=$?
[ "$status" -eq 1 ] || fail "a data folder that cannot be made ended with code $status, not 1"
[ -e "$work/data/made" ] && fail "a half-made data folder is left"
echo "screenshots in $shots"
