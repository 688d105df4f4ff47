#!/usr/bin/env bash
# As a Windows user, torvane.exe under Wine on a virtual display: the toolbar's Exclude opens the Exclusion Manager;
# Add... takes an address and a domain, a line each, and Save puts both in the global exclude list, which the manager
# shows. Closed, the program sends a job of six recipients to a local aiosmtpd: the excluded address and the two
# addresses of the excluded domain are skipped, the other three get the message, and the job's row counts them so.
# Screenshots go to SHOTS.
#   exclusions_scenario.sh PROGRAM_DIR TEST_BIN PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program_source=$1 bin=$2 prefix=$3 shots=$4 source_dir=$5
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
. "$source_dir/tests/gui/user/scenario_program.sh"
scenario_begin exclusions "$prefix" "$shots" "$source_dir"
program= server=
scenario_processes program server
scenario_logs "$work/program.log" "$work/server.err"

start_mail_server 0

program_display_prefix
program_copy "$program_source"
program_data_home "$work/home"
job=$(wine "$bin/sending_data.exe" "$(windows_path "$data")" 127.0.0.1 "$port" 3 1 1 </dev/null | tr -d '\r')
[ -n "$job" ] || fail "the data folder could not be prepared"
# Three more recipients, two of them at a domain of their own.
printf 'j1r00003@example.test,Reader 3,City 3\r\nann@shut.example,Ann,City 4\r\nbo@shut.example,Bo,City 5\r\n' \
  >>"$data/readers1.csv"

start_program_showing Composing

click_in_window "$main_pattern" "$exclude_button_at"
wait_for_window '^Exclusion Manager$' 30 >/dev/null || fail "Exclude opened no exclusion manager"
click_control 'Exclusion Manager' "$(id_of IDC_EXCLUDE_ADD)"
entry=$(wait_for_window '^Exclusion$' 30) || fail "Add... opened no entry dialog"
sleep 0.5
xdotool windowactivate --sync "$entry" 2>/dev/null || true
xdotool type --delay 20 "j1r00001@example.test: asked to leave;"
xdotool key Return
xdotool type --delay 20 "shut.example;"
sleep 0.3
screenshot "$shots/exclusions-entry.png"
click_control 'Exclusion' 1
wait_until 10 window_gone '^Exclusion$' || fail "Save did not close the entry dialog"
sleep 0.5
screenshot "$shots/exclusions-manager.png"
click_control 'Exclusion Manager' 2
wait_until 10 window_gone '^Exclusion Manager$' || fail "Close did not close the exclusion manager"

send_first_job
screenshot "$shots/exclusions-sent.png"
[ "$(job_row | cut -f 5-8)" = $'6\t3\t0\t3' ] || fail "the job's totals (total, sent, failed, skipped): $(job_row)"
got=$(/usr/bin/python3 -c '
import json, os, sys
folder = sys.argv[1]
print(" ".join(sorted(r for n in os.listdir(folder) if n.endswith(".json")
                      for r in json.load(open(os.path.join(folder, n)))["rcpt_tos"])))' "$work/received")
[ "$got" = "j1r00000@example.test j1r00002@example.test j1r00003@example.test" ] ||
  fail "the server got the message for: $got"
choose_exit "$main_pattern" || fail "could not choose Exit"
wait "$program" || fail "the program ended with code $?"
program=
echo "screenshots in $shots"
