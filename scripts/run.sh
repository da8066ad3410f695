#!/usr/bin/env bash
# Installs what is needed, builds everything, starts the simulated controller system (the default
# installation) on a pseudo-terminal and the program with that terminal as its port 1. The
# program keeps its settings in a folder of its own under build/, so a port stored by an earlier
# session elsewhere never sends it to another device. The simulator ends when the program ends.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session." >&2
  exit 1
fi

bash scripts/setup.sh
bash scripts/build.sh

run_dir=build/run
mkdir -p "$run_dir/config"
sim_out="$run_dir/sim.out"
build/bin/qylbus-sim --profile sim/profiles/default.profile >"$sim_out" 2>&1 &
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
  echo "run.sh: the simulator did not start:" >&2
  cat "$sim_out" >&2
  exit 1
fi

echo "Simulated controller system on $pty (port 1)."
QYLMSBUS_PORTS="$pty" XDG_CONFIG_HOME="$PWD/$run_dir/config" QT_LOGGING_RULES="quorin.startup=true" \
  build/bin/PellumarController
