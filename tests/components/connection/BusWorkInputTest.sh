#!/usr/bin/env bash
# Input made while bus work runs, with real input on a virtual X display with a window manager
# (BusWorkInputWindow.cpp is the window). During a data call the user waits for, a click, typed
# text, Ctrl+Q and the window's close request reach the program and are dropped: nothing of them
# arrives after the call, also not at the next mouse move, and the window stays open. A modal
# dialog opened during a call takes its input. During a call nobody waits for (the refresh's) the
# input is held back and arrives whole, in order, as soon as the call ends. After the work the same
# input arrives, which shows the display works.
# Arguments: the source folder and the window program. Every wait is bounded; the call lasts
# until this script ends it, so nothing depends on how fast the program runs.
set -euo pipefail
source_dir=$1
program=$2
work=$(mktemp -d)
program_pid=""
source "$source_dir/tests/support/VirtualDisplay.sh"
cleanup() {
  exec 4>&- || true
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

said() { grep -qxF "$1" "$work/out"; }
wait_said() { wait_for "${2:-30}" "grep -qxF '$1' '$work/out'"; }
times_said() { grep -cxF "$1" "$work/out" || true; }
# Moves the pointer to a control of the window, by the position the program gave.
point_at() { xdotool mousemove --window "$window" $(awk -v name="$1" '$1 == "at" && $2 == name { print $3, $4 }' "$work/out"); }
focus() { timeout 30 xdotool windowfocus --sync "$1" || fail "the window $1 took no focus"; }

start_virtual_display || fail "no virtual display with a window manager"

# The program's standard input: the script ends each call and asks for the dialog through it.
mkfifo "$work/control"
exec 4<>"$work/control"
timeout 300 "$program" <"$work/control" 4>&- >"$work/out" 2>&1 &
program_pid=$!
wait_said ready 60 || fail "the window did not show"
window=$(timeout 30 xdotool search --sync --onlyvisible --name "^Bus work input$" | head -n 1)
[[ -n "$window" ]] || fail "the window is not on the display"
focus "$window"

# A call with the user's input made during it. Each input is made once the previous one reached
# the program; what does not reach it during the call was held back.
point_at read
xdotool click 1
wait_said "call 1 started" || fail "the click on Read started no call"
held=()
during() { wait_said "input $1 during" 20 || held+=("$1"); }
point_at other
xdotool click 1
during "MouseButtonRelease"
xdotool type xyz
during "KeyRelease Z"
xdotool key ctrl+q
during "KeyRelease Q"
xdotool key alt+F4  # the window manager asks the window to close
during "Close"
echo end >&4
wait_said "call 1 ended true" || fail "the first call did not end"
moves=$(times_said "input MouseMove after")
point_at edit
wait_for 30 "[[ \$(grep -cxF 'input MouseMove after' '$work/out') -gt $moves ]]" ||
  fail "the mouse move after the call did not arrive"
! grep -q "^edited " "$work/out" || fail "typed text arrived after the call"
for arrived in clicked shortcut "close request"; do
  ! said "$arrived" || fail "input made during the call arrived after it: $arrived"
done
[[ ${#held[@]} -eq 0 ]] || fail "input held back during the call: ${held[*]}"
kill -0 "$program_pid" 2>/dev/null || fail "the program ended"

# A modal dialog opened during a call takes its input.
point_at read
xdotool click 1
wait_said "call 2 started" || fail "the second click on Read started no call"
echo dialog >&4
dialog=$(timeout 30 xdotool search --sync --onlyvisible --name "^Bus work dialog$" | head -n 1)
[[ -n "$dialog" ]] || fail "the dialog did not show"
focus "$dialog"
xdotool type abc
xdotool key Return
wait_said "dialog accepted abc" || fail "the dialog opened during the call did not take its input"
echo end >&4
wait_said "call 2 ended true" || fail "the second call did not end"

# A call nobody waits for: the input made during it waits and arrives, in order, once the call
# ends, with no further input to wake the program.
focus "$window"
point_at poll
xdotool click 1
wait_said "call 3 started" || fail "the click on Poll started no call"
point_at other
xdotool click 1
xdotool type hold
# The window system hands events over in order: once the resize made after the input reached the
# program, the input did too.
xdotool windowsize "$window" 520 80
wait_said "resized 520 during" || fail "the resize during the call did not arrive"
! grep -q "^clicked$\|^edited " "$work/out" || fail "input made during the call was acted on during it"
echo end >&4
wait_said "call 3 ended true" || fail "the third call did not end"
wait_said "edited hold" || fail "input held back during the call did not arrive once it ended"
[[ $(grep -n -m1 -xF clicked "$work/out" | cut -d: -f1) -lt $(grep -n -m1 -xF "edited h" "$work/out" | cut -d: -f1) ]] ||
  fail "input held back during the call arrived out of order"
xdotool windowsize "$window" 480 80
wait_said "resized 480 after" || fail "the window did not take its size back"

# After the work the same input arrives.
point_at other
xdotool click 1
wait_for 30 "[[ \$(grep -cxF clicked '$work/out') -eq 2 ]]" || fail "a click after the work did not arrive"
xdotool type xyz
wait_said "edited holdxyz" || fail "text typed after the work did not arrive"
xdotool key ctrl+q
wait_said shortcut || fail "Ctrl+Q after the work did not arrive"
xdotool key alt+F4
wait_said "close request" || fail "the close request after the work did not arrive"
status=0
wait "$program_pid" || status=$?
program_pid=""
[[ $status -eq 0 ]] || fail "the program ended with status $status"
