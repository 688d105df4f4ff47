# The steps the user scenarios of this folder share: waiting for what the program does and clicking on it. Sourced
# after scripts/program_display.sh.
#   wait_until SECONDS COMMAND...   runs COMMAND (its errors unshown) every tenth of a second until it succeeds; false
#                                   when it has not after SECONDS
#   window_gone PATTERN             true when no visible window's title matches PATTERN (a regex)
#   process_gone PID...             true when none of the processes runs any more
#   click_in_window PATTERN "X Y"   a left click at the point of the visible window whose title matches PATTERN
#                                   (waited for; a failure when it is gone), its frame included, then a short pause

wait_until() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do
    "$@" 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

process_gone() {
  local pid
  for pid in "$@"; do kill -0 "$pid" 2>/dev/null && return 1; done
  return 0
}

click_in_window() {
  local window
  window=$(wait_for_window "$1" 10) || fail "the window \"$1\" is gone"
  xdotool mousemove --window "$window" $2 click 1
  sleep 0.3
}
