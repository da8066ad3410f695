# Sourced by the tests that drive a started program with real input: a virtual X display of the
# test's own with a window manager on it, bounded waits and the failure report. The caller sets
# `work` to a temporary folder first, sends the program's output to "$work/out" and calls
# stop_virtual_display from its clean-up. A script that notes its steps in "$work/steps" has them
# shown with a failure.

xvfb_pid=""
window_manager_pid=""

# Waits up to $1 seconds for the command to succeed.
wait_for() {
  local seconds=$1
  shift
  timeout "$seconds" bash -c "until $*; do sleep 0.1; done"
}

# Ends the test as failed, with the program's output.
fail() {
  echo "FAILED: $*" >&2
  echo "--- program output:" >&2
  cat "$work/out" >&2 || true
  if [[ -s "$work/steps" ]]; then
    echo "--- the script's steps:" >&2
    cat "$work/steps" >&2
  fi
  exit 1
}

# Starts openbox on $DISPLAY and waits until it owns the screen; fails when it does not come up.
start_window_manager() {
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  window_manager_pid=$!
  # The window manager owns the screen's selection once it runs; one that ended will not.
  local deadline=$((SECONDS + 90))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    kill -0 "$window_manager_pid" 2>/dev/null && ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# Starts Xvfb and openbox and exports DISPLAY; fails when either does not come up, with its log.
start_virtual_display() {
  Xvfb -displayfd 3 -screen 0 "${1:-1280x1024x24}" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  wait_for 90 "[[ -s '$work/display' ]]" || { cat "$work/xvfb.log" >&2; return 1; }
  export DISPLAY=":$(cat "$work/display")"
  unset WAYLAND_DISPLAY
  # The server names its display before it takes connections on a loaded machine.
  wait_for 90 "xdpyinfo >/dev/null 2>&1" || { echo "Xvfb takes no connections" >&2; cat "$work/xvfb.log" >&2; return 1; }
  # A window manager that could not open the display all the same gets a second start.
  start_window_manager && return 0
  kill "$window_manager_pid" 2>/dev/null || true
  cp "$work/openbox.log" "$work/openbox.first.log"
  start_window_manager || { cat "$work/openbox.first.log" "$work/openbox.log" >&2; return 1; }
}

stop_virtual_display() {
  [[ -n "$window_manager_pid" ]] && kill "$window_manager_pid" 2>/dev/null || true
  [[ -n "$xvfb_pid" ]] && kill "$xvfb_pid" 2>/dev/null || true
}
