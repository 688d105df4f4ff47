#!/usr/bin/env bash
# As a user, on a virtual display: a data folder with an account to a local aiosmtpd and three jobs of 2,000
# recipients each. Job 1 is sent with the toolbar's Send: its row reaches "Finished" and 100%, the report pane shows
# its totals and the server got exactly 2,000 messages, one per address. Job 2 is paused mid-way and sent again: every
# address got its message, and no more went twice than the workers had in hand. Job 3 is sending when the program is
# left through the exit prompt, which ends the program with code 0: the next start shows it paused, with the results it
# had, and sent again it finishes with none failed. Screenshots go to SHOTS.
#   sending_scenario.sh PROGRAM_DIR TEST_BIN PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program_source=$1 bin=$2 prefix=$3 shots=$4 source_dir=$5
. "$source_dir/scripts/program_display.sh"

recipients=2000
workers=8
title='Torvane 1.1'
title_pattern='^Torvane 1\.1$'

. "$source_dir/tests/gui/user/scenario_end.sh"
scenario_begin sending "$prefix" "$shots" "$source_dir"
program_pid=
server_pid=
scenario_processes program_pid server_pid
started_at=$(date +%s)
seconds_in() { echo "$(($(date +%s) - started_at)) s"; }
phase() { echo "$(seconds_in): $*"; }
scenario_failure_note() { seconds_in; }

# Points in the main window (its frame and caption included) at its first size.
send_button_at="91 69"
pause_button_at="149 69"
first_row_at="229 136"
row_height=17
report_tab_at="354 506"

# The mail server, on a free port of 127.0.0.1.
received=$work/received
/usr/bin/python3 "$source_dir/tests/peers/smtp_peer.py" --host 127.0.0.1 --port 0 --out "$received" \
  --slow-file "$work/slow" \
  >"$work/server.out" 2>"$work/server.err" &
server_pid=$!
for _ in $(seq 100); do grep -q '^READY' "$work/server.out" 2>/dev/null && break; sleep 0.1; done
read -r _ _ port <"$work/server.out" || fail "the mail server did not start"

start_virtual_display
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d" LC_ALL=C.UTF-8
"$source_dir/scripts/wine_prefix.sh" start "$prefix" x11

cp -r "$program_source" "$work/program"
export XDG_DATA_HOME=$work/home
data=$XDG_DATA_HOME/Drennickcom/Torvane
mkdir -p "$data"
mapfile -t jobs < <(wine "$bin/sending_data.exe.so" "$data" 127.0.0.1 "$port" $recipients $workers 3 </dev/null |
  tr -d '\r')
[ "${#jobs[@]}" -eq 3 ] || fail "the data folder could not be prepared"

# Every message the server got so far.
received_count() { find "$received" -name '*.json' 2>/dev/null | wc -l; }
# "messages addresses" the server got for job k (its addresses start with j<k>r).
job_received() {
  /usr/bin/python3 - "$received" "$1" <<'EOF'
import json, os, sys
out, prefix = sys.argv[1], "j%sr" % sys.argv[2]
messages, addresses = 0, set()
for name in os.listdir(out):
    if name.endswith(".json"):
        with open(os.path.join(out, name)) as f:
            rcpts = [r for r in json.load(f)["rcpt_tos"] if r.startswith(prefix)]
        messages += len(rcpts)
        addresses.update(rcpts)
print(messages, len(addresses))
EOF
}
# The job list as the program shows it: a row a line, columns separated by tabs, then the status bar's text.
rows() { wine "$bin/window_probe.exe.so" rows "$title" </dev/null 2>/dev/null | tr -d '\r'; }
row_of() { rows | grep "^Winter news $1"$'\t' || true; }
column() { cut -f "$1"; }
wait_until() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 5))); do
    "$@" && return 0
    sleep 0.2
  done
  return 1
}
job_sent_at_least() { [ "$(job_received "$1" | cut -d ' ' -f 1)" -ge "$2" ]; }
row_reads() { [ "$(row_of "$1" | column 2)" = "$2" ] && { [ -z "${3:-}" ] || [ "$(row_of "$1" | column 4)" = "$3" ]; }; }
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
click() {
  local window
  window=$(wait_for_window "$title_pattern" 10) || fail "the main window is gone"
  xdotool mousemove --window "$window" $1 click 1
  sleep 0.3
}
click_row() { click "${first_row_at%% *} $((${first_row_at##* } + ($1 - 1) * row_height))"; }
start_program() {
  wine "$work/program/torvane.exe.so" </dev/null >>"$work/program.log" 2>&1 &
  program_pid=$!
  wait_for_window "$title_pattern" 60 >/dev/null || fail "the main window did not appear"
  wait_until 30 row_reads 1 "${1:-Composing}" || fail "the job list was not filled: $(rows)"
  sleep 1
}
report_page() { printf '%s/misc/%010d_reportpie.htm' "$data" "$1"; }

start_program
screenshot "$shots/sending-start.png"

# Job 1: sent from start to end.
phase "job 1"

click_row 1
click "$send_button_at"
wait_until 20 row_reads 1 Sending || fail "Send did not start job 1: $(row_of 1)"
screenshot "$shots/sending-job1.png"
wait_until 90 row_reads 1 Finished 100% || fail "job 1 did not finish: $(row_of 1)"
[ "$(row_of 1 | cut -f 5-8)" = "$recipients"$'\t'"$recipients"$'\t0\t0' ] || fail "job 1's totals: $(row_of 1)"
wait_for_quiet_server || fail "the server kept receiving"
read -r messages addresses < <(job_received 1)
[ "$messages" -eq $recipients ] && [ "$addresses" -eq $recipients ] ||
  fail "job 1: the server got $messages messages for $addresses addresses, not $recipients"
rm -f "$(report_page "${jobs[0]}")"
click "$report_tab_at"
wait_until 10 test -s "$(report_page "${jobs[0]}")" || fail "the report pane did not show job 1's report"
sleep 1
screenshot "$shots/sending-report-pane.png"
page_count() {
  grep -q "$2</td><td class=\"count\">$3<" "$(report_page "$1")" ||
    { echo "the page has $(grep -o "$2</td><td class=\"count\">[0-9]*" "$(report_page "$1")")" >&2; return 1; }
}
page_count "${jobs[0]}" Succeeded $recipients && page_count "${jobs[0]}" Total $recipients ||
  fail "the report pane's page lacks job 1's totals"

# Job 2: paused a third of the way, then sent again.
phase "job 2"

click_row 2
click "$send_button_at"
wait_until 60 job_sent_at_least 2 $((recipients / 3)) || fail "job 2 sends nothing"
click "$pause_button_at"
wait_until 10 row_reads 2 Paused || fail "Pause did not pause job 2: $(row_of 2)"
screenshot "$shots/sending-paused.png"
wait_for_quiet_server || fail "the server kept receiving after the pause"
read -r paused_messages _ < <(job_received 2)
[ "$paused_messages" -lt $recipients ] || fail "job 2 had sent everything before the pause"
click "$send_button_at"
wait_until 90 row_reads 2 Finished 100% || fail "job 2 did not finish after sending again: $(row_of 2)"
wait_for_quiet_server || fail "the server kept receiving"
read -r messages addresses < <(job_received 2)
[ "$addresses" -eq $recipients ] || fail "job 2: $addresses of $recipients addresses got the message"
echo "job 2: paused after $paused_messages messages; $((messages - recipients)) addresses received it twice"
[ $((messages - recipients)) -le $workers ] || fail "job 2: $((messages - recipients)) sent twice, more than $workers"

# Job 3: sending when the program is left.
phase "job 3"

click_row 3
# The server answers slowly from now on: on a slow machine the job must not finish while the exit is being chosen.
echo 0.1 >"$work/slow"
click "$send_button_at"
wait_until 60 job_sent_at_least 3 $((recipients / 8)) || fail "job 3 sends nothing"
phase "job 3 sending: exit"
choose_exit "$title_pattern" || fail "could not choose Exit"
for _ in $(seq 150); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.2; done
kill -0 "$program_pid" 2>/dev/null && fail "the program did not end after Exit"
wait "$program_pid" || fail "the program left while sending ended with code $?"
program_pid=
phase "the program ended"
wait_for_quiet_server || fail "the server kept receiving after the program ended"
read -r messages addresses < <(job_received 3)
[ "$addresses" -lt $recipients ] || fail "job 3 had sent everything before the exit"

start_program Finished
phase "restarted"
screenshot "$shots/sending-restarted.png"
row_reads 3 Paused || fail "job 3 is not shown paused after the restart: $(row_of 3)"
row_reads 1 Finished 100% || fail "job 1 is not shown finished after the restart: $(row_of 1)"
succeeded=$(row_of 3 | column 6)
[ "$(row_of 3 | column 5)" -eq $recipients ] || fail "job 3's report lost its total: $(row_of 3)"
# The row counts what the totals held when the job was stopped; the messages the workers finished after the stop are
# in the report's results (counted again when the job goes on), so the page below shows every one of them.
[ "$succeeded" -le "$addresses" ] && [ "$succeeded" -ge $((addresses - workers)) ] ||
  fail "job 3's row counts $succeeded sent, the server got $addresses addresses"
echo "job 3: $addresses addresses received before the exit, $succeeded in the row"
click_row 3
rm -f "$(report_page "${jobs[2]}")"
click "$report_tab_at"
wait_until 10 test -s "$(report_page "${jobs[2]}")" || fail "the report pane did not show job 3's report"
sleep 1
screenshot "$shots/sending-report-after-restart.png"
# The program waited for the workers to store the messages they had in hand: every message sent is in the report.
page_count "${jobs[2]}" Succeeded "$addresses" && page_count "${jobs[2]}" Total $recipients ||
  fail "the report pane's page lacks job 3's counts"

# Job 3 sent again: the messages the exit cut off in hand were no attempts, so none of them fails now.
phase "job 3 sent again"
rm -f "$work/slow"
click "$send_button_at"
wait_until 90 row_reads 3 Finished 100% || fail "job 3 did not finish after sending again: $(row_of 3)"
[ "$(row_of 3 | cut -f 5-8)" = "$recipients"$'\t'"$recipients"$'\t0\t0' ] || fail "job 3's totals: $(row_of 3)"
wait_for_quiet_server || fail "the server kept receiving"
read -r messages addresses < <(job_received 3)
[ "$addresses" -eq $recipients ] || fail "job 3: $addresses of $recipients addresses got the message"
echo "job 3: $((messages - recipients)) addresses received it twice"
[ $((messages - recipients)) -le $workers ] || fail "job 3: $((messages - recipients)) sent twice, more than $workers"
choose_exit "$title_pattern" || fail "could not choose Exit"
wait "$program_pid" || fail "the program ended with code $?"
program_pid=
echo "screenshots in $shots"
