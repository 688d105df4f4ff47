#!/usr/bin/env bash
# As a Windows user, the program's new-account wizard as PE under Wine on a virtual display, to a local SMTP server
# that asks for AUTH LOGIN. With a wrong password Detect shows the server's refusal (and the password field flashes);
# with the right one it says the settings are correct; Finish stores the account. Only the keyboard is used. Screenshots go to SHOTS.
#   new_account_scenario.sh TEST_BIN PREFIX SHOTS SOURCE_DIR
set -euo pipefail
bin=$1 prefix=$2 shots=$3 source_dir=$4
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
. "$source_dir/tests/gui/user/scenario_program.sh"
scenario_begin new-account "$prefix" "$shots" "$source_dir"
peer= demo=
scenario_processes demo peer
scenario_logs "$work/demo.out"

# What the demo printed so far, its lines as a Windows console ends them made plain.
demo_out() { tr -d '\r' <"$work/demo.out"; }
# Waits until the demo has printed n lines starting with BOX; prints the last.
wait_for_box() {
  local n=$1
  for _ in $(seq 300); do
    [ "$(demo_out | grep -c '^BOX ')" -ge "$n" ] && { demo_out | grep '^BOX ' | sed -n "${n}p"; return 0; }
    sleep 0.1
  done
  return 1
}

/usr/bin/python3 "$source_dir/tests/peers/smtp_peer.py" --auth ann:s3cret --out "$work/mail" >"$work/peer.out" &
peer=$!
wait_until 10 grep -q '^READY' "$work/peer.out" || true
port=$(awk '/^READY/ {print $3}' "$work/peer.out")
[ -n "$port" ] || fail "the SMTP peer did not start"

program_display_prefix
program_data_home "$work/data"
wine "$bin/new_account_demo.exe" </dev/null >"$work/demo.out" 2>"$work/demo.err" &
demo=$!
window=$(wait_for_window '^Create Mailing Account$' 60) || fail "the wizard did not appear"
sleep 1
xdotool windowfocus "$window" 2>/dev/null || true
sleep 0.3

# Name and method: the proposed name stays, SMTP Send is chosen; Enter presses Next.
xdotool key Tab Down Return
sleep 0.7
xdotool type --delay 20 "Ann Example"
xdotool key Tab
xdotool type --delay 20 "ann@example.com"
screenshot "$shots/new-account-sender.png"
xdotool key Return
sleep 0.7

# SMTP settings with a wrong password: server, port, mailbox, SSL, authentication, login, password, Detect.
xdotool type --delay 20 "127.0.0.1"
xdotool key Tab
xdotool type --delay 20 "$port"
xdotool key Tab
xdotool type --delay 20 "ann@example.com"
xdotool key Tab Tab Tab
xdotool type --delay 20 "ann"
xdotool key Tab
xdotool type --delay 20 "wrong"
screenshot "$shots/new-account-smtp.png"
xdotool key Tab space
refusal=$(wait_for_box 1) || fail "Detect showed no message"
sleep 0.5
screenshot "$shots/new-account-detect-refused.png"
case $refusal in *"correct"*) fail "a wrong password was accepted: $refusal" ;; esac
xdotool key Return
sleep 0.2
screenshot "$shots/new-account-password-flashing.png"
# The refused password is pointed at: the last field given the focus after the message is the password (1013).
pointed=$(demo_out | sed -n '/^BOX /,$p' | awk '/^FOCUS / {id = $2} END {print id}')
[ "$pointed" = 1013 ] || fail "the password field was not pointed at (focus went to $pointed)"

# The password field has the focus now: the right password, then Detect again.
xdotool key BackSpace BackSpace BackSpace BackSpace BackSpace
xdotool type --delay 20 "s3cret"
xdotool key Tab space
success=$(wait_for_box 2) || fail "the second Detect showed no message"
[ "$success" = "BOX Your SMTP settings are correct!" ] || fail "Detect did not succeed: $success"
sleep 0.5
screenshot "$shots/new-account-detect-correct.png"
xdotool key Return
sleep 0.3

# Back in the password field, Enter presses Next; on the last page it presses OK (Finish).
xdotool key shift+Tab Return
sleep 0.7
screenshot "$shots/new-account-advanced.png"
xdotool key Return
wait_until 10 process_gone "$demo" || true
status=0
wait "$demo" || status=$?
demo=
[ "$status" -eq 0 ] || fail "the wizard did not end with Finish (code $status)"
demo_out | grep -q "^SAVED [0-9]* 127\.0\.0\.1:$port ann$" || fail "the account was not stored as typed"
echo "new-account scenario passed; screenshots in $shots"
