#!/usr/bin/env bash
# Start to main window shown, warm prefix: the program beside a bare Win32 dialog program built the same way, in
# turns on one virtual display; medians compared with the limit (exit code 1 when over it).
#   bench/gui/program_start_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$source_dir/build-bench}" && pwd)
rounds=${2:-9}
limit=1.5
. "$source_dir/scripts/program_display.sh"

work=$(mktemp -d /tmp/torvane-start-bench-XXXXXX)
export XDG_DATA_HOME=$work/data WINEPREFIX=$build/wine-bench WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d"
start_virtual_display
trap 'wineserver -k 2>/dev/null || true; stop_virtual_display; rm -rf "$work"' EXIT
"$source_dir/scripts/wine_prefix.sh" start "$WINEPREFIX" x11

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# Milliseconds from launch to the window named $2 being visible; then closes it with the keys/clicks in $3. Fails
# when the window has not shown within a minute.
time_start() {
  local program=$1 name=$2 close=$3 start window elapsed
  start=$(now_ms)
  wine "$program" </dev/null >/dev/null 2>&1 &
  local pid=$!
  until window=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1) && [ -n "$window" ]; do
    if [ $(($(now_ms) - start)) -gt 60000 ]; then
      kill "$pid" 2>/dev/null || true
      echo "no window named '$name' within 60 s" >&2
      return 1
    fi
    sleep 0.005
  done
  elapsed=$(($(now_ms) - start))
  sleep 0.3
  if [ "$close" = menu ]; then
    xdotool mousemove --window "$window" 30 33 click 1
    sleep 0.3
    xdotool key Up Return
    confirm_exit
  else
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" Escape
  fi
  # A program that does not close is ended, so that the next start finds no window of it.
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
  echo "$elapsed"
}

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# One start of each first, so both run warm.
time_start "$build/bin/bare_dialog.exe.so" '^Bare Dialog$' escape >/dev/null || exit 1
time_start "$build/program/torvane.exe.so" '^Torvane 1\.1$' menu >/dev/null || exit 1
bare=() program=()
for _ in $(seq "$rounds"); do
  elapsed=$(time_start "$build/bin/bare_dialog.exe.so" '^Bare Dialog$' escape) || exit 1
  bare+=("$elapsed")
  elapsed=$(time_start "$build/program/torvane.exe.so" '^Torvane 1\.1$' menu) || exit 1
  program+=("$elapsed")
done
bare_median=$(printf '%s\n' "${bare[@]}" | median)
program_median=$(printf '%s\n' "${program[@]}" | median)
echo "start to window shown, medians of $rounds rounds in turns: bare dialog ${bare_median} ms, torvane ${program_median} ms"
echo "bare: ${bare[*]}"
echo "torvane: ${program[*]}"
awk -v p="$program_median" -v b="$bare_median" -v l="$limit" 'BEGIN {
  r = p / b; printf "torvane / bare: %.2f (limit %.1f): %s\n", r, l, (r <= l ? "within" : "OVER the limit"); exit (r <= l ? 0 : 1) }'
