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
