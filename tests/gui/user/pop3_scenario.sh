#!/usr/bin/env bash
# As a Windows user, torvane.exe under Wine on a virtual display, beside a throw-away dovecot whose mailbox holds two
# subscribe requests, an unsubscribe request and a bounce (tests/gui/tools/with_dovecot.py): Tools > POP3 Mailbox
# Manager, Create, the mailbox typed into the POP3 Mailbox dialog with its keywords, OK; the manager lists it. On the
# retrieving test's tab, Start reads the mailbox through: the summary counts four messages, two subscribe requests,
# one unsubscribe request and one possible bounce, and the result lists each sender. Screenshots go to SHOTS.
#   pop3_scenario.sh PROGRAM_DIR TEST_BIN PREFIX SHOTS SOURCE_DIR
set -euo pipefail
program_source=$1 bin=$2 prefix=$3 shots=$4 source_dir=$5
if [ -z "${TORVANE_TEST_POP3_PORT:-}" ]; then
  exec /usr/bin/python3 "$source_dir/tests/gui/tools/with_dovecot.py" "$source_dir" -- "$0" "$@"
fi
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
. "$source_dir/tests/gui/user/scenario_program.sh"
scenario_begin pop3 "$prefix" "$shots" "$source_dir"
program=
scenario_processes program
scenario_logs "$work/program.log"

manager='POP3 Mailbox Manager'
text_of() { wine "$bin/window_probe.exe" text "$1" "$(id_of "$2")" </dev/null 2>/dev/null | tr -d '\r'; }
# A click into the field, its text replaced by the one given.
type_into() {
  click_control "$1" "$(id_of "$2")"
  xdotool key ctrl+a BackSpace
  xdotool type --delay 20 "$3"
}

program_display_prefix
program_copy "$program_source"
program_data_home "$work/home"
mkdir -p "$data"
printf '[System]\r\nSetup=1\r\n' >"$data/torvane.ini"

torvane </dev/null >"$work/program.log" 2>&1 &
program=$!
wait_for_window "$main_pattern" 60 >/dev/null || fail "the main window did not appear"
sleep 1
# Tools, then its last entry but one (Preference Settings is the last).
open_first_menu "$main_pattern" || fail "could not open the first menu"
xdotool key Right Up Up Return
wait_for_window "^$manager\$" 30 >/dev/null || fail "Tools > POP3 Mailbox Manager opened no manager"

click_control "$manager" "$(id_of IDC_POP3_CREATE)"
wait_for_window '^POP3 Mailbox$' 30 >/dev/null || fail "Create opened no mailbox dialog"
sleep 0.5
type_into 'POP3 Mailbox' IDC_POP3_MAILBOX "$TORVANE_TEST_POP3_USER"
type_into 'POP3 Mailbox' IDC_POP3_SERVER 127.0.0.1
type_into 'POP3 Mailbox' IDC_POP3_PORT "$TORVANE_TEST_POP3_PORT"
type_into 'POP3 Mailbox' IDC_POP3_LOGIN "$TORVANE_TEST_POP3_USER"
type_into 'POP3 Mailbox' IDC_POP3_PASSWORD "$TORVANE_TEST_POP3_PASSWORD"
type_into 'POP3 Mailbox' IDC_POP3_SUBSCRIBE subscribe
type_into 'POP3 Mailbox' IDC_POP3_UNSUBSCRIBE unsubscribe
sleep 0.3
screenshot "$shots/pop3-mailbox.png"
click_control 'POP3 Mailbox' 1
wait_until 10 window_gone '^POP3 Mailbox$' || fail "OK did not store the mailbox"
sleep 0.5
screenshot "$shots/pop3-manager.png"

# The second tab: the retrieving test.
read -r left top < <(wine "$bin/window_probe.exe" windows "$manager" </dev/null 2>/dev/null | tr -d '\r' |
  awk -F '\t' -v id="$(id_of IDC_TOOL_TABS)" '$2 == id { split($5, r, " "); print r[1], r[2]; exit }')
[ -n "${top:-}" ] || fail "the manager has no tabs"
xdotool mousemove $((left + 130)) $((top + 10)) click 1
sleep 0.5
click_control "$manager" "$(id_of IDC_POP3_CHOICE)"
xdotool key Escape Home
click_control "$manager" "$(id_of IDC_POP3_START)"
retrieved() { text_of "$manager" IDC_RETRIEVE_SUMMARY | grep -q '^Total='; }
wait_until 60 retrieved ||
  fail "the retrieving test ended with: $(text_of "$manager" IDC_RETRIEVE_SUMMARY)"
sleep 0.5
screenshot "$shots/pop3-retrieved.png"
summary=$(text_of "$manager" IDC_RETRIEVE_SUMMARY)
[ "$summary" = "Total=4, Subscribe=2, Unsubscribe=1, PossibleBounced=1" ] || fail "the summary reads: $summary"
result=$(text_of "$manager" IDC_RETRIEVE_RESULT)
for sender in ann@a.example bob@b.example mailer-daemon@c.example carl@d.example; do
  grep -qF "$sender" <<<"$result" || fail "the result does not list $sender: $result"
done

click_control "$manager" 2
wait_until 10 window_gone "^$manager\$" || fail "Close did not close the manager"
choose_exit "$main_pattern" || fail "could not choose Exit"
wait "$program" || fail "the program ended with code $?"
program=
echo "screenshots in $shots"
