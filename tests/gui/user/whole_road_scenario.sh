#!/usr/bin/env bash
# As a user, on a virtual display, the whole road of a mailing job through the program: the first start opens the
# new-job wizard, Finish opens the compose window on the new job, a subject and a text are typed and saved, the job
# preview shows the message, Send delivers it through a local SMTP server (which refuses one recipient), the report
# window shows the results and exports them, and the exported file reads back with Python's csv module: one row per
# recipient with the server's answers. Screenshots go to SHOTS.
#   whole_road_scenario.sh PROGRAM_DIR PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program_source=$1 prefix=$2 shots=$3 source_dir=$4
. "$source_dir/scripts/program_display.sh"

work=$(mktemp -d /tmp/torvane-road-XXXXXX)
fail() {
  echo "FAILED: $*" >&2
  tail -n 40 "$work/program.log" >&2 || true
  screenshot "$shots/road-failure.png" || true
  exit 1
}
cleanup() {
  [ -n "${program:-}" ] && kill "$program" 2>/dev/null || true
  [ -n "${smtp:-}" ] && kill "$smtp" 2>/dev/null || true
  WINEPREFIX=$prefix "$source_dir/scripts/wine_prefix.sh" stop "$prefix"
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

# The SMTP server the account relays through; it refuses one of the three recipients.
mkfifo "$work/smtp.out"
/usr/bin/python3 "$source_dir/tests/peers/smtp_peer.py" --out "$work/mail" --reject carol@example.test \
  >"$work/smtp.out" 2>"$work/smtp.err" &
smtp=$!
read -r ready host port <"$work/smtp.out" || fail "the SMTP server did not start"
[ "$ready" = READY ] || fail "the SMTP server said: $ready"

# The program as installed; its first run makes an account and a list of three recipients.
cp -r "$program_source" "$work/program"
/usr/bin/python3 - "$work/program/torvane.ver" <<'EOF'
import sys
path = sys.argv[1]
text = open(path, encoding="utf-8").read()
text = text.replace("SenderAddr=\n", "SenderAddr=news@example.test\n").replace("RcptlistCnt=0\n", "RcptlistCnt=3\n")
text += ("RcptName001=Alice\nRcptAddr001=alice@example.test\nRcptName002=Bob\nRcptAddr002=bob@example.test\n"
         "RcptName003=Carol\nRcptAddr003=carol@example.test\n")
open(path, "w", encoding="utf-8").write(text)
EOF
export XDG_DATA_HOME=$work/data
data=$XDG_DATA_HOME/Drennickcom/Torvane

start_virtual_display
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d" LC_ALL=C.UTF-8
"$source_dir/scripts/wine_prefix.sh" start "$prefix" x11

wine "$work/program/torvane.exe.so" </dev/null >"$work/program.log" 2>&1 &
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
subject_at="200 146" body_at="300 330" close_button_at="558 57"
xdotool mousemove --window "$compose" $subject_at click 1
xdotool key End shift+Home
xdotool type --delay 60 "Spring news for (%Customer Name%)"
# The HTML source: a paragraph after <body>, the fifth line.
xdotool mousemove --window "$compose" $body_at click 1
xdotool key ctrl+Home Down Down Down Down End Return
xdotool type --delay 60 "<p>Fresh flowers every morning.</p>"
sleep 1.5
screenshot "$shots/road-3-compose.png"
xdotool key ctrl+s
sleep 1
xdotool mousemove --window "$compose" $close_button_at click 1
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Compose Message' >/dev/null 2>&1 || break; sleep 0.1; done
job_file=$(ls "$data"/jobs/*.job | head -n 1)
grep -q '^Subject=Spring news for (%Customer Name%)' "$job_file" || fail "the subject was not saved: $(grep '^Subject' "$job_file")"
grep -q 'Fresh flowers every morning' "${job_file%.job}.htm" || fail "the body was not saved"

# Mailing > Job Preview: the message as its first recipient gets it.
open_first_menu '^Torvane 1\.1$' || fail "could not open the Mailing menu"
xdotool key Down Down Down Return
preview=$(wait_for_window '^Preview \[JOB001\]$' 30) || fail "Job Preview opened no preview"
sleep 1.5
screenshot "$shots/road-4-preview.png"
xdotool windowactivate --sync "$preview" 2>/dev/null || true
xdotool key Escape
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Preview \[' >/dev/null 2>&1 || break; sleep 0.1; done

# Mailing > Send: two messages reach the server, the third recipient is refused; the job finishes.
open_first_menu '^Torvane 1\.1$' || fail "could not open the Mailing menu"
xdotool key Down Down Down Down Down Down Return
for _ in $(seq 300); do
  grep -q '^Status=3' "$job_file" && break
  sleep 0.1
done
grep -q '^Status=3' "$job_file" || fail "the job did not finish: $(grep '^Status' "$job_file")"
[ "$(ls "$work"/mail/*.eml 2>/dev/null | wc -l)" -eq 2 ] || fail "not two messages at the server: $(ls "$work"/mail)"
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
windows_path="Z:$(printf '%s' "$work/report.csv" | tr / '\\')"
xdotool mousemove --window "$export_wizard" $path_at click 1
xdotool key End shift+Home
xdotool type --delay 30 "$windows_path"
xdotool mousemove --window "$export_wizard" $auto_open_at click 1
sleep 0.5
screenshot "$shots/road-10-export-path.png"
xdotool key Return
for _ in $(seq 100); do [ -s "$work/report.csv" ] && break; sleep 0.1; done
[ -s "$work/report.csv" ] || fail "the export wrote no file"

# The file as a spreadsheet reads it: a heading and one row per recipient, four cells each, the server's answer whole.
/usr/bin/python3 - "$work/report.csv" <<'PY' || fail "the exported file does not read back"
import csv, sys
with open(sys.argv[1], encoding="utf-8-sig", newline="") as f:
    rows = list(csv.reader(f))
assert rows[0] == ["Email Address", "Sent Result", "Delivery Time", "Delivery Information"], rows[0]
by_address = {row[0]: row for row in rows[1:]}
assert sorted(by_address) == ["alice@example.test", "bob@example.test", "carol@example.test"], rows
assert all(len(row) == 4 for row in rows), rows
assert by_address["alice@example.test"][1] == "Succeeded", by_address
assert by_address["carol@example.test"][1] == "Failed", by_address
assert by_address["carol@example.test"][3].startswith("550 5.1.1 <carol@example.test>"), by_address
print("exported rows:", rows[1:])
PY

# Close the report window and leave the program through Mailing > Exit.
report_close_at="583 42"
xdotool mousemove --window "$report" $report_close_at click 1
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Mailing Report$' >/dev/null 2>&1 || break; sleep 0.1; done
choose_exit '^Torvane 1\.1$' || fail "could not choose Exit"
status=0
wait "$program" || status=$?
program=
[ "$status" -eq 0 ] || fail "the program ended with code $status"
echo "screenshots in $shots"
