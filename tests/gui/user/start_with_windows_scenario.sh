#!/usr/bin/env bash
# As a Windows user, torvane.exe under Wine on a virtual display: Tools > Preference Settings, "Auto Run when Windows
# Startup." ticked and OK: the user's Run key gets the value "Velnor" with the program's path, quoted; the setting
# shows ticked when the dialog opens again; unticked and OK, the value is gone. Screenshots go to SHOTS.
#   start_with_windows_scenario.sh PROGRAM_DIR PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program_source=$1 prefix=$2 shots=$3 source_dir=$4
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
. "$source_dir/tests/gui/user/scenario_program.sh"
scenario_begin start-with-windows "$prefix" "$shots" "$source_dir"
program=
scenario_processes program
scenario_logs "$work/program.log"

run_key='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run'
run_value() { wine reg query "$run_key" /v Velnor 2>/dev/null | tr -d '\r' | sed -n 's/^ *Velnor *REG_[A-Z_]* *//p'; }
run_value_set() { [ -n "$(run_value)" ]; }
run_value_gone() { [ -z "$(run_value)" ]; }

program_display_prefix
program_copy "$program_source"
program_data_home "$work/home"
mkdir -p "$data"
printf '[System]\r\nSetup=1\r\n' >"$data/torvane.ini"
# The prefix is shared: no value left by an earlier run.
wine reg delete "$run_key" /v Velnor /f >/dev/null 2>&1 || true

# Tools > Preference Settings (the menu's last entry); Tab from the language to the check box, Space ticks or unticks
# it, Enter is OK.
settings() {
  open_first_menu "$main_pattern" || fail "could not open the first menu"
  xdotool key Right Up Return
  local dialog
  dialog=$(wait_for_window '^Preference Settings$' 30) || fail "Tools > Preference Settings opened no dialog"
  sleep 0.5
  xdotool windowactivate --sync "$dialog" 2>/dev/null || true
  xdotool key Tab space
  sleep 0.3
  screenshot "$shots/start-with-windows-$1.png"
  xdotool key Return
  wait_until 10 window_gone '^Preference Settings$' || fail "OK did not close the settings"
}

torvane </dev/null >"$work/program.log" 2>&1 &
program=$!
wait_for_window "$main_pattern" 60 >/dev/null || fail "the main window did not appear"
sleep 1
[ -z "$(run_value)" ] || fail "the program starts with Windows before it was chosen: $(run_value)"

settings ticked
expected="\"$(windows_path "$work/program/torvane.exe")\""
wait_until 10 run_value_set || fail "ticking Auto Run wrote no Run value"
[ "$(run_value)" = "$expected" ] || fail "the Run value is $(run_value), not $expected"
grep -q '^AutoRun=1' <(tr -d '\r' <"$data/torvane.ini") || fail "the setting was not stored"

settings unticked
wait_until 10 run_value_gone || fail "unticking Auto Run left the Run value $(run_value)"
grep -q '^AutoRun=0' <(tr -d '\r' <"$data/torvane.ini") || fail "the setting was not stored as off"

choose_exit "$main_pattern" || fail "could not choose Exit"
wait "$program" || fail "the program ended with code $?"
program=
echo "screenshots in $shots"
