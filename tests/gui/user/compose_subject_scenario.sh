#!/usr/bin/env bash
# As a Windows user, torvane.exe under Wine on a virtual display: a double click on a job opens its compose window,
# where a subject with "é € 中文 😀" is typed on the keyboard and saved with Ctrl+S. The window shows the letters
# (the emoji may be a box: no colour emoji font), the job file keeps them, and the job sent from the main window
# reaches a local aiosmtpd with that subject, encoded as MIME wants and decoded back whole. (The HTML editor, its
# preview and the mailing test page need the web engine, which the Windows build lacks: compose_scenario.sh runs them
# with the winelib program.) Screenshots go to SHOTS.
#   compose_subject_scenario.sh PROGRAM_DIR TEST_BIN PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program_source=$1 bin=$2 prefix=$3 shots=$4 source_dir=$5
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
. "$source_dir/tests/gui/user/scenario_program.sh"
scenario_begin compose-subject "$prefix" "$shots" "$source_dir"
program= server=
scenario_processes program server
scenario_logs "$work/program.log" "$work/server.err"

subject="News é € 中文 😀"
compose_pattern='^Compose Message \(Winter news 1\)$'
# Points in the compose window (frame and caption included) at its first size.
subject_at="200 146"
close_button_at="558 57"

start_mail_server 0

start_virtual_display
# Keys for the letters the keyboard lacks, bound before Wine starts (see compose_scenario.sh).
xkbcomp "$DISPLAY" "$work/keymap.xkb" 2>/dev/null || fail "the display's keymap cannot be read"
/usr/bin/python3 "$source_dir/tests/gui/user/bind_letters.py" "$work/keymap.xkb" eacute EuroSign U4E2D U6587 U1F600 ||
  fail "no free keys for the letters"
xkbcomp -w 0 "$work/keymap.xkb" "$DISPLAY" 2>/dev/null || fail "the keymap cannot be loaded"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d" LC_ALL=C.UTF-8
"$source_dir/scripts/wine_prefix.sh" start "$prefix" x11 home-from-env
program_copy "$program_source"
program_data_home "$work/home"
job=$(wine "$bin/sending_data.exe" "$(windows_path "$data")" 127.0.0.1 "$port" 2 1 1 </dev/null | tr -d '\r')
[ -n "$job" ] || fail "the data folder could not be prepared"
job_file=$(printf '%s/jobs/%010d.job' "$data" "$job")

saved_subject() { tr -d '\r' <"$job_file" | sed -n 's/^Subject=//p'; }
subject_saved() { [ "$(saved_subject)" = "$subject" ]; }

start_program_showing Composing
main=$(wait_for_window "$main_pattern" 10)
xdotool mousemove --window "$main" $first_row_at click --repeat 2 --delay 80 1
compose=$(wait_for_window "$compose_pattern" 30) || fail "a double click on the job opened no compose window"
sleep 2
xdotool mousemove --window "$compose" $subject_at click 1
xdotool key End shift+Home
xdotool type --delay 80 "$subject"
sleep 1
screenshot "$shots/compose-subject-typed.png"
xdotool key ctrl+s
wait_until 10 subject_saved || fail "the subject was saved as \"$(saved_subject)\""
xdotool mousemove --window "$compose" $close_button_at click 1
wait_until 10 window_gone "$compose_pattern" || fail "Close did not close the compose window"

send_first_job
screenshot "$shots/compose-subject-sent.png"
/usr/bin/python3 - "$work/received" "$subject" <<'EOF' || fail "the messages do not have the subject typed"
import email, email.policy, os, sys
folder, subject = sys.argv[1], sys.argv[2]
names = sorted(n for n in os.listdir(folder) if n.endswith(".eml"))
assert len(names) == 2, names
for name in names:
    raw = open(os.path.join(folder, name), "rb").read()
    message = email.message_from_bytes(raw, policy=email.policy.default)
    assert str(message["Subject"]) == subject, (message["Subject"], raw[:400])
    assert all(byte < 128 for byte in raw.split(b"\r\n\r\n", 1)[0]), "a header is not 7-bit"
EOF
choose_exit "$main_pattern" || fail "could not choose Exit"
wait "$program" || fail "the program ended with code $?"
program=
echo "screenshots in $shots"
