# The programs the program benchmarks start, each in a Wine prefix of its own with a warm wineserver, on one virtual
# display: sourced by program_start_bench.sh and main_window_sending_bench.sh.
#   winelib   BUILD/program/torvane.exe.so, its data folder under $XDG_DATA_HOME (in WORK)
#   pe        WINDOWS_BUILD/program/torvane.exe (mingw-w64), its data folder in its prefix's AppData
#   side_use SIDE             exports WINEPREFIX (and XDG_DATA_HOME) for the side's programs
#   side_start SIDE [LOG]     starts the side's program in the background; its pid in $side_pid
#   side_data SIDE            the side's data folder, as a Unix path
#   side_set_up SIDE          a data folder of the side's that is set up already: no wizard at start
#   side_wineserver SIDE      the pid of the side's wineserver (fails when none runs)
#   side_tool BUILD NAME      a winelib helper program (sending_data, window_probe) from a bench or test build
#   side_tree PID...          the processes and every process below them, by pid
#   side_rss_kib PID...       their resident KiB, together
#   order_of_round ROUND SIDE...  the sides in the round's order: which goes first changes each round
# Call sides_init BUILD WINDOWS_BUILD WORK first (WINDOWS_BUILD empty: the winelib program alone) and sides_stop at
# the end; the display must be started before sides_start_prefixes.

declare -A side_prefix=() side_program=() side_data_folder=()
sides=()
side_pid=

sides_init() {
  local build=$1 windows=$2 work=$3
  side_xdg=$work/home
  sides=(winelib)
  side_prefix[winelib]=$build/wine-bench
  side_program[winelib]=$build/program/torvane.exe.so
  side_data_folder[winelib]=$side_xdg/Drennickcom/Torvane
  if [ -n "$windows" ]; then
    sides+=(pe)
    # Not build-windows/wine-bench: the scripts that run the Windows build's tools use that one without a display.
    side_prefix[pe]=$windows/wine-gui-bench
    side_program[pe]=$windows/program/torvane.exe
    side_data_folder[pe]=${side_prefix[pe]}/drive_c/users/$(whoami)/AppData/Roaming/Drennickcom/Torvane
  fi
  local side
  for side in "${sides[@]}"; do
    [ -f "${side_program[$side]}" ] || { echo "${side_program[$side]} is missing: build it first" >&2; return 1; }
  done
  export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d"
}

side_use() {
  export WINEPREFIX=${side_prefix[$1]} XDG_DATA_HOME=$side_xdg
}

side_data() { echo "${side_data_folder[$1]}"; }

side_set_up() {
  mkdir -p "${side_data_folder[$1]}"
  printf '[System]\r\nSetup=1\r\n' >"${side_data_folder[$1]}/torvane.ini"
}

sides_start_prefixes() {
  local side
  for side in "${sides[@]}"; do
    (side_use "$side" && "$source_dir/scripts/wine_prefix.sh" start "$WINEPREFIX" x11) || return 1
  done
}

sides_stop() {
  local side
  for side in "${sides[@]}"; do
    (side_use "$side" && wineserver -k 2>/dev/null) || true
  done
}

side_start() {
  local side=$1 log=${2:-/dev/null}
  side_use "$side"
  wine "${side_program[$side]}" </dev/null >"$log" 2>&1 &
  side_pid=$!
}

# The prefix's wineserver: its working folder is the server folder named after the prefix's device and inode.
side_wineserver() {
  local prefix=${side_prefix[$1]} folder pid
  folder=$(printf 'server-%x-%x' "$(stat -L -c %d "$prefix")" "$(stat -L -c %i "$prefix")")
  for pid in $(pgrep -x 'wineserver(64)?' || true); do
    [ "$(basename "$(readlink "/proc/$pid/cwd")")" = "$folder" ] && echo "$pid" && return 0
  done
  echo "no wineserver runs for $prefix" >&2
  return 1
}

side_tool() {
  local build=$1 name=$2 file
  for file in "$build/bin/$name.exe.so" "$build/program-build/tests/gui/bin/$name.exe.so"; do
    [ -f "$file" ] && { echo "$file"; return 0; }
  done
  echo "no $name.exe.so in $build (a bench build, or a build with the tests)" >&2
  return 1
}

side_tree() {
  local pid child
  for pid in "$@"; do
    [ -d "/proc/$pid" ] || continue
    echo "$pid"
    for child in $(pgrep -P "$pid" || true); do side_tree "$child"; done
  done
}

side_rss_kib() {
  local files=() pid
  for pid in "$@"; do [ -r "/proc/$pid/status" ] && files+=("/proc/$pid/status"); done
  [ ${#files[@]} -gt 0 ] || { echo 0; return; }
  awk '/^VmRSS:/ {s += $2} END {print s + 0}' "${files[@]}" 2>/dev/null || echo 0
}

order_of_round() {
  local round=$1
  shift
  local all=("$@") shift_by
  shift_by=$((round % ${#all[@]}))
  echo "${all[@]:shift_by}" "${all[@]:0:shift_by}"
}
