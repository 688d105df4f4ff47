#!/usr/bin/env bash
# As a Windows user, the program's list and job dialogs as PE under Wine on a virtual display, with real clicks and
# keys:
#  1. In the recipients list manager, Create runs the new-list wizard; a list named and described, a CSV file typed
#     into the file dialog, its rows previewed with the address column chosen, the name column picked, Finish; the
#     manager shows the list, and a double click opens its editor with the same rows.
#     Create again: an Access list, its database typed into the file dialog, its table chosen and previewed, the
#     address field chosen, Finish; the manager shows both lists, and the Access list reads back through the Access
#     driver (the host's mdbtools under Wine).
#  2. The new-job wizard proposes "JOB001"; an account is made on the way through "<Create New Mailing Account...>"
#     (the real account wizard) and is chosen; the list of step 1 is chosen; Finish stores the job.
# What was stored is read back through the core's loaders (lists_demo show). Screenshots go to SHOTS.
#   lists_scenario.sh TEST_BIN PREFIX SHOTS SOURCE_DIR
set -euo pipefail
bin=$1 prefix=$2 shots=$3 source_dir=$4
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
. "$source_dir/tests/gui/user/scenario_program.sh"
scenario_begin lists "$prefix" "$shots" "$source_dir"
demo=
scenario_processes demo
scenario_logs "$work/*.out"

# The last line of the demo's output of that kind for that control id in the window captioned CAPTION, waited for
# until it also matches PATTERN (a grep -E pattern for the whole line); prints it.
wait_for_line() {
  local out=$1 kind=$2 id=$3 caption=$4 pattern=${5:-.} line
  for _ in $(seq 150); do
    # A Windows console ends its lines with CR LF.
    line=$(awk -v kind="$kind" -v id="$id" -v caption=" $caption" '{ sub(/\r$/, "") }
               $1 == kind && $2 == id && substr($0, length($0) - length(caption) + 1) == caption' "$out" | tail -n 1)
    if [ -n "$line" ] && grep -Eq "$pattern" <<<"$line"; then
      echo "$line"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# A click on the control (AT) or the first row of a list view (ROW0, double with a count of 2) where the demo's
# output places it.
click_reported() {
  local out=$1 kind=$2 id=$3 caption=$4 count=${5:-1} line
  line=$(wait_for_line "$out" "$kind" "$id" "$caption") || fail "no $kind $id in \"$caption\""
  # Not --sync: a pointer already there (Next, then Finish in its place) never reports a move.
  xdotool mousemove "$(awk '{print $3}' <<<"$line")" "$(awk '{print $4}' <<<"$line")"
  sleep 0.15
  xdotool click --repeat "$count" --delay 80 1
  sleep 0.3
}

# Waits for the demo to end; its exit code.
wait_for_demo() {
  local status=0
  wait_until 10 process_gone "$demo" || return 1
  wait "$demo" || status=$?
  demo=
  return "$status"
}

printf 'Email,Name\r\nann@example.com,Ann Lee\r\nbo@example.com,Bo Chen\r\ncy@example.com,Cy Diaz\r\n' \
  >"$work/people.csv"

cp "$source_dir/tests/data/access/fruit.mdb" "$work/fruit.mdb"
fruit_rows=$(mdb-export "$work/fruit.mdb" Fruit | tail -n +2 | wc -l)
# The Access driver, as Windows has it: under Wine the host's unixODBC with mdbtools' driver under its name.
"$source_dir/tests/core/odbc_win32_fixture.sh" "$work/odbc" /dev/null
export ODBCSYSINI=$work/odbc ODBCINI=$work/odbc/odbc.ini

program_display_prefix
program_data_home "$work/data"
csv_for_windows=$(windows_path "$work/people.csv")
mdb_for_windows=$(windows_path "$work/fruit.mdb")
# Wine hands the connection string to the host's driver as it is: mdbtools opens the Windows path the file dialog
# gives as a name relative to the process's folder on the host, where a link of that name leads to the database
# (Windows's Access driver opens the path itself).
ln -s fruit.mdb "$work/$mdb_for_windows"
cd "$work"

# 1. A recipients list from the CSV file.
out=$work/manager.out
wine "$bin/lists_demo.exe" manager </dev/null >"$out" 2>"$work/manager.err" &
demo=$!
wait_for_window '^Recipients List Manager$' 60 >/dev/null || fail "the list manager did not appear"
click_reported "$out" AT 1090 "Recipients List Manager"
wait_for_window '^New Recipients List Wizard$' 30 >/dev/null || fail "Create did not open the new-list wizard"
# The proposed name gives way to the one typed.
click_reported "$out" AT 1113 "New Recipients List Wizard"
xdotool key Home shift+End
xdotool type --delay 20 "People"
xdotool key Tab
xdotool type --delay 20 "Spring customers"
screenshot "$shots/lists-new-list-name.png"
click_reported "$out" AT 12324 "New Recipients List Wizard"
wait_for_window '^Select Text File$' 30 >/dev/null || fail "Next did not ask for the text file"
sleep 0.5
xdotool type --delay 10 "$csv_for_windows"
xdotool key Return
wait_for_line "$out" ROWS 1068 "New Recipients List Wizard" '^ROWS 1068 3 ann@example\.com ' >/dev/null ||
  fail "the wizard did not preview the file's three rows"
wait_for_line "$out" AT 1078 "New Recipients List Wizard" >/dev/null || fail "no address field on the text page"
# The address column is chosen already; the name column is the user's choice.
click_reported "$out" AT 1079 "New Recipients List Wizard"
xdotool key n
sleep 0.3
screenshot "$shots/lists-new-list-preview.png"
click_reported "$out" AT 12325 "New Recipients List Wizard"
wait_for_line "$out" ROWS 1008 "Recipients List Manager" '^ROWS 1008 1 People ' >/dev/null ||
  fail "the manager does not show the new list"
click_reported "$out" ROW0 1008 "Recipients List Manager" 2
wait_for_window '^Recipients List - TextFile$' 30 >/dev/null || fail "a double click did not open the list's editor"
wait_for_line "$out" ROWS 1068 "Recipients List - TextFile" '^ROWS 1068 3 ann@example\.com ' >/dev/null ||
  fail "the editor did not preview the list's rows"
sleep 0.3
screenshot "$shots/lists-editor-preview.png"
click_reported "$out" AT 2 "Recipients List - TextFile"

# An Access list: the database's file asked for, a table chosen, its rows previewed, the address field chosen.
click_reported "$out" AT 1090 "Recipients List Manager"
wait_until 30 window_gone '^Recipients List - TextFile$' || true
wait_for_line "$out" AT 1072 "New Recipients List Wizard" >/dev/null ||
  fail "Create did not open the new-list wizard again"
click_reported "$out" AT 1113 "New Recipients List Wizard"
xdotool key Home shift+End
xdotool type --delay 20 "Fruit"
click_reported "$out" AT 1072 "New Recipients List Wizard"
click_reported "$out" AT 12324 "New Recipients List Wizard"
wait_for_window '^Select an Access' 30 >/dev/null || fail "Next did not ask for the Access database"
sleep 0.5
xdotool type --delay 10 "$mdb_for_windows"
xdotool key Return
# A click opens a choice's list and Escape closes it: the keys then choose in the closed choice, as they do on
# Windows, and Return does not end the wizard.
click_reported "$out" AT 1063 "New Recipients List Wizard"
xdotool key Escape
xdotool type --delay 30 "Fruit"
wait_for_line "$out" ROWS 1068 "New Recipients List Wizard" '^ROWS 1068 [0-9]+ Apple ' >/dev/null ||
  fail "the wizard did not preview the Fruit table's rows"
click_reported "$out" AT 1078 "New Recipients List Wizard"
xdotool key Escape Home
sleep 0.3
screenshot "$shots/lists-access-preview.png"
click_reported "$out" AT 12325 "New Recipients List Wizard"
wait_for_line "$out" ROWS 1008 "Recipients List Manager" '^ROWS 1008 2 ' >/dev/null ||
  fail "the manager does not show the Access list"
sleep 0.3
screenshot "$shots/lists-manager-two-lists.png"
click_reported "$out" AT 2 "Recipients List Manager"
wait_for_demo || fail "the list manager did not end"

wine "$bin/lists_demo.exe" show </dev/null 2>/dev/null | tr -d '\r' >"$work/stored.out"
list=$(grep '^LIST [0-9]* 0 ' "$work/stored.out") || fail "no text list was stored"
[ "$(grep -c '^LIST ' "$work/stored.out")" -eq 2 ] || fail "not two lists stored: $(grep '^LIST ' "$work/stored.out")"
list_no=$(awk '{print $2}' <<<"$list")
[ "$list" = "LIST $list_no 0 People|$csv_for_windows|Email|Name|3" ] || fail "the list was stored as: $list"
rows=$(grep "^ROW $list_no " "$work/stored.out" | cut -d' ' -f3-)
[ "$rows" = "$(printf 'ann@example.com|Ann Lee\nbo@example.com|Bo Chen\ncy@example.com|Cy Diaz')" ] ||
  fail "the stored list reads: $rows"
# The Access list reads every row of the table through the Access driver, the fruit's name as the address.
access=$(grep '^LIST [0-9]* 1 ' "$work/stored.out") || fail "no Access list was stored"
access_no=$(awk '{print $2}' <<<"$access")
[ "${access%|*}" = "LIST $access_no 1 Fruit|$mdb_for_windows|Fruit|" ] || fail "the Access list was stored as: $access"
[ "$(grep -c "^ROW $access_no " "$work/stored.out")" -eq "$fruit_rows" ] ||
  fail "the Access list reads $(grep -c "^ROW $access_no " "$work/stored.out") rows, not $fruit_rows"
[ "$(grep -m 1 "^ROW $access_no " "$work/stored.out")" = "ROW $access_no Apple|" ] ||
  fail "the Access list's first row reads: $(grep -m 1 "^ROW $access_no " "$work/stored.out")"

# 2. The new-job wizard, with an account made on the way.
out=$work/job.out
wine "$bin/lists_demo.exe" job </dev/null >"$out" 2>"$work/job.err" &
demo=$!
wait_for_window '^New Job Wizard$' 60 >/dev/null || fail "the new-job wizard did not appear"
click_reported "$out" AT 12324 "New Job Wizard"
wait_for_line "$out" AT 1032 "New Job Wizard" >/dev/null || fail "no name page"
sleep 0.3
screenshot "$shots/lists-new-job-name.png"
click_reported "$out" AT 12324 "New Job Wizard"
# No account yet: the choice holds only the create entry, which runs the account wizard.
click_reported "$out" AT 1243 "New Job Wizard"
xdotool key Down Return
wait_for_window '^Create Mailing Account$' 30 >/dev/null || fail "the create entry did not open the account wizard"
sleep 0.5
xdotool key Return
sleep 0.7
xdotool type --delay 20 "Ann Example"
xdotool key Tab
xdotool type --delay 20 "ann@example.com"
xdotool key Return
sleep 0.7
xdotool key Return
wait_until 5 window_gone '^Create Mailing Account$' || true
sleep 0.5
screenshot "$shots/lists-new-job-account.png"
click_reported "$out" AT 12324 "New Job Wizard"
wait_for_line "$out" AT 1234 "New Job Wizard" >/dev/null || fail "no list page"
sleep 0.3
screenshot "$shots/lists-new-job-list.png"
click_reported "$out" AT 12325 "New Job Wizard"
wait_for_demo || fail "the new-job wizard did not end with a stored job"
job_no=$(tr -d '\r' <"$out" | awk '/^JOB / {print $2}')

wine "$bin/lists_demo.exe" show </dev/null 2>/dev/null | tr -d '\r' >"$work/stored.out"
account=$(grep '^ACCOUNT ' "$work/stored.out") || fail "no account was stored"
account_no=$(awk '{print $2}' <<<"$account")
[ "$account" = "ACCOUNT $account_no ACC001|ann@example.com" ] || fail "the account was stored as: $account"
job=$(grep "^JOB $job_no " "$work/stored.out") || fail "job $job_no does not load"
[ "$job" = "JOB $job_no JOB001|0|$account_no|$list_no|JOB001|utf-8|2" ] || fail "the job was stored as: $job"
echo "lists scenario passed; screenshots in $shots"
