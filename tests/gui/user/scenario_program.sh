# The Windows program in a user scenario: torvane.exe under Wine, drawn on a virtual display. Sourced after
# scripts/program_display.sh and scenario_end.sh (scenario_begin has made $work and names $scenario_prefix).
#   program_display_prefix         starts the virtual display and the scenario's x11 prefix, whose application data
#                                  folder is the one TORVANE_DATA_HOME names
#   program_copy SOURCE            the program folder SOURCE, as installed, to $work/program
#   program_data_home FOLDER       FOLDER (made) as the program's data home: the program keeps its data in
#                                  $data=FOLDER/Drennickcom/Torvane
#   torvane [ARG...]               runs $work/program/torvane.exe (put it in the background with &)
#   windows_path PATH              PATH as a Windows program names it
#   control_centre TITLE ID        "X Y" on the screen: the centre of the visible control ID in the top window TITLE,
#                                  as window_probe (in $bin) finds it; false when there is none
#   click_control TITLE ID         a click there, once it is there (a failure when it does not come)
#   id_of NAME                     the number of a control id of the program's resources
#   main_rows                      the main window's job list: a row a line, its columns separated by tabs, then
#                                  "status", a tab and the status bar's text (window_probe in $bin)
#   job_row [K]                    the job list's row of "Winter news K" (1 when not given), as sending_data names jobs
#   job_status_is STATUS [K]       true when that row's status reads STATUS
#   start_program_showing STATUS   starts torvane in the background (its output added to $work/program.log, its pid in
#                                  $program) and waits for its main window and for the first job's row to read STATUS
#   send_first_job                 the first job chosen and sent with the toolbar's Send; waits until it reads Finished
#   start_mail_server PORT [ARG...]  tests/peers/smtp_peer.py on 127.0.0.1:PORT (0: a free one) with ARG..., keeping
#                                  what it gets in $work/received; its pid in $server (the script names the variable
#                                  to scenario_processes), its port in $port
# The main window's title and points in it (its frame and caption included) at its first size: main_title,
# main_pattern, send_button_at, pause_button_at, exclude_button_at, first_row_at.

main_title='Torvane 1.1'
main_pattern='^Torvane 1\.1$'
send_button_at="91 69"
pause_button_at="149 69"
exclude_button_at="551 69"
first_row_at="229 136"

program_display_prefix() {
  start_virtual_display
  export WINEPREFIX=$scenario_prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d" LC_ALL=C.UTF-8
  "$scenario_source/scripts/wine_prefix.sh" start "$scenario_prefix" x11 home-from-env
}

program_copy() { cp -r "$1" "$work/program"; }

windows_path() { winepath -w "$1" 2>/dev/null | tr -d '\r'; }

program_data_home() {
  mkdir -p "$1"
  TORVANE_DATA_HOME=$(windows_path "$1")
  export TORVANE_DATA_HOME
  data=$1/Drennickcom/Torvane
}

torvane() { wine "$work/program/torvane.exe" "$@"; }

control_centre() {
  wine "$bin/window_probe.exe" windows "$1" </dev/null 2>/dev/null | tr -d '\r' |
    awk -F '\t' -v id="$2" '$2 == id && $4 == 1 {
      split($5, r, " "); print int((r[1] + r[3]) / 2), int((r[2] + r[4]) / 2); found = 1; exit
    } END { exit !found }'
}
click_control() {
  local at
  for _ in $(seq 50); do
    at=$(control_centre "$1" "$2") && break
    sleep 0.2
  done
  [ -n "$at" ] || fail "no control $2 in \"$1\""
  xdotool mousemove $at click 1
  sleep 0.3
}

id_of() { awk -v name="$1" '$1 == "#define" && $2 == name {print $3; exit}' "$scenario_source"/torvane/resource/*.h; }

main_rows() { wine "$bin/window_probe.exe" rows "$main_title" </dev/null 2>/dev/null | tr -d '\r'; }

job_row() { main_rows | grep "^Winter news ${1:-1}"$'\t' || true; }
job_status_is() { [ "$(job_row "${2:-1}" | cut -f 2)" = "$1" ]; }

start_program_showing() {
  torvane </dev/null >>"$work/program.log" 2>&1 &
  program=$!
  wait_for_window "$main_pattern" 60 >/dev/null || fail "the main window did not appear"
  wait_until 30 job_status_is "$1" || fail "the job list was not filled: $(main_rows)"
  sleep 1
}

send_first_job() {
  click_in_window "$main_pattern" "$first_row_at"
  click_in_window "$main_pattern" "$send_button_at"
  wait_until 60 job_status_is Finished || fail "the job did not finish: $(job_row)"
  sleep 1
}

start_mail_server() {
  local on=$1
  shift
  rm -f "$work/server.out"
  /usr/bin/python3 "$scenario_source/tests/peers/smtp_peer.py" --host 127.0.0.1 --port "$on" --out "$work/received" \
    "$@" >"$work/server.out" 2>>"$work/server.err" &
  server=$!
  wait_until 10 grep -q '^READY' "$work/server.out" || fail "the mail server did not start"
  read -r _ _ port <"$work/server.out"
}
