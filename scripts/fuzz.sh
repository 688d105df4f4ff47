#!/usr/bin/env bash
# Builds the fuzz targets with clang (build-fuzz/) and runs each for the given number of seconds (default 30).
#   scripts/fuzz.sh [seconds]
# Each target <name>_fuzz starts from the seeds in fuzz/corpus/<name>/ (when there are any); new inputs it finds go
# to build-fuzz/corpus/<name>/; an input that fails (crash, leak, sanitizer report, or 10 s on one input) is kept in build-fuzz/artifacts/<name>/ and the script ends
# with an error.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
targets=(mime_parser quoted_printable base64 encoded_word text_file pop3_reply smtp_reply decode_header html_drawer)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DTORVANE_FUZZ=ON -DTORVANE_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/%/_fuzz}" >/dev/null

# One target per core at a time: the run takes about `seconds`, not `seconds` times the number of targets.
run_target() {
  local t=$1 corpus="build-fuzz/corpus/$1" artifacts="build-fuzz/artifacts/$1"
  mkdir -p "$corpus"
  rm -rf "$artifacts" && mkdir -p "$artifacts"
  local seeds=()
  [ -d "fuzz/corpus/$t" ] && seeds=("fuzz/corpus/$t")
  "build-fuzz/bin/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/" \
    "$corpus" "${seeds[@]}" >"build-fuzz/$t.log" 2>&1 || true
}
jobs_max=$(nproc)
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs_max" ]; do wait -n || true; done
  run_target "$t" &
done
wait

failed=0
for t in "${targets[@]}"; do
  echo "== $t ($seconds s)"
  grep -E '^stat::number_of_executed_units|^SUMMARY' "build-fuzz/$t.log" || true
  artifacts="build-fuzz/artifacts/$t"
  if [ -n "$(ls -A "$artifacts")" ]; then
    echo "${t}_fuzz found failing input: $(ls "$artifacts") (log: build-fuzz/$t.log)"
    failed=1
  fi
done
exit $failed
