#!/usr/bin/env bash
# As a user, on a virtual display: the compose window on a prepared job; type a subject and a line of the text body
# with non-ASCII letters, save with Ctrl+S, close with the toolbar's Close (no question: everything is saved), and
# find the texts in the job's files as UTF-8; reopen and see them again. Screenshots go to SHOTS.
#   compose_scenario.sh TEST_BIN PREFIX SHOTS SOURCE_DIR
set -euo pipefail
bin=$1 prefix=$2 shots=$3 source_dir=$4
. "$source_dir/scripts/program_display.sh"

work=$(mktemp -d /tmp/torvane-compose-user-XXXXXX)
fail() {
  echo "FAILED: $*" >&2
  screenshot "$shots/compose-failure.png" || true
  exit 1
}
cleanup() {
  [ -n "${demo:-}" ] && kill "$demo" 2>/dev/null || true
  WINEPREFIX=$prefix "$source_dir/scripts/wine_prefix.sh" stop "$prefix"
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d" LC_ALL=C.UTF-8
"$source_dir/scripts/wine_prefix.sh" start "$prefix" x11

# Points in the window (its frame and caption included) of the template's layout in MS Shell Dlg 8.
subject_at="200 146"
text_body_at="300 330"
close_button_at="558 57"

wine "$bin/compose_demo.exe.so" "$work/data" 1 </dev/null >"$work/first.log" 2>&1 &
demo=$!
window=$(wait_for_window '^Compose Message \(Spring offer\)$' 60) || fail "the compose window did not appear"
sleep 2
screenshot "$shots/compose-opened.png"
xdotool mousemove --window "$window" $subject_at click 1
xdotool key End shift+Home
# Slowly: xdotool maps each letter missing from the keyboard onto a spare key, which Wine must see first.
xdotool type --delay 250 "Grüße € für alle"
xdotool mousemove --window "$window" $text_body_at click 1
xdotool key ctrl+End
xdotool key Return
xdotool type --delay 250 "Schöne Grüße"
sleep 1
screenshot "$shots/compose-typed.png"
xdotool key ctrl+s
sleep 1
xdotool mousemove --window "$window" $close_button_at click 1
for _ in $(seq 100); do kill -0 "$demo" 2>/dev/null || break; sleep 0.1; done
kill -0 "$demo" 2>/dev/null && fail "Close did not end the window after Ctrl+S"
demo=

job=$(ls "$work"/data/jobs/*.job | head -n 1)
grep -q '^Subject=Grüße € für alle' "$job" || fail "the subject is not stored as typed: $(grep '^Subject' "$job")"
text=${job%.job}.txt
grep -q 'Schöne Grüße' "$text" || fail "the text body lacks the typed line"
ls "$work"/data/misc/*.txt >/dev/null 2>&1 && fail "a working copy was left behind"

wine "$bin/compose_demo.exe.so" "$work/data" 1 </dev/null >"$work/second.log" 2>&1 &
demo=$!
wait_for_window '^Compose Message \(Spring offer\)$' 60 >/dev/null || fail "the window did not reopen"
sleep 2
screenshot "$shots/compose-reopened.png"
kill "$demo"
demo=
echo "screenshots in $shots"
