#!/usr/bin/env bash
# As a user, on a virtual display, with the mouse and the keyboard: the compose window on a new job. Type the subject
# and a line of the text body with non-ASCII text, switch to the HTML page, type a word and make it bold, insert a
# merge field, attach two files (one with a non-ASCII name), add an X-field, save, close; reopen and find everything
# as typed. Then the preview steps through the three recipients and saves the last one's message as .eml, which
# Python's email package must parse into the right parts; a mailing test to a local aiosmtpd arrives; a mailing test
# against a server that never answers leaves the window answering and ends with the failure text.
# Screenshots go to SHOTS.
#   compose_scenario.sh TEST_BIN PREFIX SHOTS SOURCE_DIR
set -euo pipefail
bin=$1 prefix=$2 shots=$3 source_dir=$4
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
scenario_begin compose "$prefix" "$shots" "$source_dir"
layout=$work/layout.txt
# A failure also keeps the layout the demo wrote and the job files.
scenario_failure_keep() {
  [ -f "$layout" ] && cp "$layout" "$shots/compose-failure-layout.txt" || true
  cp -r "$work/data/jobs" "$shots/compose-failure-jobs" 2>/dev/null || true
}
demo= peers=()
scenario_processes demo peers

# start_peer VARIABLE LOG COMMAND...: a peer on a free port ("READY host port" is its first line); VARIABLE gets the
# port. Started in this shell, not in a command substitution, so that the cleanup knows the peer and ends it.
start_peer() {
  local -n peer_port=$1
  local log=$2
  shift 2
  "$@" >"$log" 2>&1 &
  peers+=($!)
  wait_until 10 grep -q '^READY' "$log" || return 1
  peer_port=$(awk '/^READY/ {print $3; exit}' "$log")
}

world="Grüße € 中文 😀"
mkdir -p "$work/received" "$work/files"
printf 'price list\n' >"$work/files/Preisübersicht März.txt"
printf '%%PDF-1.4 not really\n' >"$work/files/terms.pdf"
start_peer port "$work/peer.log" /usr/bin/python3 "$source_dir/tests/peers/smtp_peer.py" --out "$work/received" ||
  fail "the SMTP peer did not start"
cat >"$work/silent.py" <<'EOF'
import socket
s = socket.socket(); s.bind(('127.0.0.1', 0)); s.listen(5)
print('READY 127.0.0.1 %d' % s.getsockname()[1], flush=True)
held = []
while True: held.append(s.accept())
EOF
start_peer silent_port "$work/silent.log" /usr/bin/python3 "$work/silent.py" || fail "the silent server did not start"

start_virtual_display
# Keys for the letters the keyboard lacks, bound before Wine starts: xdotool would otherwise rebind a spare key for
# each letter as it types, racing Wine's reading of the new binding (letters got lost).
xkbcomp "$DISPLAY" "$work/keymap.xkb" 2>/dev/null || fail "the display's keymap cannot be read"
/usr/bin/python3 "$source_dir/tests/gui/user/bind_letters.py" "$work/keymap.xkb" udiaeresis ssharp adiaeresis \
  EuroSign U4E2D U6587 U1F600 || fail "no free keys for the letters"
xkbcomp -w 0 "$work/keymap.xkb" "$DISPLAY" 2>/dev/null || fail "the keymap cannot be loaded"
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d" LC_ALL=C.UTF-8
"$source_dir/scripts/wine_prefix.sh" start "$prefix" x11

id_of() { awk -v name="$1" '$1 == "#define" && $2 == name {print $3; exit}' "$source_dir"/torvane/resource/*.h; }
# The screen point "X Y" of a thing in the layout the demo writes: "ctl NAME" (a visible control), "cmd NAME" (a
# toolbar entry), "ctab PAGE" (a tab of the compose window), "tab INDEX" (of another tab control); WINDOW (a regex of
# a window title) narrows the search.
where() {
  local kind=$1 id=$2 window=${3:-.}
  [[ $id =~ ^[0-9]+$ ]] || id=$(id_of "$id")
  awk -v kind="$kind" -v id="$id" -v window="$window" '
    $1 == "window" { title = substr($0, 8); next }
    $1 == kind && $2 == id && (kind != "ctl" || $5 == 1) && (kind == "ctab" || title ~ window) { print $3, $4; exit }
  ' "$layout"
}
# The text of the visible control NAME or number (in WINDOW).
text_of() {
  local id=$1 window=${2:-.}
  [[ $id =~ ^[0-9]+$ ]] || id=$(id_of "$id")
  awk -v id="$id" -v window="$window" '
    $1 == "window" { title = substr($0, 8); next }
    $1 == "ctl" && $2 == id && $5 == 1 && title ~ window { $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print; exit }
  ' "$layout"
}
layout_value() { awk -v key="$1" '$1 == key {print $2; exit}' "$layout" 2>/dev/null; }
has_place() { [ -n "$(where "$@")" ]; }
# A click on the place (as where takes it) once the layout has it.
click_place() {
  wait_until 10 has_place "$@" || fail "nothing to click at $*"
  xdotool mousemove $(where "$@") click 1
  sleep 0.4
}
type_text() {
  xdotool type --delay 150 "$1"
  sleep 0.3
}
shows() { grep -qF -- "$2" <<<"$(text_of "$1" "${3:-.}")"; }
# Types the text into the line that has the focus until the control (NAME or number, in WINDOW) shows it: now and
# then Wine loses a letter xdotool types, and the line is typed again, as a user mends a typo.
type_checked() {
  local id=$1 text=$2 window=${3:-.}
  for _ in 1 2 3 4; do
    xdotool key End shift+Home
    type_text "$text"
    wait_until 6 shows "$id" "$text" "$window" && return 0
  done
  fail "\"$text\" could not be typed: the field shows \"$(text_of "$id" "$window")\""
}
clipboard=
scenario_processes clipboard
# Pastes the text into the line that has the focus until the control (NAME or number, in WINDOW) shows it. The
# clipboard is the display's, held by xclip; Wine takes it over once it sees the new owner, so a paste that still
# brings the old text is tried again.
paste_checked() {
  local id=$1 text=$2 window=${3:-.}
  printf '%s' "$text" | xclip -selection clipboard -quiet >/dev/null 2>&1 &
  clipboard=$!
  for _ in 1 2 3 4; do
    xdotool key End shift+Home ctrl+v
    wait_until 6 shows "$id" "$text" "$window" && break
  done
  kill "$clipboard" 2>/dev/null || true
  clipboard=
  shows "$id" "$text" "$window"
}
# A file dialog of Wine's common dialogs: the full path (its DOS form) into the name field, then Return. The path is
# pasted, and typed only when Wine kept its own clipboard (once in four runs): typed, the field now and then lost a
# letter of the added keys on every try (a run typed "Preisübersicht Mrz.txt" four times over).
choose_file() {
  wait_for_window "$1" 20 >/dev/null || fail "no file dialog \"$1\""
  # The name field: a combo box (cmb13) in this Wine's dialog; it has the keys once the dialog is up.
  wait_until 10 focus_is 1148 || fail "the file dialog's name field has no focus: $(layout_value focus)"
  paste_checked 1148 "Z:${2//\//\\}" "$1" || type_checked 1148 "Z:${2//\//\\}" "$1"
  xdotool key Return
  wait_until 20 bash -c "! xdotool search --onlyvisible --name '$1' >/dev/null" || fail "the file dialog stayed"
}
run_demo() {
  rm -f "$layout"
  wine "$bin/compose_demo.exe.so" "$work/data" "$1" "$2" "$layout" </dev/null >>"$work/demo.log" 2>&1 &
  demo=$!
  wait_for_window '^Compose Message \(Spring offer\)$' 60 >/dev/null || fail "the compose window did not appear"
  wait_until 20 test -s "$layout" || fail "the demo wrote no layout"
  sleep 1
}
end_demo() {
  wait_until 10 process_gone "$demo" || fail "$1"
  demo=
}
page_is() { [ "$(layout_value page)" = "$1" ]; }
# The control NAME or number has the keyboard focus.
focus_is() {
  local id=$1
  [[ $id =~ ^[0-9]+$ ]] || id=$(id_of "$id")
  [ "$(layout_value focus)" = "$id" ]
}
html_loaded() { [ "$(layout_value html-loaded)" = 1 ]; }

# First session: type everything, save, close.
run_demo 1 "$port"
wait_until 10 page_is 1 || fail "the text page is not shown first"
screenshot "$shots/compose-opened.png"
click_place ctl IDC_COMPOSE_SUBJECT
type_checked IDC_COMPOSE_SUBJECT "$world"
# The body's line takes the subject's text by copy and paste: the multi-line edit loses the typed letters that need
# the added keys, where the subject does not.
xdotool key End shift+Home ctrl+c
click_place ctl IDC_COMPOSE_TEXT_BODY
xdotool key ctrl+End Return
type_text "Text: "
xdotool key ctrl+v
wait_until 10 shows IDC_COMPOSE_TEXT_BODY "Text: $world" || fail "the text body shows \"$(text_of IDC_COMPOSE_TEXT_BODY)\""

click_place ctab 0
wait_until 30 html_loaded || fail "the HTML body did not load"
click_place ctl IDC_HTML_EDITOR
xdotool key ctrl+End
type_text " Sale"
xdotool key ctrl+shift+Left
click_place cmd ID_HTML_BOLD
xdotool key End
type_text " for "
# The merge-field menu's last entry: the list's name column.
click_place ctl IDC_COMPOSE_MERGE_FIELDS
sleep 0.5
xdotool key Up Return
sleep 0.5
screenshot "$shots/compose-html-typed.png"
# The editor's keys pass through the window as any control's: a click gives it the focus, Ctrl+S saves what was just
# typed, Tab and Shift+Tab go on to the next and the previous control.
click_place ctl IDC_COMPOSE_SUBJECT
wait_until 5 focus_is IDC_COMPOSE_SUBJECT || fail "the subject did not take the focus"
click_place ctl IDC_HTML_EDITOR
wait_until 5 focus_is IDC_HTML_EDITOR || fail "a click into the editor left the focus on $(layout_value focus)"
xdotool key ctrl+End
type_text " today"
xdotool key ctrl+s
saved_body_has() { grep -qF "$1" "$work"/data/jobs/*.htm; }
wait_until 10 saved_body_has "today" || fail "Ctrl+S in the editor did not save the typed word: $(cat "$work"/data/jobs/*.htm)"
focus_is IDC_HTML_EDITOR || fail "Ctrl+S took the focus from the editor to $(layout_value focus)"
xdotool key Tab
wait_until 5 focus_is IDC_COMPOSE_FROM || fail "Tab in the editor left the focus on $(layout_value focus)"
xdotool key shift+Tab
wait_until 5 focus_is IDC_HTML_EDITOR || fail "Shift+Tab from the sender did not come back to the editor"
xdotool key shift+Tab
wait_until 5 focus_is IDC_COMPOSE_MERGE_FIELDS || fail "Shift+Tab in the editor left the focus on $(layout_value focus)"

click_place cmd ID_COMPOSE_ATTACH
choose_file '^Attach a File$' "$work/files/Preisübersicht März.txt"
click_place cmd ID_COMPOSE_ATTACH
choose_file '^Attach a File$' "$work/files/terms.pdf"
wait_until 10 page_is 2 || fail "Attach did not show the mail settings"
click_place ctl IDC_MORE_XFIELD_NAME
type_checked IDC_MORE_XFIELD_NAME "X-Note"
click_place ctl IDC_MORE_XFIELD_VALUE
type_checked IDC_MORE_XFIELD_VALUE "Grüße"
click_place ctl IDC_MORE_XFIELD_SAVE
screenshot "$shots/compose-settings-typed.png"
xdotool key ctrl+s
sleep 1
click_place cmd ID_COMPOSE_CLOSE
end_demo "Close did not end the window after Ctrl+S"

job=$(ls "$work"/data/jobs/*.job | head -n 1)
grep -qF "Subject=$world" "$job" || fail "the subject is not stored as typed: $(grep '^Subject' "$job")"
grep -qF "Text: $world" "${job%.job}.txt" || fail "the text body lacks the typed line"
html=$(cat "${job%.job}.htm")
grep -qE '<(b|strong)>Sale' <<<"$html" || fail "the word is not bold in the HTML body: $html"
grep -qE 'for(&nbsp;| )(</b>|</strong>)?\(%Customer Name%\)' <<<"$html" || fail "the merge field is not in the HTML body: $html"
grep -qF "Preisübersicht März.txt" "$job" || fail "the attachment with the non-ASCII name is not stored"
grep -qF "terms.pdf" "$job" || fail "the second attachment is not stored"
grep -qF "X-Note" "$job" && grep -qF "Grüße" "$job" || fail "the X-field is not stored"
ls "$work"/data/misc/*.htm >/dev/null 2>&1 && fail "a working copy was left behind"
cp "$job" "$work/saved.job"

# Second session: everything as typed; the preview; the mailing test to the peer.
run_demo 1 "$port"
[ "$(text_of IDC_COMPOSE_SUBJECT)" = "$world" ] || fail "the subject reopened as \"$(text_of IDC_COMPOSE_SUBJECT)\""
grep -qF "Text: $world" <<<"$(text_of IDC_COMPOSE_TEXT_BODY)" || fail "the text body reopened without the line"
click_place ctab 0
wait_until 30 html_loaded || fail "the HTML body did not load again"
sleep 1
screenshot "$shots/compose-reopened-html.png"
click_place ctab 2
sleep 0.5
screenshot "$shots/compose-reopened-settings.png"

# The preview is opened with the keys in the HTML editor, so that its end can show where they went.
click_place ctab 0
wait_until 10 page_is 0 || fail "the HTML page did not come back"
click_place ctl IDC_HTML_EDITOR
wait_until 5 focus_is IDC_HTML_EDITOR || fail "a click into the editor left the focus on $(layout_value focus)"
click_place cmd ID_COMPOSE_PREVIEW
wait_for_window '^Preview .Spring offer.$' 30 >/dev/null || fail "no preview"
wait_until 20 bash -c "[ \"\$(awk '\$1==\"writes\"{print \$2}' '$layout')\" -gt 0 ]"
to_is() { grep -qF "$1" <<<"$(text_of IDC_PREVIEW_TO '^Preview .Spring offer.$')"; }
wait_until 20 to_is bo@example.test || fail "the preview does not start at the first recipient"
screenshot "$shots/compose-preview-1.png"
for next in cy di; do
  click_place ctl IDC_STEP_NEXT '^Preview .Spring offer.$'
  wait_until 20 to_is "$next@example.test" || fail "Next did not show $next: $(text_of IDC_PREVIEW_TO '^Preview .Spring offer.$')"
done
sleep 1
screenshot "$shots/compose-preview-3.png"
click_place ctl IDC_PREVIEW_SAVE_EML '^Preview .Spring offer.$'
choose_file '^Save' "$work/last.eml"
wait_until 20 test -s "$work/last.eml" || fail "Save as wrote no file"
/usr/bin/python3 - "$work/last.eml" "$world" <<'EOF' || fail "the saved message is not as it should be"
import email, email.policy, sys
message = email.message_from_binary_file(open(sys.argv[1], "rb"), policy=email.policy.default)
world = sys.argv[2]
problems = []
if "di@example.test" not in str(message["To"]): problems.append("To: %s" % message["To"])
if str(message["Subject"]) != world: problems.append("Subject: %r" % str(message["Subject"]))
if message["X-Note"] != "Grüße": problems.append("X-Note: %r" % message["X-Note"])
if message.get_content_type() != "multipart/mixed": problems.append("type %s" % message.get_content_type())
body = message.get_body(("html",))
if body is None or "Dear Di" not in body.get_content() or "<b>Sale" not in body.get_content().replace("<strong>", "<b>"):
    problems.append("HTML part: %r" % (body and body.get_content()[-300:]))
text = message.get_body(("plain",))
if text is None or "Text: " + world not in text.get_content(): problems.append("text part")
names = sorted(part.get_filename() for part in message.iter_attachments())
if names != ["Preisübersicht März.txt", "price list.pdf", "terms.pdf"]: problems.append("attachments %r" % names)
print("\n".join(problems) or "parsed")
sys.exit(1 if problems else 0)
EOF
# Escape closes it, and the keys are the compose window's again, in the editor: a word typed now is there.
xdotool key Escape
wait_until 20 bash -c "! xdotool search --onlyvisible --name '^Preview .Spring offer.$' >/dev/null" || fail "the preview stayed open"
wait_until 5 focus_is IDC_HTML_EDITOR || fail "after the preview the focus is on $(layout_value focus), not in the editor"
sleep 0.5
screenshot "$shots/compose-after-preview.png"
xdotool key ctrl+End
type_text " now"
xdotool key ctrl+s
wait_until 10 saved_body_has " now" || fail "a word typed after the preview did not reach the editor: $(cat "$work"/data/jobs/*.htm)"
cp "$job" "$work/saved.job"

click_place ctab 4
click_place ctl IDC_TEST_START
result_is() { grep -q "^$1" <<<"$(text_of IDC_TEST_RESULT)"; }
wait_until 60 result_is "Sent Successfully" || fail "the mailing test ended with \"$(text_of IDC_TEST_RESULT)\""
wait_until 10 test -s "$work/received/0001.eml" || fail "the test message did not arrive"
grep -qF "bo@example.test" "$work/received/0001.json" || fail "the test went to $(cat "$work/received/0001.json")"
grep -qF "RECV: 250" <<<"$(text_of IDC_TEST_LOG)" || fail "the log shows no session: $(text_of IDC_TEST_LOG)"
screenshot "$shots/compose-mailing-test-sent.png"
click_place cmd ID_COMPOSE_CLOSE
end_demo "Close did not end the window"
# The preview keeps the recipient it showed last in the job's [Preview] section; nothing else may have changed since
# the save after it.
before_preview() { sed '/^\[Preview\]/,/^\[/{/^\[Preview\]/d;/^[^[]/d}' "$1"; }
[ "$(before_preview "$job")" = "$(before_preview "$work/saved.job")" ] || fail "the job changed though nothing was edited"

# Third session: a server that never answers. The window keeps rewriting its layout and follows a tab click while
# the test waits, and ends with the failure text.
run_demo 4 "$silent_port"
click_place ctl IDC_TEST_START
sending() { grep -q '^Cancel$' <<<"$(text_of IDC_TEST_START)"; }
wait_until 10 sending || fail "the test did not start"
before=$(layout_value writes)
click_place ctab 3
wait_until 5 page_is 3 || fail "the window did not follow the tab click while the test waits"
sleep 3
after=$(layout_value writes)
[ "$after" -ge $((before + 5)) ] || fail "the window stopped answering while the test waits ($before, then $after)"
click_place ctab 4
sending || fail "the test against the silent server ended at once: $(text_of IDC_TEST_RESULT)"
screenshot "$shots/compose-mailing-test-waiting.png"
wait_until 240 result_is "Sent FAILED: " || fail "the silent server's test ended with \"$(text_of IDC_TEST_RESULT)\""
screenshot "$shots/compose-mailing-test-failed.png"
click_place cmd ID_COMPOSE_CLOSE
end_demo "Close did not end the window after the failed test"
echo "screenshots in $shots"
