#!/usr/bin/env bash
# Screenshots of the flat menus, the Outlook-style pane, the folder bar and the matrix animation on a virtual
# display, to be looked at: the window, its File menu open with an item highlighted, and a second folder selected.
#   controls_screenshots.sh TEST_BIN PREFIX SHOTS SOURCE_DIR
set -euo pipefail
bin=$1 prefix=$2 shots=$3 source_dir=$4
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
scenario_begin controls "$prefix" "$shots" "$source_dir"
demo=
scenario_processes demo

start_virtual_display
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d"
"$source_dir/scripts/wine_prefix.sh" start "$prefix" x11
wine "$bin/controls_demo.exe.so" 14 </dev/null >/dev/null 2>&1 &
demo=$!
window=$(wait_for_window '^Controls demo$' 60) || fail "no demo window"
sleep 4
screenshot "$shots/controls.png"
open_first_menu '^Controls demo$' || fail "the menu did not open"
xdotool key Down Down Down Down Down
sleep 1
screenshot "$shots/controls_menu.png"
xdotool key Escape Escape
window=$(wait_for_window '^Controls demo$' 10)
# The second folder button of the folder bar (window coordinates: below the caption and the menu bar).
xdotool mousemove --window "$window" 320 470 click 1
sleep 2
screenshot "$shots/controls_folder.png"
wait "$demo"
demo=
echo "screenshots in $shots"
