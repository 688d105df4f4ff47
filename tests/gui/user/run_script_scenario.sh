#!/usr/bin/env bash
# The README's first command as CI runs it: no display, a fresh data folder. It must end with code 0, save a
# screenshot with the main window in it, use that data folder, and leave no process behind: none of its Wine prefix,
# none started under its environment (Xvfb included). Run by scripts/test.sh after the build, so scripts/run.sh builds nothing.
#   run_script_scenario.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
prefix=$root/build/wine-program
shot=$root/build/screenshots/main-window.png
work=$(mktemp -d /tmp/torvane-run-script-XXXXXX)
unset WINEPREFIX  # as for a new user; and the checks below must not find this script's own helpers
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAILED: $*" >&2
  echo "--- scripts/run.sh said:" >&2
  tail -n 40 "$work/out" >&2 || true
  exit 1
}

# Processes whose environment holds the line NAME=VALUE.
processes_with() {
  local entry=$1 pid
  for pid in /proc/[0-9]*; do
    [ "${pid#/proc/}" != "$$" ] || continue
    if { tr '\0' '\n' <"$pid/environ"; } 2>/dev/null | grep -qxF -- "$entry"; then
      ps -o pid=,args= -p "${pid#/proc/}" || true
    fi
  done
}

rm -f "$shot"
status=0
env -u DISPLAY XDG_DATA_HOME="$work/data" "$root/scripts/run.sh" </dev/null >"$work/out" 2>&1 || status=$?
[ "$status" -eq 0 ] || fail "scripts/run.sh ended with code $status"

[ -d "$work/data/Drennickcom/Torvane/jobs" ] || fail "the run did not use the fresh data folder"
[ "$(identify -format '%wx%h' "$shot" 2>/dev/null)" = 1280x900 ] || fail "no screenshot of the whole screen at $shot"
# A blank screen has one colour; a window with its text, icons and menu has hundreds.
colours=$(identify -format '%k' "$shot")
[ "$colours" -ge 100 ] || fail "the screenshot is nearly blank ($colours colours)"
grep -qF "$shot" "$work/out" || fail "scripts/run.sh did not say where the screenshot is"

# The prefix's server and services, and the virtual display, end a moment after the script.
for _ in $(seq 50); do
  left=$(processes_with "WINEPREFIX=$prefix"; processes_with "XDG_DATA_HOME=$work/data")
  [ -z "$left" ] && break
  sleep 0.1
done
[ -z "$left" ] || fail "processes left behind:
$left"
echo "scripts/run.sh: code 0, screenshot $shot, nothing left running"
