#!/usr/bin/env bash
# Runs the HTML host's display test on a virtual display of its own, in the display prefix of the user-level tests,
# and fails on any GTK, GLib, X or script-engine error the run printed (the view must come and go without one), and on
# any file left in the user's data or cache folders (fresh ones for the run).
#   html_host_display.sh TEST_PROGRAM PREFIX SHOTS SOURCE_DIR [test arguments...]
set -euo pipefail
program=$1 prefix=$2 shots=$3 source_dir=$4
shift 4
. "$source_dir/scripts/program_display.sh"

work=$(mktemp -d /tmp/torvane-html-host-XXXXXX)
log=$work/log
cleanup() {
  WINEPREFIX=$prefix "$source_dir/scripts/wine_prefix.sh" stop "$prefix"
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d" LC_ALL=C.UTF-8
export TORVANE_SOURCE_DIR=$source_dir TORVANE_SCREENSHOTS=$shots
"$source_dir/scripts/wine_prefix.sh" start "$prefix" x11
mkdir "$work/data" "$work/cache"
export XDG_DATA_HOME=$work/data XDG_CACHE_HOME=$work/cache

status=0
wine "$program" "$@" 2> >(tee "$log" >&2) || status=$?
if grep -E 'Gtk-(WARNING|CRITICAL)|GLib-(WARNING|CRITICAL)|GLib-GObject-(WARNING|CRITICAL)|BadWindow|X Error|^ERROR:' "$log"; then
  echo "FAILED: the engine complained (above)" >&2
  exit 1
fi
# Wine makes empty folders there for its menus; the engine's would hold files, or be named after the program.
left=$(find "$work/data" "$work/cache" \( -type f -o -iname '*torvane*' \) | sed "s|^$work/||")
if [ -n "$left" ]; then
  printf '%s\n' "$left" >&2
  echo "FAILED: the engine left the files above in the user's data and cache folders" >&2
  exit 1
fi
exit $status
