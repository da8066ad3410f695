#!/usr/bin/env bash
# Starts the simulated controller system (the default installation) on a pseudo-terminal and the
# built program with that terminal as its port 1, from the build folder given (default build).
# The program keeps its settings in a folder of its own there, so a port stored by an earlier
# session elsewhere never sends it to another device. The simulator ends when the program ends;
# the program's exit status is this script's.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$(cd "${1:-build}" && pwd)
run_dir=$build_dir/run
mkdir -p "$run_dir/config"
sim_out="$run_dir/sim.out"
"$build_dir/bin/qylbus-sim" --profile sim/profiles/default.profile >"$sim_out" 2>&1 &
sim_pid=$!
trap 'kill "$sim_pid" 2>/dev/null || true; wait "$sim_pid" 2>/dev/null || true' EXIT

# The simulator prints its terminal's path first; give it up to ten seconds.
pty=""
for _ in $(seq 100); do
  pty=$(head -n 1 "$sim_out" 2>/dev/null || true)
  [[ -n "$pty" ]] && break
  kill -0 "$sim_pid" 2>/dev/null || break
  sleep 0.1
done
if [[ -z "$pty" || ! -e "$pty" ]]; then
  echo "start.sh: the simulator did not start:" >&2
  cat "$sim_out" >&2
  exit 1
fi

echo "Simulated controller system on $pty (port 1)."
QYLMSBUS_PORTS="$pty" XDG_CONFIG_HOME="$run_dir/config" QT_LOGGING_RULES="quorin.startup=true" \
  "$build_dir/bin/PellumarController"
