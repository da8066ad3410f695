#!/usr/bin/env bash
# The built program as scripts/start.sh starts it, on a virtual X display of its own with a window
# manager: the window shows, Ctrl+C connects it to the simulated default installation, Ctrl+Q and
# Enter on the question close it while connected, and the program and the script end with status 0.
# Arguments: the source folder and the build folder. Every wait is bounded.
set -euo pipefail
source_dir=$1
build_dir=$(cd "$2" && pwd)
work=$(mktemp -d)
start_pid=""
source "$source_dir/tests/support/VirtualDisplay.sh"
cleanup() {
  [[ -n "$start_pid" ]] && kill -- "-$start_pid" 2>/dev/null || true
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

start_virtual_display || fail "no virtual display with a window manager"

# A build folder of the test's own, so the settings and folders beside the program start empty.
mkdir -p "$work/build"
ln -s "$build_dir/bin" "$work/build/bin"
# In a process group of its own, which the clean-up ends whole; ended after 300 seconds at most.
setsid timeout 300 bash "$source_dir/scripts/start.sh" "$work/build" >"$work/out" 2>&1 &
start_pid=$!

wait_for 60 "grep -q 'quorin.startup: usable' '$work/out'" || fail "the window did not become usable"
window=$(xdotool search --sync --onlyvisible --name "Pellumar Quorin" | head -n 1)
xdotool windowfocus --sync "$window"
xdotool key ctrl+c
wait_for 120 "grep -q 'quorin.startup: connected' '$work/out'" || fail "Ctrl+C did not connect"

xdotool key ctrl+q
wait_for 30 "[[ \$(xdotool search --onlyvisible --name 'Pellumar Quorin' | wc -l) -ge 2 ]]" ||
  fail "closing while connected asked nothing"
question=$(xdotool search --onlyvisible --name "Pellumar Quorin" | grep -vx "$window" | head -n 1)
xdotool windowfocus --sync "$question"
xdotool key Return

status=0
wait "$start_pid" || status=$?
start_pid=""
[[ $status -eq 0 ]] || fail "the program and the script ended with status $status"
