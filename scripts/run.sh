#!/usr/bin/env bash
# Installs what is needed, builds everything and starts the simulated controller system.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
exec build/bin/qylbus-sim --profile sim/profiles/default.profile
