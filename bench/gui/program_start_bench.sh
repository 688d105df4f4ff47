#!/usr/bin/env bash
# Start to main window shown, warm prefix, in turns on one virtual display (which goes first changes each round):
# the program beside a bare Win32 dialog program built the same way, medians compared with the limit (exit code 1 when
# over it); or, with --windows, the Windows build's program (PE, mingw-w64) beside the winelib program, each in a
# prefix of its own, with the resident memory of each program's process tree once its main window is up (measured
# only).
#   bench/gui/program_start_bench.sh [--windows WINDOWS_BUILD] [BUILD_DIR] [ROUNDS]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
windows=
if [ "${1:-}" = --windows ]; then
  windows=$(cd "$2" && pwd)
  shift 2
fi
build=$(cd "${1:-$source_dir/build-bench}" && pwd)
rounds=${2:-9}
limit=1.5
. "$source_dir/scripts/program_display.sh"
. "$source_dir/bench/gui/program_sides.sh"

work=$(mktemp -d /tmp/torvane-start-bench-XXXXXX)
sides_init "$build" "$windows" "$work"
start_virtual_display
trap 'sides_stop; stop_virtual_display; rm -rf "$work"' EXIT
sides_start_prefixes
for side in "${sides[@]}"; do side_set_up "$side"; done

now_ms() { echo $(($(date +%s%N) / 1000000)); }

# What is timed: the bare dialog (in the winelib program's prefix) or a side's program.
run_named() {
  if [ "$1" = bare ]; then
    side_use winelib
    wine "$build/bin/bare_dialog.exe.so" </dev/null >/dev/null 2>&1 &
    side_pid=$!
  else
    side_start "$1"
  fi
}

# Milliseconds from launch of $1 to its window being visible and the resident KiB of its process tree then; then
# closes it. Fails when the window has not shown within a minute.
time_start() {
  local what=$1 name='^Torvane 1\.1$' start window elapsed kib
  [ "$what" = bare ] && name='^Bare Dialog$'
  start=$(now_ms)
  run_named "$what"
  local pid=$side_pid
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
  kib=$(side_rss_kib $(side_tree "$pid"))
  if [ "$what" = bare ]; then
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    xdotool key --window "$window" Escape
  else
    xdotool mousemove --window "$window" 30 33 click 1
    sleep 0.3
    xdotool key Up Return
    confirm_exit || true
  fi
  # A program that does not close is ended, so that the next start finds no window of it.
  for _ in $(seq 300); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" || true
  echo "$elapsed $kib"
}

median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

if [ -n "$windows" ]; then compared=(winelib pe); else compared=(bare winelib); fi
declare -A times=() memory=()
# One start of each first, so that each runs warm.
for what in "${compared[@]}"; do time_start "$what" >/dev/null || exit 1; done
for round in $(seq "$rounds"); do
  for what in $(order_of_round "$round" "${compared[@]}"); do
    read -r elapsed kib < <(time_start "$what") || exit 1
    [ -n "${kib:-}" ] || exit 1
    times[$what]+="$elapsed " memory[$what]+="$kib "
  done
done
declare -A median_ms=() median_kib=()
for what in "${compared[@]}"; do
  median_ms[$what]=$(printf '%s\n' ${times[$what]} | median)
  median_kib[$what]=$(printf '%s\n' ${memory[$what]} | median)
done
echo "start to window shown, medians of $rounds rounds in turns (resident memory of the process tree once shown):"
for what in "${compared[@]}"; do
  echo "$what: ${median_ms[$what]} ms, ${median_kib[$what]} KiB (rounds: ${times[$what]% }; KiB: ${memory[$what]% })"
done
if [ -n "$windows" ]; then
  awk -v p="${median_ms[pe]}" -v w="${median_ms[winelib]}" -v pk="${median_kib[pe]}" -v wk="${median_kib[winelib]}" \
    'BEGIN { printf "pe / winelib: start %.2f, memory %.2f (measured only)\n", p / w, pk / wk }'
  exit 0
fi
awk -v p="${median_ms[winelib]}" -v b="${median_ms[bare]}" -v l="$limit" 'BEGIN {
  r = p / b; printf "torvane / bare: %.2f (limit %.1f): %s\n", r, l, (r <= l ? "within" : "OVER the limit"); exit (r <= l ? 0 : 1) }'
