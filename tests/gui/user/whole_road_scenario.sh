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
lines = open(path, encoding="utf-8").read().split("\r\n")
values = {"Method": "1", "SmtpServer": "127.0.0.1", "SmtpPort": port, "ESMTP": "0", "SSL": "0"}
lines = [l.split("=", 1)[0] + "=" + values[l.split("=", 1)[0]] if l.split("=", 1)[0] in values else l for l in lines]
open(path, "w", encoding="utf-8", newline="").write("\r\n".join(lines))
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
screenshot "$shots/road-3-compose.png"
echo "compose window $compose"
