#!/usr/bin/env bash
# A 100,000-recipient job with 64 workers to smtp-sink, sent with the toolbar's Send from the running program on a
# virtual display, beside the same job sent by the engine alone (engine_bench) in the same run. Prints both rates and
# their ratio, how long the window took to answer a probe message all through the sending (max and 99th percentile),
# and the peak memory of the program beside the engine benchmark's, with its start-up size (the program's own before
# anything was sent) taken off too. Exit code 1 when an aim is missed: a ratio of at least 0.9, answers within 100 ms,
# a peak of at most 1.2 times the headless run's.
#   bench/gui/main_window_sending_bench.sh [BUILD_DIR] [RECIPIENTS] [WORKERS]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$source_dir/build-bench}" && pwd)
recipients=${2:-100000}
workers=${3:-64}
body=1024
min_ratio=0.9
max_answer_ms=100
max_memory=1.2
title='Torvane 1.1'
. "$source_dir/scripts/program_display.sh"
bin=$build/bin

work=$(mktemp -d /tmp/torvane-sending-bench-XXXXXX)
sink_pid=
program_pid=
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$sink_pid" ] && kill "$sink_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

# The engine alone, as its own benchmark runs it: one round, the same job.
ENGINE_BENCH_DIR=$work "$bin/engine_bench" "$recipients" -w "$workers" -b $body -r 1 >"$work/engine.out" || true
engine_line=$(awk -v n="$recipients" -v w="$workers" '$1 == n && $2 == w' "$work/engine.out")
[ -n "$engine_line" ] || { cat "$work/engine.out"; echo "the engine benchmark failed"; exit 1; }
engine_rate=$(echo "$engine_line" | awk '{print $4}')
engine_peak_kib=$(echo "$engine_line" | awk '{print $14}')
engine_cpu_us=$(echo "$engine_line" | awk '{print $10}')

# smtp-sink as engine_bench starts it: given two CPUs or more, on the first alone, and the program on the others.
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sink_user=()
[ "$(id -u)" -eq 0 ] && sink_user=(-u nobody)
read -r sink_cpu other_cpus < <(/usr/bin/python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)))')
sink_on=()
if [ -n "$other_cpus" ]; then
  sink_on=(taskset -c "$sink_cpu")
  taskset -pc "${other_cpus// /,}" $$ >/dev/null
fi
"${sink_on[@]}" /usr/sbin/smtp-sink "${sink_user[@]}" "127.0.0.1:$port" 1000 &
sink_pid=$!

export XDG_DATA_HOME=$work/home WINEPREFIX=$build/wine-bench WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d"
start_virtual_display
"$source_dir/scripts/wine_prefix.sh" start "$WINEPREFIX" x11
data=$XDG_DATA_HOME/Drennickcom/Torvane
mkdir -p "$data"
job=$(wine "$bin/sending_data.exe.so" "$data" 127.0.0.1 "$port" "$recipients" "$workers" 1 $body </dev/null |
  tr -d '\r')
job_file=$(printf '%s/jobs/%010d.job' "$data" "$job")
[ -f "$job_file" ] || { echo "the data folder could not be prepared"; exit 1; }

wine "$build/program/torvane.exe.so" </dev/null >"$work/program.log" 2>&1 &
program_pid=$!
window=$(wait_for_window '^Torvane 1\.1$' 60) || { echo "the main window did not appear"; exit 1; }
sleep 3
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$program_pid/status"; }
# CPU ticks (user and system) of the processes named by pid; a process gone counts nothing.
cpu_ticks() {
  local pid total=0
  for pid in "$@"; do
    [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || continue
    total=$((total + $(sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')))
  done
  echo $total
}
# The prefix's wineserver (its working folder is the server folder named after the prefix's device and inode), and
# the program's child processes (the web engine's).
server_folder=$(printf 'server-%x-%x' "$(stat -L -c %d "$WINEPREFIX")" "$(stat -L -c %i "$WINEPREFIX")")
wineserver_pid=
for pid in $(pgrep -x 'wineserver(64)?' || true); do
  [ "$(basename "$(readlink "/proc/$pid/cwd")")" = "$server_folder" ] && wineserver_pid=$pid
done
children() { pgrep -P "$program_pid" | tr '\n' ' ' || true; }
peak_kib() { awk '/^VmHWM:/ {print $2}' "/proc/$program_pid/status"; }
start_kib=$(rss_kib)

# The job is the first row, selected at start. Send, as a user clicks it.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
wine "$bin/window_probe.exe.so" answer "$title" 900 20 "$work/stop-probe" </dev/null >"$work/answers.out" 2>&1 &
probe_pid=$!
sleep 1
program_cpu=$(cpu_ticks "$program_pid")
server_cpu=$(cpu_ticks "$wineserver_pid")
child_pids=$(children)
children_cpu=$(cpu_ticks $child_pids)
started=$(now_ms)
xdotool mousemove --window "$window" 84 60 click 1
until grep -q '^Status=3' "$job_file" 2>/dev/null; do
  sleep 0.05
  [ $(($(now_ms) - started)) -lt 900000 ] || { echo "the job did not finish"; exit 1; }
done
finished=$(now_ms)
program_cpu=$(($(cpu_ticks "$program_pid") - program_cpu))
server_cpu=$(($(cpu_ticks "$wineserver_pid") - server_cpu))
children_cpu=$(($(cpu_ticks $child_pids) - children_cpu))
touch "$work/stop-probe"
wait "$probe_pid" 2>/dev/null || true
screenshot "$work/finished.png"
program_peak_kib=$(peak_kib)

rate=$(awk -v n="$recipients" -v ms=$((finished - started)) 'BEGIN {printf "%.0f", n / (ms / 1000)}')
ratio=$(awk -v a="$rate" -v b="$engine_rate" 'BEGIN {printf "%.2f", a / b}')
memory=$(awk -v a="$program_peak_kib" -v b="$engine_peak_kib" 'BEGIN {printf "%.2f", a / b}')
grown=$(awk -v a="$program_peak_kib" -v s="$start_kib" -v b="$engine_peak_kib" 'BEGIN {printf "%.2f", (a - s) / b}')
ticks=$(getconf CLK_TCK)
per_message_us() { awk -v t="$1" -v hz="$ticks" -v n="$recipients" 'BEGIN {printf "%.0f", t / hz * 1e6 / n}'; }
read -r _ answers _ answer_max _ answer_p99 <"$work/answers.out" || true
echo "recipients $recipients, workers $workers, body $body bytes, load $(cut -d ' ' -f 1 /proc/loadavg)"
echo "rate: program $rate/s, engine alone $engine_rate/s, ratio $ratio (aim >= $min_ratio)"
echo "CPU per message: program $(per_message_us "$program_cpu") us, wineserver $(per_message_us "$server_cpu") us," \
  "web engine $(per_message_us "$children_cpu") us; engine alone ${engine_cpu_us:-?} us"
echo "answers to the probe: $answers, max ${answer_max:-?} ms, p99 ${answer_p99:-?} ms (aim < $max_answer_ms ms)"
# When the slow answers came, counted from a second before the Send click.
grep '^slow at ' "$work/answers.out" | sed 's/^/  /' || true
echo "peak memory: program $program_peak_kib KiB (at start $start_kib KiB), engine alone $engine_peak_kib KiB;" \
  "ratio $memory, growth while sending / engine's peak $grown (aim <= $max_memory)"
within=1
awk -v r="$ratio" -v m="$min_ratio" 'BEGIN {exit !(r >= m)}' || { echo "RATE AIM MISSED"; within=0; }
awk -v a="${answer_max:-100000}" -v m="$max_answer_ms" 'BEGIN {exit !(a < m)}' || { echo "ANSWER AIM MISSED"; within=0; }
awk -v r="$memory" -v m="$max_memory" 'BEGIN {exit !(r <= m)}' || { echo "MEMORY AIM MISSED"; within=0; }
[ $within -eq 1 ]
