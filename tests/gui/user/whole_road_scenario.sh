#!/usr/bin/env bash
# As a Windows user, torvane.exe under Wine on a virtual display, the whole road of a mailing job through the program:
# the first start opens the new-job wizard, Finish opens the compose window on the new job, a subject is typed and
# saved (the HTML body and the job preview need the web engine, which the Windows build lacks), Send delivers it
# through a local SMTP server (which refuses two of five recipients), the report window shows the results and exports
# them, and the exported file reads back with Python's csv module: one row per recipient with the server's answers.
# Then, with the server accepting everyone, Job Resend sends only to the two refused addresses. Screenshots go to SHOTS.
#   whole_road_scenario.sh PROGRAM_DIR PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program_source=$1 prefix=$2 shots=$3 source_dir=$4
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
. "$source_dir/tests/gui/user/scenario_program.sh"
scenario_begin road "$prefix" "$shots" "$source_dir"
program= smtp=
scenario_processes program smtp
scenario_logs "$work/program.log"

# The SMTP server the account relays through; it refuses two of the five recipients for as long as the file names
# them.
refused="carol@example.test erin@example.test"
printf '%s\n' $refused >"$work/refused"
mkfifo "$work/smtp.out"
/usr/bin/python3 "$source_dir/tests/peers/smtp_peer.py" --out "$work/mail" --reject-file "$work/refused" \
  >"$work/smtp.out" 2>"$work/smtp.err" &
smtp=$!
read -r ready host port <"$work/smtp.out" || fail "the SMTP server did not start"
[ "$ready" = READY ] || fail "the SMTP server said: $ready"

# The program as installed; its first run makes an account and a list of five recipients.
program_display_prefix
program_copy "$program_source"
/usr/bin/python3 - "$work/program/torvane.ver" <<'EOF'
import sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
text = text.replace("SenderAddr=\n", "SenderAddr=news@example.test\n").replace("RcptlistCnt=0\n", "RcptlistCnt=5\n")
for number, name in enumerate(["Alice", "Bob", "Carol", "Dave", "Erin"], 1):
    text += "RcptName%03d=%s\nRcptAddr%03d=%s@example.test\n" % (number, name, number, name.lower())
open(path, "w", encoding="utf-8").write(text)
EOF
program_data_home "$work/data"

torvane </dev/null >"$work/program.log" 2>&1 &
program=$!
main=$(wait_for_window '^Torvane 1\.1$' 60) || fail "the main window did not appear"

# The first start opens the new-job wizard by itself.
wizard=$(wait_for_window '^New Job Wizard$' 30) || fail "the first start opened no new-job wizard"
# The preset account sends through the local server.
/usr/bin/python3 - "$data"/jobs/*.acc "$port" <<'EOF'
import sys
path, port = sys.argv[1], sys.argv[2]
text = open(path, encoding="utf-8", newline="").read()
end = "\r\n" if "\r\n" in text else "\n"
lines = text.split(end)
values = {"Method": "1", "SmtpServer": "127.0.0.1", "SmtpMailbox": "news@example.test", "SmtpPort": port, "ESMTP": "0", "SSL": "0"}
lines = [l.split("=", 1)[0] + "=" + values[l.split("=", 1)[0]] if l.split("=", 1)[0] in values else l for l in lines]
open(path, "w", encoding="utf-8", newline="").write(end.join(lines))
EOF
sleep 1
screenshot "$shots/road-1-wizard.png"
# Next through the pages (the name JOB001, the preset account and list), then Finish.
for _ in 1 2 3; do
  xdotool windowactivate --sync "$wizard" 2>/dev/null || true
  xdotool key Return
  sleep 0.7
done
screenshot "$shots/road-2-wizard-last.png"
xdotool key Return

compose=$(wait_for_window '^Compose Message \(JOB001\)$' 30) || fail "Finish did not open the compose window"
sleep 2
# Points in the window (frame and caption included) of the compose window's layout in MS Shell Dlg 8.
subject_at="200 146" close_button_at="558 57"
xdotool mousemove --window "$compose" $subject_at click 1
xdotool key End shift+Home
xdotool type --delay 60 "Spring news for (%Customer Name%)"
sleep 1.5
screenshot "$shots/road-3-compose.png"
xdotool key ctrl+s
sleep 1
xdotool mousemove --window "$compose" $close_button_at click 1
wait_until 10 window_gone '^Compose Message' || true
job_file=$(ls "$data"/jobs/*.job | head -n 1)
grep -q '^Subject=Spring news for (%Customer Name%)' "$job_file" || fail "the subject was not saved: $(grep '^Subject' "$job_file")"
# The recipients of the messages the server took, sorted, a line each; with a number N, those of the N-th message on.
received_recipients() {
  /usr/bin/python3 - "$work/mail" "${1:-1}" <<'PY'
import json, os, sys
folder, first = sys.argv[1], int(sys.argv[2])
names = sorted(n for n in os.listdir(folder) if n.endswith(".json") and int(n[:-5]) >= first) if os.path.isdir(folder) else []
print("\n".join(sorted(r for n in names for r in json.load(open(os.path.join(folder, n)))["rcpt_tos"])))
PY
}
wait_for_status() { wait_until 30 grep -q "^Status=$1" "$job_file"; }

# Mailing > Send: three messages reach the server, the two refused recipients fail; the job finishes.
open_first_menu '^Torvane 1\.1$' || fail "could not open the Mailing menu"
xdotool key Down Down Down Down Down Down Return
wait_for_status 3 || fail "the job did not finish: $(grep '^Status' "$job_file")"
[ "$(received_recipients | tr '\n' ' ')" = "alice@example.test bob@example.test dave@example.test " ] ||
  fail "the server got other messages than for the three accepted: $(received_recipients)"
grep -l 'Subject: Spring news for Alice' "$work"/mail/*.eml >/dev/null || fail "no personalised subject for Alice"
sleep 1
screenshot "$shots/road-5-sent.png"

# The toolbar's Report: the report window on the job.
main=$(wait_for_window '^Torvane 1\.1$' 10) || fail "no main window"
report_button_at="278 67"
xdotool mousemove --window "$main" $report_button_at click 1
report=$(wait_for_window '^Mailing Report$' 30) || fail "Report opened no report window"
sleep 2
screenshot "$shots/road-6-report.png"
results_tab_at="146 106"
xdotool mousemove --window "$report" $results_tab_at click 1
sleep 1
screenshot "$shots/road-7-results.png"
export_button_at="571 438"
xdotool mousemove --window "$report" $export_button_at click 1
export_wizard=$(wait_for_window '^Export Wizard$' 30) || fail "Export... opened no export wizard"
sleep 1
screenshot "$shots/road-8-export.png"
# Every row, every column; then where to.
for _ in 1 2; do
  xdotool windowactivate --sync "$export_wizard" 2>/dev/null || true
  xdotool key Return
  sleep 0.7
done
screenshot "$shots/road-9-export-output.png"
path_at="219 151" auto_open_at="46 179"
report_for_windows=$(windows_path "$work/report.csv")
xdotool mousemove --window "$export_wizard" $path_at click 1
xdotool key End shift+Home
xdotool type --delay 30 "$report_for_windows"
xdotool mousemove --window "$export_wizard" $auto_open_at click 1
sleep 0.5
screenshot "$shots/road-10-export-path.png"
xdotool key Return
wait_until 10 test -s "$work/report.csv" || true
[ -s "$work/report.csv" ] || fail "the export wrote no file"

# The file as a spreadsheet reads it: a heading and one row per recipient, four cells each, the server's answer whole.
/usr/bin/python3 - "$work/report.csv" <<'PY' || fail "the exported file does not read back"
import csv, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["Email Address", "Sent Result", "Delivery Time", "Delivery Information"], rows[0]
by_address = {row[0]: row for row in rows[1:]}
assert sorted(by_address) == ["%s@example.test" % n for n in ("alice", "bob", "carol", "dave", "erin")], rows
assert all(len(row) == 4 for row in rows), rows
for name in ("alice", "bob", "dave"):
    assert by_address[name + "@example.test"][1] == "Succeeded", by_address
for name in ("carol", "erin"):
    assert by_address[name + "@example.test"][1] == "Failed", by_address
    assert by_address[name + "@example.test"][3].startswith("550 5.1.1 <%s@example.test>" % name), by_address
print("exported rows:", rows[1:])
PY

# Close the report window.
report_close_at="583 42"
xdotool mousemove --window "$report" $report_close_at click 1
wait_until 10 window_gone '^Mailing Report$' || true

# The server now takes everyone. Mailing > Job Resend on the finished job, "Only Resend to Failed Addresses" chosen
# from the action list: the server gets the two refused addresses again, and no one else.
: >"$work/refused"
first_resent=$(($(ls "$work"/mail/*.json | wc -l) + 1))
open_first_menu '^Torvane 1\.1$' || fail "could not open the Mailing menu"
sleep 0.5
screenshot "$shots/road-11-mailing-menu.png"
xdotool key Down Down Down Down Down Down Down Down Down Return
resend=$(wait_for_window '^Job Resend$' 30) || fail "Job Resend opened no resend window"
sleep 1
screenshot "$shots/road-12-resend.png"
# Points in the window (frame and caption included) of the resend window's layout in MS Shell Dlg 8.
action_at="200 111" ok_button_at="249 196"
xdotool mousemove --window "$resend" $action_at click 1
sleep 0.7
screenshot "$shots/road-13-resend-actions.png"
# The list is sorted: the failed addresses' entry comes first.
xdotool key Down Return
sleep 0.7
screenshot "$shots/road-14-resend-failed.png"
xdotool mousemove --window "$resend" $ok_button_at click 1
wait_until 10 window_gone '^Job Resend$' || true
xdotool search --onlyvisible --name '^Job Resend$' >/dev/null 2>&1 && fail "OK did not close the resend window"
grep -q '^JobType=2' "$job_file" || fail "the job is not set to resend to the failed: $(grep '^JobType' "$job_file")"
for _ in $(seq 300); do
  [ "$(received_recipients "$first_resent" | wc -l)" -ge 2 ] && break
  sleep 0.1
done
wait_for_status 3 || fail "the resent job did not finish: $(grep '^Status' "$job_file")"
sleep 2
screenshot "$shots/road-15-resent.png"
[ "$(received_recipients "$first_resent" | tr '\n' ' ')" = "$refused " ] ||
  fail "the resend reached other addresses than the two refused: $(received_recipients "$first_resent")"

# Leave the program through Mailing > Exit.
choose_exit '^Torvane 1\.1$' || fail "could not choose Exit"
status=0
wait "$program" || status=$?
program=
[ "$status" -eq 0 ] || fail "the program ended with code $status"
echo "screenshots in $shots"
