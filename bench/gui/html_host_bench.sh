#!/usr/bin/env bash
# Opening a 200 KB HTML body for editing in the HTML host (new editor, load, design mode, HTML read back) beside the
# web engine's own load of the same file in a bare GTK window, on one virtual display. The two take turns for ROUNDS
# rounds (which goes first changes each round); in each, each side's program opens the page 3 times and gives its
# median. The medians of the rounds are compared with the limit (exit code 1 when over it, or when a side fails).
#   bench/gui/html_host_bench.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$source_dir/build-bench}" && pwd)
rounds=${2:-5}
loads=3
limit=1.5
. "$source_dir/scripts/program_display.sh"

work=$(mktemp -d /tmp/torvane-html-bench-XXXXXX)
export WINEPREFIX=$build/wine-bench WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d"
start_virtual_display
trap 'wineserver -k 2>/dev/null || true; stop_virtual_display; rm -rf "$work"' EXIT
"$source_dir/scripts/wine_prefix.sh" start "$WINEPREFIX" x11

page=$work/body.htm
/usr/bin/python3 -c '
import sys
line = "<p>Dear <b>reader</b>, a line of the message with <a href=\"http://example.org/\">a link</a> and <i>more</i>.</p>\n"
body = line * (204800 // len(line) + 1)
open(sys.argv[1], "w").write("<html><head><meta charset=\"utf-8\"></head><body>\n" + body + "</body></html>\n")
' "$page"

# Each side gets a time-out; a side that fails, or prints no time, fails the benchmark rather than passing it.
seconds=$((loads * 60 + 60))
positive() { awk -v v="$1" 'BEGIN {exit !(v ~ /^[0-9]+(\.[0-9]+)?$/ && v > 0)}'; }
bare_side() {
  local figure
  figure=$(timeout "$seconds" "$build/bin/html_bare_load" "$page" "$loads" 2>"$work/bare.err") || figure=
  positive "$figure" || { tail -n 5 "$work/bare.err"; echo "the bare engine load gave no time (\"$figure\")"; exit 1; }
  bares+=("$figure")
}
host_side() {
  local figure
  figure=$(timeout "$seconds" wine "$build/bin/html_host_bench.exe.so" "$page" "$loads" 2>"$work/host.err" |
    tr -d '\r') || figure=
  positive "$figure" || { tail -n 5 "$work/host.err"; echo "the HTML host gave no time (\"$figure\")"; exit 1; }
  hosts+=("$figure")
}
bares=() hosts=()
for round in $(seq "$rounds"); do
  if [ $((round % 2)) -eq 1 ]; then bare_side; host_side; else host_side; bare_side; fi
  echo "round $round: bare engine load ${bares[-1]} ms, host open for editing ${hosts[-1]} ms"
done
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }
bare=$(median "${bares[@]}")
host=$(median "${hosts[@]}")
awk -v h="$host" -v b="$bare" -v l="$limit" -v n="$rounds" 'BEGIN {
  r = h / b
  printf "medians of %d rounds in turns: bare engine load %s ms, host open for editing %s ms, ratio %.2f (limit %s): %s\n",
         n, b, h, r, l, (r <= l ? "within" : "OVER the limit")
  exit r <= l ? 0 : 1
}'
