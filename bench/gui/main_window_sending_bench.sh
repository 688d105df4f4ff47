#!/usr/bin/env bash
# A 100,000-recipient job with 64 workers to smtp-sink, sent with the toolbar's Send from the running program on a
# virtual display, beside the same job sent by the engine alone (engine_bench --engine-only), the two in turns for
# ROUNDS rounds (default 3), each round with a fresh data folder and a fresh start of the program. Prints each round and
# the medians: both rates and their ratio, the CPU time per message of the program, its wineserver and its web engine
# beside the engine's, how long the window took to answer a probe message all through the sending (max and 99th
# percentile), and the peak memory of the program's whole process tree (the program and the web engine's processes)
# beside the engine benchmark's, with the tree's size at start (before anything was sent) taken off: Wine and the web
# engine alone take some 170 MB, which the engine never loads. Exit code 1 when an aim is missed: a median ratio of at
# least 0.9, every round's 99th percentile of answers within 100 ms, a median growth of the tree while sending of at
# most 1.2 times the engine's peak.
#   bench/gui/main_window_sending_bench.sh [BUILD_DIR] [RECIPIENTS] [WORKERS] [ROUNDS]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$source_dir/build-bench}" && pwd)
recipients=${2:-100000}
workers=${3:-64}
rounds=${4:-3}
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
# The program and every process below it (the web engine's), by pid.
tree() {
  local pid child
  for pid in "$@"; do
    [ -d "/proc/$pid" ] || continue
    echo "$pid"
    for child in $(pgrep -P "$pid" || true); do tree "$child"; done
  done
}
end_program() {
  [ -n "$program_pid" ] || return 0
  local pids
  pids=$(tree "$program_pid" | tr '\n' ' ')
  [ -n "$pids" ] && kill $pids 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}
cleanup() {
  end_program
  [ -n "$sink_pid" ] && kill "$sink_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

# smtp-sink as engine_bench starts it: given two CPUs or more, on the first alone, and the program on the others.
port=$(/usr/bin/python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
sink_user=()
[ "$(id -u)" -eq 0 ] && sink_user=(-u nobody)
read -r sink_cpu other_cpus < <(/usr/bin/python3 -c 'import os; print(*sorted(os.sched_getaffinity(0)))')
sink_on=()
all_cpus=$(/usr/bin/python3 -c 'import os; print(",".join(map(str, sorted(os.sched_getaffinity(0)))))')
if [ -n "$other_cpus" ]; then
  sink_on=(taskset -c "$sink_cpu")
fi
"${sink_on[@]}" /usr/sbin/smtp-sink "${sink_user[@]}" "127.0.0.1:$port" 1000 &
sink_pid=$!
[ -n "$other_cpus" ] && taskset -pc "${other_cpus// /,}" $$ >/dev/null

export XDG_DATA_HOME=$work/home WINEPREFIX=$build/wine-bench WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d"
start_virtual_display
"$source_dir/scripts/wine_prefix.sh" start "$WINEPREFIX" x11
data=$XDG_DATA_HOME/Drennickcom/Torvane
ticks=$(getconf CLK_TCK)
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# CPU ticks (user and system) of the processes named by pid; a process gone counts nothing.
cpu_ticks() {
  local pid total=0
  for pid in "$@"; do
    [ -n "$pid" ] && [ -r "/proc/$pid/stat" ] || continue
    total=$((total + $(sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')))
  done
  echo $total
}
# Resident KiB of the processes named by pid, together.
rss_kib() {
  local files=() pid
  for pid in "$@"; do [ -r "/proc/$pid/status" ] && files+=("/proc/$pid/status"); done
  [ ${#files[@]} -gt 0 ] || { echo 0; return; }
  awk '/^VmRSS:/ {s += $2} END {print s + 0}' "${files[@]}" 2>/dev/null || echo 0
}
per_message_us() { awk -v t="$1" -v hz="$ticks" -v n="$recipients" 'BEGIN {printf "%.0f", t / hz * 1e6 / n}'; }
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
# engine_bench's figures named (by its heading line) in its line for this job's recipients and workers, in the order
# asked; fails, saying what is missing, when the heading lacks a name, the line is not there or a figure is not a
# number.
engine_figures() {
  local file=$1
  shift
  awk -v n="$recipients" -v w="$workers" -v names="$*" '
    $1 == "delay" && !heading { for (i = 1; i <= NF; i++) column[$i] = i; heading = 1; next }
    heading && ("recipients" in column) && ("workers" in column) &&
      $column["recipients"] == n && $column["workers"] == w { line = $0 }
    END {
      if (!heading) { print "engine_bench printed no heading line" > "/dev/stderr"; exit 1 }
      count = split(names, wanted, " ")
      for (k = 1; k <= count; k++) {
        if (!(wanted[k] in column)) { print "engine_bench printed no figure named " wanted[k] > "/dev/stderr"; exit 1 }
      }
      if (line == "") { print "engine_bench printed no line for " n " recipients and " w " workers" > "/dev/stderr"; exit 1 }
      split(line, field, " ")
      out = ""
      for (k = 1; k <= count; k++) {
        value = field[column[wanted[k]]]
        if (value !~ /^[0-9.]+$/) { print "engine_bench gave " wanted[k] " as \"" value "\"" > "/dev/stderr"; exit 1 }
        out = out (k > 1 ? " " : "") value
      }
      print out
    }' "$file"
}
# The prefix's wineserver: its working folder is the server folder named after the prefix's device and inode.
server_folder=$(printf 'server-%x-%x' "$(stat -L -c %d "$WINEPREFIX")" "$(stat -L -c %i "$WINEPREFIX")")
wineserver_pid=
for pid in $(pgrep -x 'wineserver(64)?' || true); do
  [ "$(basename "$(readlink "/proc/$pid/cwd")")" = "$server_folder" ] && wineserver_pid=$pid
done

engine_rates=() engine_cpus=() engine_peaks=() rates=() program_cpus=() server_cpus=() web_cpus=() p99s=() maxes=()
growths=() starts=() peaks=()
echo "recipients $recipients, workers $workers, body $body bytes, $rounds rounds in turns"
for round in $(seq "$rounds"); do
  # The engine alone, on every CPU the benchmark may use: it sets the sink's apart itself.
  engine_code=0
  ENGINE_BENCH_DIR=$work taskset -c "$all_cpus" "$bin/engine_bench" "$recipients" -w "$workers" -b $body -r 1 \
    --engine-only >"$work/engine.out" 2>"$work/engine.err" || engine_code=$?
  if [ "$engine_code" -ne 0 ]; then
    cat "$work/engine.out" "$work/engine.err"
    echo "the engine benchmark failed (exit code $engine_code)"
    exit "$engine_code"
  fi
  figures=$(engine_figures "$work/engine.out" engine/s engine_us peak_KiB) || { cat "$work/engine.out"; exit 1; }
  read -r engine_rate engine_cpu engine_peak <<<"$figures"
  engine_rates+=("$engine_rate") engine_cpus+=("$engine_cpu") engine_peaks+=("$engine_peak")

  rm -rf "$XDG_DATA_HOME"
  mkdir -p "$data"
  job=$(wine "$bin/sending_data.exe.so" "$data" 127.0.0.1 "$port" "$recipients" "$workers" 1 $body </dev/null |
    tr -d '\r')
  job_file=$(printf '%s/jobs/%010d.job' "$data" "$job")
  [ -f "$job_file" ] || { echo "the data folder could not be prepared"; exit 1; }
  wine "$build/program/torvane.exe.so" </dev/null >"$work/program.log" 2>&1 &
  program_pid=$!
  window=$(wait_for_window '^Torvane 1\.1$' 60) || { echo "the main window did not appear"; exit 1; }
  sleep 3
  pids=$(tree "$program_pid" | tr '\n' ' ')
  start_kib=$(rss_kib $pids)
  peak_kib=$start_kib

  # The job is the first row, selected at start. Send, as a user clicks it.
  rm -f "$work/stop-probe"
  wine "$bin/window_probe.exe.so" answer "$title" 900 20 "$work/stop-probe" </dev/null >"$work/answers.out" 2>&1 &
  probe_pid=$!
  sleep 1
  program_cpu=$(cpu_ticks "$program_pid")
  server_cpu=$(cpu_ticks "$wineserver_pid")
  web_pids=$(tree "$program_pid" | grep -vx "$program_pid" | tr '\n' ' ' || true)
  web_cpu=$(cpu_ticks $web_pids)
  started=$(now_ms)
  xdotool mousemove --window "$window" 84 60 click 1
  polls=0
  until grep -q '^Status=3' "$job_file" 2>/dev/null; do
    sleep 0.05
    # The tree's size while it sends, its processes looked up again each second.
    [ $((++polls % 20)) -eq 0 ] && pids=$(tree "$program_pid" | tr '\n' ' ')
    kib=$(rss_kib $pids)
    [ "$kib" -gt "$peak_kib" ] && peak_kib=$kib
    [ $(($(now_ms) - started)) -lt 900000 ] || { echo "the job did not finish"; exit 1; }
  done
  finished=$(now_ms)
  program_cpu=$(($(cpu_ticks "$program_pid") - program_cpu))
  server_cpu=$(($(cpu_ticks "$wineserver_pid") - server_cpu))
  web_cpu=$(($(cpu_ticks $web_pids) - web_cpu))
  touch "$work/stop-probe"
  wait "$probe_pid" 2>/dev/null || true
  screenshot "$work/finished.png"
  end_program

  rate=$(awk -v n="$recipients" -v ms=$((finished - started)) 'BEGIN {printf "%.0f", n / (ms / 1000)}')
  answers= answer_max= answer_p99=
  read -r _ answers _ answer_max _ answer_p99 <"$work/answers.out" || true
  [ -n "$answer_p99" ] || { cat "$work/answers.out"; echo "the probe gave no answer times"; exit 1; }
  growth=$(awk -v p="$peak_kib" -v s="$start_kib" -v e="${engine_peaks[-1]}" 'BEGIN {printf "%.2f", (p - s) / e}')
  rates+=("$rate") program_cpus+=("$(per_message_us "$program_cpu")") server_cpus+=("$(per_message_us "$server_cpu")")
  web_cpus+=("$(per_message_us "$web_cpu")") p99s+=("$answer_p99") maxes+=("$answer_max") growths+=("$growth")
  starts+=("$start_kib") peaks+=("$peak_kib")
  echo "round $round: program $rate/s, engine alone ${engine_rates[-1]}/s; CPU per message: program" \
    "${program_cpus[-1]} us, wineserver ${server_cpus[-1]} us, web engine ${web_cpus[-1]} us, engine alone" \
    "${engine_cpus[-1]} us; answers $answers, max $answer_max ms, p99 $answer_p99 ms; process tree $start_kib KiB" \
    "at start, peak $peak_kib KiB, engine's peak ${engine_peaks[-1]} KiB, growth / engine's peak $growth;" \
    "load $(cut -d ' ' -f 1 /proc/loadavg)"
  # When the slow answers came, counted from a second before the Send click.
  grep '^slow at ' "$work/answers.out" | sed 's/^/  /' || true
done

m() { printf '%s\n' "$@" | median; }
rate=$(m "${rates[@]}") engine_rate=$(m "${engine_rates[@]}")
ratio=$(awk -v a="$rate" -v b="$engine_rate" 'BEGIN {printf "%.2f", a / b}')
growth=$(m "${growths[@]}")
worst_p99=$(printf '%s\n' "${p99s[@]}" | sort -g | tail -n 1)
worst_max=$(printf '%s\n' "${maxes[@]}" | sort -g | tail -n 1)
echo "medians of $rounds rounds:"
echo "rate: program $rate/s, engine alone $engine_rate/s, ratio $ratio (aim >= $min_ratio)"
echo "CPU per message: program $(m "${program_cpus[@]}") us, wineserver $(m "${server_cpus[@]}") us," \
  "web engine $(m "${web_cpus[@]}") us; engine alone $(m "${engine_cpus[@]}") us"
echo "answers to the probe: p99 per round ${p99s[*]} ms, worst max $worst_max ms (aim: every p99 <= $max_answer_ms ms)"
echo "peak memory of the process tree: $(m "${peaks[@]}") KiB (at start $(m "${starts[@]}") KiB), engine alone" \
  "$(m "${engine_peaks[@]}") KiB; growth while sending / engine's peak $growth (aim <= $max_memory)"
within=1
awk -v r="$ratio" -v m="$min_ratio" 'BEGIN {exit !(r >= m)}' || { echo "RATE AIM MISSED"; within=0; }
awk -v a="$worst_p99" -v m="$max_answer_ms" 'BEGIN {exit !(a <= m)}' || { echo "ANSWER AIM MISSED"; within=0; }
awk -v r="$growth" -v m="$max_memory" 'BEGIN {exit !(r <= m)}' || { echo "MEMORY AIM MISSED"; within=0; }
[ $within -eq 1 ] && echo "every aim met"
[ $within -eq 1 ]
