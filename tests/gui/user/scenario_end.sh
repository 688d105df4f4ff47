# The end of a user scenario, alike in every script of this folder: what a failure shows and what is cleaned up.
# Sourced after scripts/program_display.sh.
#   scenario_begin NAME PREFIX SHOTS SOURCE_DIR
#       makes the work folder $work (/tmp/torvane-NAME-XXXXXX) and, at exit, kills the processes still named by the
#       variables given to scenario_processes, stops the Wine prefix and the display and removes $work; a failure's
#       screenshot is SHOTS/NAME-failure.png
#   scenario_processes VARIABLE...   variables (or arrays) holding ids of processes the script started; an empty one
#                                    is skipped, so a script clears it once its process has ended
#   scenario_logs PATTERN...         files (patterns expanded when it fails) whose last lines a failure shows
#   fail MESSAGE...                  says what failed (with the script's scenario_failure_note, when it defines one),
#                                    shows the logs, photographs the screen, runs the script's scenario_failure_keep
#                                    (when it defines one) to keep more, and ends the script with code 1

scenario_begin() {
  scenario_name=$1 scenario_prefix=$2 scenario_shots=$3 scenario_source=$4
  scenario_process_variables=() scenario_log_patterns=()
  work=$(mktemp -d "/tmp/torvane-$scenario_name-XXXXXX")
  trap scenario_cleanup EXIT
}

scenario_processes() { scenario_process_variables+=("$@"); }
scenario_logs() { scenario_log_patterns+=("$@"); }

fail() {
  local note= pattern file
  declare -F scenario_failure_note >/dev/null && note=" ($(scenario_failure_note))"
  echo "FAILED$note: $*" >&2
  for pattern in "${scenario_log_patterns[@]}"; do
    for file in $pattern; do
      [ -f "$file" ] || continue
      echo "--- the end of $file" >&2
      tail -n 40 "$file" >&2 || true
    done
  done
  screenshot "$scenario_shots/$scenario_name-failure.png" || true
  if declare -F scenario_failure_keep >/dev/null; then scenario_failure_keep || true; fi
  exit 1
}

scenario_cleanup() {
  local variable pid
  for variable in "${scenario_process_variables[@]}"; do
    local -n pids=$variable
    for pid in "${pids[@]}"; do
      [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
    done
    unset -n pids
  done
  WINEPREFIX=$scenario_prefix "$scenario_source/scripts/wine_prefix.sh" stop "$scenario_prefix"
  stop_virtual_display
  rm -rf "$work"
}
