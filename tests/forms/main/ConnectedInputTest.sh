#!/usr/bin/env bash
# The user's input while the program is connected at the line's real speed: the program
# (ConnectedInputWindow.cpp) on a virtual X display with a window manager, connected to the
# simulated default installation paced at 9600 baud, the refresh working the bus all along. With
# real keys and clicks: a question answered with one Return closes, 20 times; one answered with
# one click closes, 20 times; every click on a check box toggles it; a long name typed at 150 ms a
# key into File > Save as is saved under exactly that name. Nothing of it waits for more input.
# Arguments: the source folder, the build folder and the program. Every wait is bounded.
set -euo pipefail
source_dir=$1
build_dir=$(cd "$2" && pwd)
program=$3
work=$(mktemp -d)
sim_pid=""
program_pid=""
source "$source_dir/tests/support/VirtualDisplay.sh"
cleanup() {
  exec 4>&- || true
  [[ -n "$program_pid" ]] && kill "$program_pid" 2>/dev/null || true
  [[ -n "$sim_pid" ]] && kill "$sim_pid" 2>/dev/null || true
  stop_virtual_display
  rm -rf "$work"
}
trap cleanup EXIT

said_count() { grep -cxF "$1" "$work/out" || true; }
# Waits until the line has been said more than $2 times.
wait_said_more() { wait_for "${3:-60}" "[[ \$(grep -cxF '$1' '$work/out') -gt $2 ]]"; }
# Asks the program a question ("at NAME", "focus", "busy") and puts its answer in $reply.
asked=0
reply=""
ask() {
  echo "$1" >&4
  asked=$((asked + 1))
  wait_for 60 "grep -q '^answer $asked ' '$work/out'" || fail "the program did not answer: $1"
  reply=$(grep "^answer $asked " "$work/out" | cut -d' ' -f3-)
}
# Moves the pointer to a control once it shows, and the busy cursor does not: the input made while
# the user waits for an operation is dropped, as the user would expect.
wait_idle() {
  local deadline=$((SECONDS + ${1:-60}))
  until ask busy && [[ "$reply" == no ]]; do ((SECONDS < deadline)) || fail "the program stayed busy"; done
}
point_at() {
  local deadline=$((SECONDS + 60))
  until wait_idle && ask "at $1" && [[ "$reply" != none ]]; do
    ((SECONDS < deadline)) || fail "$1 is not on the screen, or the program stayed busy"
  done
  xdotool mousemove $reply
  step "pointer on $1 at $reply"
}
click_on() { point_at "$1"; xdotool click 1; }
step() { echo "$(date +%T.%N | cut -c1-12) $*" >>"$work/steps"; }
# Waits until the control of that name has the keyboard.
wait_focus() {
  local deadline=$((SECONDS + 60))
  until ask focus && [[ "$reply" == "$1" ]]; do ((SECONDS < deadline)) || fail "$1 did not take the keyboard"; done
}

start_virtual_display || fail "no virtual display with a window manager"

# The program in a folder of its own, beside the libraries it loads, with settings of its own.
mkdir -p "$work/bin" "$work/config" "$work/saved"
cp "$program" "$work/bin/"
ln -s "$build_dir/bin/libQylMsBus.so" "$build_dir/bin/KivLanguages.dll" "$work/bin/"
"$build_dir/bin/qylbus-sim" --paced --profile "$source_dir/sim/profiles/default.profile" >"$work/sim.out" 2>&1 &
sim_pid=$!
wait_for 30 "[[ -s '$work/sim.out' ]]" || fail "the simulator did not start"
pty=$(head -n 1 "$work/sim.out")
[[ -e "$pty" ]] || fail "the simulator gave no terminal: $pty"

mkfifo "$work/control"
exec 4<>"$work/control"
QYLMSBUS_PORTS="$pty" XDG_CONFIG_HOME="$work/config" QT_LOGGING_RULES="quorin.startup=true" \
  timeout 900 "$work/bin/$(basename "$program")" <"$work/control" 4>&- >"$work/out" 2>&1 &
program_pid=$!
wait_for 90 "grep -q 'quorin.startup: usable' '$work/out'" || fail "the window did not become usable"
window=$(timeout 30 xdotool search --sync --onlyvisible --name "Pellumar Quorin" | head -n 1)
timeout 30 xdotool windowfocus --sync "$window" || fail "the window took no focus"
xdotool key ctrl+c
wait_for 300 "grep -q 'quorin.startup: connected' '$work/out'" || fail "Ctrl+C did not connect"

# Questions, answered while the refresh runs: each closes at the one Return or click.
click_on ActionImpostazioni
for answer in Return click; do
  for round in $(seq 20); do
    shown=$(said_count "dialog shown QMessageBox")
    hidden=$(said_count "dialog hidden QMessageBox")
    click_on ButtonSbloccoTastiera
    wait_said_more "dialog shown QMessageBox" "$shown" || fail "click $round on the unlock button asked nothing"
    step "question $round asked, to be answered with $answer"
    if [[ $answer == Return ]]; then
      xdotool key Return
    else
      click_on No
    fi
    wait_said_more "dialog hidden QMessageBox" "$hidden" 30 ||
      fail "the question stayed open after one $answer (round $round)"
  done
done

# Every click on a check box toggles it.
click_on ActionSMS
echo "watch CheckAllarmePhSMS" >&4
wait_for 30 "grep -qxF 'watching CheckAllarmePhSMS' '$work/out'" || fail "the SMS page has no pH alarm box"
for click in $(seq 21); do
  click_on CheckAllarmePhSMS
  wait_for 30 "[[ \$(grep -c '^toggled CheckAllarmePhSMS ' '$work/out') -ge $click ]]" ||
    fail "click $click on the check box did not toggle it"
done

# File > Save as, the folder and a long name typed at 150 ms a key.
name="abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ.vzd"
shown=$(said_count "dialog shown QMessageBox")
click_on MenuFile
click_on ActionSalvaConNome
wait_said_more "dialog shown QFileDialog" 0 || fail "Save as showed no file dialog"
wait_focus fileNameEdit
xdotool type --delay 150 "$work/saved/$name"
xdotool key Return
wait_for 300 "[[ -s '$work/saved/$name' ]]" || { ls -la "$work/saved" >&2; fail "nothing was saved as $name"; }
[[ $(ls "$work/saved" | wc -l) -eq 1 ]] || { ls -la "$work/saved" >&2; fail "the save made other files"; }

# The save says it is done: Return closes that box too.
wait_said_more "dialog shown QMessageBox" "$shown" 120 || fail "the save said nothing"
hidden=$(said_count "dialog hidden QMessageBox")
xdotool key Return
wait_said_more "dialog hidden QMessageBox" "$hidden" 30 || fail "the save's box stayed open after one Return"

# Ctrl+Q and Return on the question close the program.
wait_idle
shown=$(said_count "dialog shown QMessageBox")
xdotool key ctrl+q
wait_said_more "dialog shown QMessageBox" "$shown" || fail "Ctrl+Q asked nothing"
xdotool key Return
status=0
wait "$program_pid" || status=$?
program_pid=""
[[ $status -eq 0 ]] || fail "the program ended with status $status"
