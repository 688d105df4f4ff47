#!/usr/bin/env bash
# As a Windows user, torvane.exe under Wine on a virtual display: a data folder with an account to a local aiosmtpd
# (which counts what it gets) and a job of 5,000 recipients. The job is sent with the toolbar's Send, paused a third of
# the way with Pause and sent on with Send; two thirds of the way the program is left through the exit prompt, which
# ends it with code 0. The next start shows the job paused with the totals it had; sent on, it finishes at 100% with
# every recipient sent and none failed, and the server got exactly one message for each of the 5,000 addresses.
# Screenshots go to SHOTS.
#   sending_scenario.sh PROGRAM_DIR TEST_BIN PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program_source=$1 bin=$2 prefix=$3 shots=$4 source_dir=$5
. "$source_dir/scripts/program_display.sh"

recipients=5000
workers=8

. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
. "$source_dir/tests/gui/user/scenario_program.sh"
scenario_begin sending "$prefix" "$shots" "$source_dir"
program=
server=
scenario_processes program server
scenario_logs "$work/server.err"
started_at=$(date +%s)
seconds_in() { echo "$(($(date +%s) - started_at)) s"; }
phase() { echo "$(seconds_in): $*"; }
scenario_failure_note() { seconds_in; }

# The mail server, on a free port of 127.0.0.1.
received=$work/received
start_mail_server 0 --slow-file "$work/slow"

program_display_prefix
program_copy "$program_source"
program_data_home "$work/home"
job=$(wine "$bin/sending_data.exe" "$(windows_path "$data")" 127.0.0.1 "$port" $recipients $workers 1 </dev/null |
  tr -d '\r')
[ -n "$job" ] || fail "the data folder could not be prepared"

# Every message the server got so far: one a recipient.
received_count() { find "$received" -name '*.json' 2>/dev/null | wc -l; }
sent_at_least() { [ "$(received_count)" -ge "$1" ]; }
# "messages addresses failed": the recipients the server got in all, the addresses among them, and the addresses that
# are not the job's.
received_addresses() {
  /usr/bin/python3 - "$received" "$recipients" <<'EOF'
import json, os, sys
out, count = sys.argv[1], int(sys.argv[2])
expected = {"j1r%05d@example.test" % i for i in range(count)}
rcpts = []
for name in os.listdir(out):
    if name.endswith(".json"):
        with open(os.path.join(out, name)) as f:
            rcpts += json.load(f)["rcpt_tos"]
print(len(rcpts), len(set(rcpts)), len(set(rcpts) - expected))
EOF
}
column() { cut -f "$1"; }
row_reads() { [ "$(job_row | column 2)" = "$1" ] && { [ -z "${2:-}" ] || [ "$(job_row | column 4)" = "$2" ]; }; }
# Waits until the server has got nothing new for a second and a half.
wait_for_quiet_server() {
  local before=-1 now
  for _ in $(seq 60); do
    now=$(received_count)
    [ "$now" -eq "$before" ] && return 0
    before=$now
    sleep 1.5
  done
  return 1
}
# The row counts the results stored when the job stopped; those of the messages the workers had in hand then are
# stored as they finish and counted when the job goes on.
row_counts() {
  local sent
  sent=$(job_row | column 6)
  echo "$1: the server got $2, the row counts $sent sent"
  [ "$sent" -le "$2" ] && [ "$sent" -ge $(($2 - workers)) ] || fail "$1, the row counts $sent sent, the server got $2"
  [ "$(job_row | column 7)" -eq 0 ] || fail "$1, the row counts failures: $(job_row)"
}
click_main_window() { click_in_window "$main_pattern" "$1"; }
start_program_showing Composing
screenshot "$shots/sending-start.png"

phase "send"
click_main_window "$first_row_at"
click_main_window "$send_button_at"
wait_until 20 row_reads Sending || fail "Send did not start the job: $(job_row)"
sent_at_least 1 || wait_until 60 sent_at_least 1 || fail "the job sends nothing"
phase "sending"
screenshot "$shots/sending-job.png"
wait_until 120 sent_at_least $((recipients / 3)) || fail "the job stopped sending: $(job_row)"
click_main_window "$pause_button_at"
wait_until 10 row_reads Paused || fail "Pause did not pause the job: $(job_row)"
wait_for_quiet_server || fail "the server kept receiving after the pause"
paused_at=$(received_count)
phase "paused after $paused_at"
screenshot "$shots/sending-paused.png"
[ "$paused_at" -lt $recipients ] || fail "the job had sent everything before the pause"
row_counts "paused" "$paused_at"

phase "send on"
click_main_window "$send_button_at"
wait_until 20 row_reads Sending || fail "Send did not send the paused job on: $(job_row)"
wait_until 120 sent_at_least $((recipients * 2 / 3)) || fail "the job stopped sending: $(job_row)"
# The server answers slowly from now on: on a slow machine the job must not finish while the exit is being chosen.
echo 0.1 >"$work/slow"
phase "exit while sending"
choose_exit "$main_pattern" || fail "could not choose Exit"
wait_until 30 process_gone "$program" || true
kill -0 "$program" 2>/dev/null && fail "the program did not end after Exit"
wait "$program" || fail "the program left while sending ended with code $?"
program=
wait_for_quiet_server || fail "the server kept receiving after the program ended"
exited_at=$(received_count)
phase "the program ended after $exited_at"
[ "$exited_at" -lt $recipients ] || fail "the job had sent everything before the exit"

rm -f "$work/slow"
start_program_showing Paused
phase "restarted"
screenshot "$shots/sending-restarted.png"
[ "$(job_row | column 5)" -eq $recipients ] || fail "the job lost its total: $(job_row)"
row_counts "restarted" "$exited_at"

phase "send the rest"
click_main_window "$first_row_at"
click_main_window "$send_button_at"
wait_until 120 row_reads Finished 100% || fail "the job did not finish: $(job_row)"
phase "finished"
screenshot "$shots/sending-finished.png"
[ "$(job_row | cut -f 5-8)" = "$recipients"$'\t'"$recipients"$'\t0\t0' ] || fail "the job's totals: $(job_row)"
wait_for_quiet_server || fail "the server kept receiving"
read -r messages addresses strangers < <(received_addresses)
echo "the server got $messages messages for $addresses addresses"
[ "$strangers" -eq 0 ] || fail "the server got $strangers addresses that are not the job's"
[ "$addresses" -eq $recipients ] || fail "$addresses of $recipients addresses got the message"
[ "$messages" -eq $recipients ] || fail "$((messages - recipients)) recipients got the message twice"
choose_exit "$main_pattern" || fail "could not choose Exit"
wait "$program" || fail "the program ended with code $?"
program=
phase "done"
echo "screenshots in $shots"
