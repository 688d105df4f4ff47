#!/usr/bin/env bash
# A 100,000-recipient job with 64 workers to smtp-sink, sent with the toolbar's Send from the running program on a
# virtual display, in turns for ROUNDS rounds (default 3), each round with a fresh data folder and a fresh start of the
# program, beside one of:
# - the same job sent by the engine alone (engine_bench --engine-only). Prints each round and the medians: both rates
#   and their ratio, the CPU time per message of the program, its wineserver and its web engine beside the engine's,
#   how long the window took to answer a probe message all through the sending (max and 99th percentile), and the
#   peak memory of the program's whole process tree (the program and the web engine's processes) beside the engine
#   benchmark's, with the tree's size at start (before anything was sent) taken off: Wine and the web engine alone
#   take some 170 MB, which the engine never loads. Exit code 1 when an aim is missed: a median ratio of at least
#   0.9, every round's 99th percentile of answers within 100 ms, a median growth of the tree while sending of at most
#   1.2 times the engine's peak.
# - with --windows, the Windows build's program (PE, mingw-w64) sending the same job, each program in a Wine prefix of
#   its own (which goes first changes each round). Prints per program the medians of the rate, the CPU time per
#   message of the program and its wineserver, the peak memory of its process tree while sending and the 99th
#   percentile of its answers, and the ratios PE / winelib. Exit code 1 when the PE program's CPU time per message
#   (with its wineserver) is over 1.2 times the winelib program's, or a round's 99th percentile of either over 100 ms.
#   bench/gui/main_window_sending_bench.sh [--windows WINDOWS_BUILD] [BUILD_DIR] [RECIPIENTS] [WORKERS] [ROUNDS]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
windows=
if [ "${1:-}" = --windows ]; then
  windows=$(cd "$2" && pwd)
  shift 2
fi
build=$(cd "${1:-$source_dir/build-bench}" && pwd)
recipients=${2:-100000}
workers=${3:-64}
rounds=${4:-3}
body=1024
min_ratio=0.9
max_answer_ms=100
max_memory=1.2
max_pe_cpu=1.2
title='Torvane 1.1'
. "$source_dir/scripts/program_display.sh"
. "$source_dir/bench/gui/program_sides.sh"
bin=$build/bin

work=$(mktemp -d /tmp/torvane-sending-bench-XXXXXX)
sides_init "$build" "$windows" "$work"
sending_data=$(side_tool "$build" sending_data)
window_probe=$(side_tool "$build" window_probe)
sink_pid=
program_pid=
end_program() {
  [ -n "$program_pid" ] || return 0
  local pids
  pids=$(side_tree "$program_pid" | tr '\n' ' ')
  [ -n "$pids" ] && kill $pids 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  wait "$program_pid" 2>/dev/null || true
  program_pid=
}
cleanup() {
  end_program
  [ -n "$sink_pid" ] && kill "$sink_pid" 2>/dev/null || true
  sides_stop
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

start_virtual_display
sides_start_prefixes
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
per_message_us() { awk -v t="$1" -v hz="$ticks" -v n="$recipients" 'BEGIN {printf "%.0f", t / hz * 1e6 / n}'; }
median() { sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
m() { printf '%s\n' "$@" | median; }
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

# The engine alone, on every CPU the benchmark may use: it sets the sink's apart itself. Its figures in engine_rate,
# engine_cpu and engine_peak.
engine_round() {
  local code=0 figures
  ENGINE_BENCH_DIR=$work taskset -c "$all_cpus" "$bin/engine_bench" "$recipients" -w "$workers" -b $body -r 1 \
    --engine-only >"$work/engine.out" 2>"$work/engine.err" || code=$?
  if [ "$code" -ne 0 ]; then
    cat "$work/engine.out" "$work/engine.err"
    echo "the engine benchmark failed (exit code $code)"
    exit "$code"
  fi
  figures=$(engine_figures "$work/engine.out" engine/s engine_us peak_KiB) || { cat "$work/engine.out"; exit 1; }
  read -r engine_rate engine_cpu engine_peak <<<"$figures"
}

# One run of SIDE's program sending the job from a fresh data folder; its figures are added to the lists below, by
# side, each a word per round.
declare -A rates=() program_cpus=() server_cpus=() web_cpus=() p99s=() maxes=() starts=() peaks=()
program_round() {
  local side=$1 data job job_file window pids start_kib peak_kib kib probe_pid program_cpu server_cpu web_pids web_cpu
  local wineserver_pid started finished polls rate answers answer_max answer_p99
  data=$(side_data "$side")
  side_use "$side"
  rm -rf "$data" "$XDG_DATA_HOME"
  mkdir -p "$data"
  job=$(wine "$sending_data" "$data" 127.0.0.1 "$port" "$recipients" "$workers" 1 $body </dev/null | tr -d '\r')
  job_file=$(printf '%s/jobs/%010d.job' "$data" "$job")
  [ -f "$job_file" ] || { echo "the data folder could not be prepared"; exit 1; }
  if [ "$side" = pe ]; then
    # The maker is a winelib program and names the list's file by its Unix path; the PE program reads Windows paths.
    grep -rl '^TargetFile=/' "$data" | xargs -r sed -i 's|^TargetFile=\(/.*\)|TargetFile=Z:\1|; /^TargetFile=Z:/ y|/|\\|'
  fi
  side_start "$side" "$work/program.log"
  program_pid=$side_pid
  window=$(wait_for_window '^Torvane 1\.1$' 60) || { echo "the main window did not appear"; exit 1; }
  sleep 3
  pids=$(side_tree "$program_pid" | tr '\n' ' ')
  start_kib=$(side_rss_kib $pids)
  peak_kib=$start_kib

  # The job is the first row, selected at start. Send, as a user clicks it.
  rm -f "$work/stop-probe"
  wine "$window_probe" answer "$title" 900 20 "$work/stop-probe" </dev/null >"$work/answers.out" 2>&1 &
  probe_pid=$!
  sleep 1
  wineserver_pid=$(side_wineserver "$side") || exit 1
  program_cpu=$(cpu_ticks "$program_pid")
  server_cpu=$(cpu_ticks "$wineserver_pid")
  web_pids=$(side_tree "$program_pid" | grep -vx "$program_pid" | tr '\n' ' ' || true)
  web_cpu=$(cpu_ticks $web_pids)
  started=$(now_ms)
  xdotool mousemove --window "$window" 84 60 click 1
  polls=0
  until grep -q '^Status=3' "$job_file" 2>/dev/null; do
    sleep 0.05
    # The tree's size while it sends, its processes looked up again each second.
    [ $((++polls % 20)) -eq 0 ] && pids=$(side_tree "$program_pid" | tr '\n' ' ')
    kib=$(side_rss_kib $pids)
    [ "$kib" -gt "$peak_kib" ] && peak_kib=$kib
    [ $(($(now_ms) - started)) -lt 900000 ] || { echo "$side: the job did not finish"; exit 1; }
  done
  finished=$(now_ms)
  program_cpu=$(($(cpu_ticks "$program_pid") - program_cpu))
  server_cpu=$(($(cpu_ticks "$wineserver_pid") - server_cpu))
  web_cpu=$(($(cpu_ticks $web_pids) - web_cpu))
  touch "$work/stop-probe"
  wait "$probe_pid" 2>/dev/null || true
  screenshot "$work/finished-$side.png"
  end_program

  rate=$(awk -v n="$recipients" -v ms=$((finished - started)) 'BEGIN {printf "%.0f", n / (ms / 1000)}')
  answers= answer_max= answer_p99=
  read -r _ answers _ answer_max _ answer_p99 <"$work/answers.out" || true
  [ -n "$answer_p99" ] || { cat "$work/answers.out"; echo "$side: the probe gave no answer times"; exit 1; }
  rates[$side]+="$rate " program_cpus[$side]+="$(per_message_us "$program_cpu") "
  server_cpus[$side]+="$(per_message_us "$server_cpu") " web_cpus[$side]+="$(per_message_us "$web_cpu") "
  p99s[$side]+="$answer_p99 " maxes[$side]+="$answer_max " starts[$side]+="$start_kib " peaks[$side]+="$peak_kib "
  echo "round $round, $side: $rate/s; CPU per message: program $(per_message_us "$program_cpu") us, wineserver" \
    "$(per_message_us "$server_cpu") us, web engine $(per_message_us "$web_cpu") us; answers $answers, max" \
    "$answer_max ms, p99 $answer_p99 ms; process tree $start_kib KiB at start, peak $peak_kib KiB;" \
    "load $(cut -d ' ' -f 1 /proc/loadavg)"
  # When the slow answers came, counted from a second before the Send click.
  grep '^slow at ' "$work/answers.out" | sed 's/^/  /' || true
}

# The worst of a side's rounds' figures.
worst() { printf '%s\n' $1 | sort -g | tail -n 1; }

if [ -n "$windows" ]; then
  echo "recipients $recipients, workers $workers, body $body bytes, $rounds rounds, winelib and PE programs in turns"
  for round in $(seq "$rounds"); do
    for side in $(order_of_round "$round" "${sides[@]}"); do program_round "$side"; done
  done
  declare -A cpu=()
  echo "medians of $rounds rounds (load $(cut -d ' ' -f 1-3 /proc/loadavg)):"
  for side in "${sides[@]}"; do
    # Each round's program and wineserver together, then their median.
    cpu[$side]=$(m $(paste <(printf '%s\n' ${program_cpus[$side]}) <(printf '%s\n' ${server_cpus[$side]}) |
      awk '{print $1 + $2}'))
    echo "$side: $(m ${rates[$side]})/s; CPU per message $(m ${program_cpus[$side]}) us + wineserver" \
      "$(m ${server_cpus[$side]}) us (together ${cpu[$side]} us), web engine $(m ${web_cpus[$side]}) us; peak" \
      "memory of the process tree while sending $(m ${peaks[$side]}) KiB (at start $(m ${starts[$side]}) KiB);" \
      "answers p99 per round ${p99s[$side]% } ms, worst max $(worst "${maxes[$side]}") ms"
  done
  awk -v pr="$(m ${rates[pe]})" -v wr="$(m ${rates[winelib]})" -v pc="${cpu[pe]}" -v wc="${cpu[winelib]}" \
    -v pm="$(m ${peaks[pe]})" -v wm="$(m ${peaks[winelib]})" -v pp="$(m ${p99s[pe]})" -v wp="$(m ${p99s[winelib]})" \
    'BEGIN { printf "pe / winelib: rate %.2f, CPU per message %.2f, peak memory %.2f, answers p99 %.2f\n",
             pr / wr, pc / wc, pm / wm, pp / wp }'
  within=1
  awk -v p="${cpu[pe]}" -v w="${cpu[winelib]}" -v l="$max_pe_cpu" 'BEGIN {exit !(p <= l * w)}' ||
    { echo "CPU LIMIT MISSED: the PE program's CPU time per message over $max_pe_cpu times the winelib program's"; within=0; }
  for side in "${sides[@]}"; do
    awk -v a="$(worst "${p99s[$side]}")" -v l="$max_answer_ms" 'BEGIN {exit !(a <= l)}' ||
      { echo "ANSWER LIMIT MISSED: $side's p99 over $max_answer_ms ms in a round"; within=0; }
  done
  [ $within -eq 1 ] && echo "every limit met (PE CPU per message <= $max_pe_cpu x winelib's, each p99 <= $max_answer_ms ms)"
  [ $within -eq 1 ]
  exit
fi

engine_rates=() engine_cpus=() engine_peaks=() growths=()
echo "recipients $recipients, workers $workers, body $body bytes, $rounds rounds in turns"
for round in $(seq "$rounds"); do
  engine_round
  engine_rates+=("$engine_rate") engine_cpus+=("$engine_cpu") engine_peaks+=("$engine_peak")
  program_round winelib
  start_kib=$(echo ${starts[winelib]} | awk '{print $NF}') peak_kib=$(echo ${peaks[winelib]} | awk '{print $NF}')
  growth=$(awk -v p="$peak_kib" -v s="$start_kib" -v e="$engine_peak" 'BEGIN {printf "%.2f", (p - s) / e}')
  growths+=("$growth")
  echo "  engine alone $engine_rate/s, $engine_cpu us per message, peak $engine_peak KiB; growth / engine's peak $growth"
done

rate=$(m ${rates[winelib]}) engine_rate=$(m "${engine_rates[@]}")
ratio=$(awk -v a="$rate" -v b="$engine_rate" 'BEGIN {printf "%.2f", a / b}')
growth=$(m "${growths[@]}")
worst_p99=$(worst "${p99s[winelib]}")
echo "medians of $rounds rounds:"
echo "rate: program $rate/s, engine alone $engine_rate/s, ratio $ratio (aim >= $min_ratio)"
echo "CPU per message: program $(m ${program_cpus[winelib]}) us, wineserver $(m ${server_cpus[winelib]}) us," \
  "web engine $(m ${web_cpus[winelib]}) us; engine alone $(m "${engine_cpus[@]}") us"
echo "answers to the probe: p99 per round ${p99s[winelib]% } ms, worst max $(worst "${maxes[winelib]}") ms" \
  "(aim: every p99 <= $max_answer_ms ms)"
echo "peak memory of the process tree: $(m ${peaks[winelib]}) KiB (at start $(m ${starts[winelib]}) KiB), engine" \
  "alone $(m "${engine_peaks[@]}") KiB; growth while sending / engine's peak $growth (aim <= $max_memory)"
within=1
awk -v r="$ratio" -v m="$min_ratio" 'BEGIN {exit !(r >= m)}' || { echo "RATE AIM MISSED"; within=0; }
awk -v a="$worst_p99" -v m="$max_answer_ms" 'BEGIN {exit !(a <= m)}' || { echo "ANSWER AIM MISSED"; within=0; }
awk -v r="$growth" -v m="$max_memory" 'BEGIN {exit !(r <= m)}' || { echo "MEMORY AIM MISSED"; within=0; }
[ $within -eq 1 ] && echo "every aim met"
[ $within -eq 1 ]
