# Running the program on a display: sourced by scripts/run.sh and the user-level tests.
#   start_virtual_display        starts Xvfb on a free display number and exports DISPLAY
#   stop_virtual_display
#   wait_for_window NAME SECONDS  prints the X window id of the first visible window named NAME (a regex)
#   screenshot FILE               saves the whole screen as a PNG

start_virtual_display() {
  local fd_file
  # A server that could not take a display number ends at once, and another try picks again; on a loaded machine one
  # may take many seconds to start.
  for _ in 1 2 3; do
    fd_file=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1280x900x24 -nolisten tcp 3>"$fd_file" >/dev/null 2>&1 &
    TORVANE_XVFB_PID=$!
    for _ in $(seq 600); do
      [ -s "$fd_file" ] && break
      virtual_display_alive "$TORVANE_XVFB_PID" || break
      sleep 0.1
    done
    if [ -s "$fd_file" ]; then
      export DISPLAY=":$(cat "$fd_file")"
      rm -f "$fd_file"
      return 0
    fi
    rm -f "$fd_file"
    stop_virtual_display
  done
  echo "FAILED: no virtual display could be started" >&2
  return 1
}

# Waits until the server has ended: the next test's server may take its display number only then.
stop_virtual_display() {
  local pid=${TORVANE_XVFB_PID:-}
  [ -n "$pid" ] || return 0
  TORVANE_XVFB_PID=
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 100); do
    virtual_display_alive "$pid" || break
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

# True while the server runs; one that ended but is not yet waited for does not count.
virtual_display_alive() {
  local state
  state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
  [[ $state != Z* ]]
}

wait_for_window() {
  local name=$1 seconds=$2 window=
  for _ in $(seq $((seconds * 10))); do
    window=$(xdotool search --onlyvisible --name "$name" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && { echo "$window"; return 0; }
    sleep 0.1
  done
  return 1
}

screenshot() {
  mkdir -p "$(dirname "$1")"
  import -window root "$1"
}

# Opens the first menu of the window named NAME. The window is looked up again for each try: Wine may replace a
# window's X window while it settles.
open_first_menu() {
  local name=$1 window
  for _ in $(seq 5); do
    window=$(wait_for_window "$name" 30) || return 1
    if xdotool mousemove --window "$window" 30 33 click 1 2>/dev/null; then
      sleep 0.5
      return 0
    fi
    sleep 0.5
  done
  return 1
}

# Answers the exit prompt ("Close") with its Exit button, as a user would.
confirm_exit() {
  local prompt
  prompt=$(wait_for_window '^Close$' 30) || return 1
  sleep 0.3
  xdotool windowactivate --sync "$prompt" 2>/dev/null || true
  xdotool key alt+x
}

# Leaves the program through Mailing > Exit and the exit prompt, as a user would.
choose_exit() {
  open_first_menu "$1" || return 1
  xdotool key Up Return
  confirm_exit
}

# Presses Return in whatever has the focus until the process ends (a message box); false when it does not end.
answer_until_gone() {
  local pid=$1
  for _ in $(seq 20); do
    kill -0 "$pid" 2>/dev/null || return 0
    xdotool key Return 2>/dev/null || true
    sleep 0.5
  done
  ! kill -0 "$pid" 2>/dev/null
}

# Starts a virtual display and the Wine prefix PREFIX on it for the test programs of SOURCE_DIR (the environment
# exported); both stop when the calling script exits.
start_display_prefix() {
  TORVANE_DISPLAY_PREFIX=$1 TORVANE_DISPLAY_SOURCE=$2
  trap 'WINEPREFIX=$TORVANE_DISPLAY_PREFIX "$TORVANE_DISPLAY_SOURCE/scripts/wine_prefix.sh" stop "$TORVANE_DISPLAY_PREFIX"
        stop_virtual_display' EXIT
  start_virtual_display
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe=d" LC_ALL=C.UTF-8
  export TORVANE_SOURCE_DIR=$2
  "$2/scripts/wine_prefix.sh" start "$1" x11
}
