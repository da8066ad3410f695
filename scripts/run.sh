#!/usr/bin/env bash
# Installs what is needed, builds everything, then starts the simulated controller system and the
# program against it (scripts/start.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it from a desktop session." >&2
  exit 1
fi

bash scripts/setup.sh
bash scripts/build.sh
exec bash scripts/start.sh build
