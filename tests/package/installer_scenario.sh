#!/usr/bin/env bash
# As a Windows user, on a virtual display and a fresh Wine prefix: the installer, run silently (/S), installs Torvane
# per machine (Wine runs every program elevated) with a Start-menu entry and an Uninstall entry naming the program, its
# version, publisher and icon. The installed program, started from another folder on a fresh data folder, shows its
# main window "Torvane <version>" and ends from Mailing > Exit. The uninstaller, run silently, removes every file of the
# program, the Start-menu entry, the Uninstall entry and the program's start with Windows, and keeps the user's data folder and a file the user put in
# the install folder. Then once per user (/CurrentUser): installed in the user's programs folder under the user's
# keys, and removed again.
#   installer_scenario.sh PREFIX SHOTS SOURCE_DIR    (after scripts/package-windows.sh in SOURCE_DIR)
set -euo pipefail
prefix=$1 shots=$2 source_dir=$3
cd "$source_dir"
. scripts/windows/product.sh
setup=$source_dir/Torvane-$version-setup.exe
. "$source_dir/scripts/program_display.sh"
. "$source_dir/tests/gui/user/scenario_end.sh"
. "$source_dir/tests/gui/user/scenario_steps.sh"
scenario_begin installer "$prefix" "$shots" "$source_dir"
program=
scenario_processes program
mkdir -p "$shots"

title="^Torvane ${version//./\\.}\$"
uninstall_key='HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall\Torvane'

# The value of a registry value as reg prints it ("" when there is none).
reg_value() { wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
# Runs the uninstaller silently and waits for its end: it runs again from a copy in the temporary folder, and the
# folder's last file, the uninstaller itself, goes last.
uninstall() {
  local folder=$1
  wine "$(winepath -w "$folder/uninstall.exe" | tr -d '\r')" /S </dev/null >/dev/null 2>&1
  wait_until 60 test ! -e "$folder/uninstall.exe" || fail "the uninstaller did not finish"
  sleep 1
}
# Every file the zip gives the program, none left.
program_files_left() {
  local folder=$1 file
  for file in torvane.exe Velnor.dll torvane.ver torvane.dbi language resource uninstall.exe; do
    [ -e "$folder/$file" ] && echo "$file"
  done
  return 0
}

rm -rf "$prefix"
start_virtual_display
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d"
"$source_dir/scripts/wine_prefix.sh" start "$prefix" x11

wine "$setup" /S </dev/null >"$work/setup.log" 2>&1 || fail "the installer ended with code $?"
folder=$(unix_path 'C:\Program Files\Torvane')
[ -f "$folder/torvane.exe" ] && [ -f "$folder/Velnor.dll" ] || fail "nothing installed in $folder"
[ -f "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Torvane.lnk" ] || fail "no Start-menu entry"
[ "$(reg_value "$uninstall_key" DisplayName)" = Torvane ] || fail "no Uninstall entry named Torvane"
[ "$(reg_value "$uninstall_key" DisplayVersion)" = "$version" ] || fail "the Uninstall entry's version is not $version"
[ "$(reg_value "$uninstall_key" Publisher)" = "$publisher" ] || fail "the Uninstall entry's publisher is wrong"
[ "$(reg_value "$uninstall_key" DisplayIcon)" = 'C:\Program Files\Torvane\torvane.exe,0' ] ||
  fail "the Uninstall entry's icon is not the program's"

# The installed program, from another folder, on a fresh data folder.
data=$(unix_path 'C:\users')/$(whoami)/AppData/Roaming/Drennickcom/Torvane
[ -e "$data" ] && fail "the data folder is not fresh"
mkdir -p "$work/elsewhere"
(cd "$work/elsewhere" && exec wine 'C:\Program Files\Torvane\torvane.exe' </dev/null >"$work/program.log" 2>&1) &
program=$!
wait_for_window "$title" 90 >/dev/null || fail "the main window \"Torvane $version\" did not appear"
if wizard=$(wait_for_window '^New Job Wizard$' 30); then
  sleep 0.5
  xdotool windowactivate --sync "$wizard" 2>/dev/null || true
  xdotool key Escape
  wait_until 10 window_gone '^New Job Wizard$' || true
fi
sleep 1
screenshot "$shots/installed-main-window.png"
[ -d "$data/jobs" ] || fail "the installed program did not make its data folder in the user's application data"
choose_exit "$title" || fail "could not choose Exit"
status=0
wait "$program" || status=$?
program=
[ "$status" -eq 0 ] || fail "the installed program ended with code $status"

echo "the user's own" >"$folder/notes.txt"
# Started with Windows, as the program's settings make it.
run_key='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Run'
wine reg add "$run_key" /v Velnor /d '"C:\Program Files\Torvane\torvane.exe"' /f >/dev/null 2>&1
[ -n "$(reg_value "$run_key" Velnor)" ] || fail "the start with Windows could not be set"
uninstall "$folder"
left=$(program_files_left "$folder")
[ -z "$left" ] || fail "left in the install folder: $left"
[ -f "$folder/notes.txt" ] || fail "the user's file in the install folder was removed"
[ -e "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Torvane.lnk" ] && fail "the Start-menu entry is left"
[ -z "$(reg_value "$uninstall_key" DisplayName)" ] || fail "the Uninstall entry is left"
[ -d "$data/jobs" ] || fail "the uninstaller removed the user's data folder"
[ -z "$(reg_value "$run_key" Velnor)" ] || fail "the program still starts with Windows"

# Per user: the user's programs folder and keys.
wine "$setup" /S /CurrentUser </dev/null >>"$work/setup.log" 2>&1 || fail "the per-user installer ended with code $?"
user_folder=$(unix_path 'C:\users')/$(whoami)/AppData/Local/Programs/Torvane
user_key='HKEY_CURRENT_USER\Software\Microsoft\Windows\CurrentVersion\Uninstall\Torvane'
[ -f "$user_folder/torvane.exe" ] || fail "nothing installed in $user_folder"
[ "$(reg_value "$user_key" DisplayVersion)" = "$version" ] || fail "no per-user Uninstall entry"
[ -z "$(reg_value "$uninstall_key" DisplayName)" ] || fail "a per-user install wrote the machine's Uninstall entry"
uninstall "$user_folder"
[ -e "$user_folder" ] && fail "the per-user install folder is left: $(ls -A "$user_folder")"
[ -z "$(reg_value "$user_key" DisplayName)" ] || fail "the per-user Uninstall entry is left"
echo "installed, started, uninstalled: screenshot $shots/installed-main-window.png"
