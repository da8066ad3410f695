#!/usr/bin/env bash
# Builds the fuzz targets and runs every one of them for a longer time than the test run does:
#   bash scripts/fuzz.sh [seconds per target, default 600]
# New inputs collect in build-fuzz/fuzz/<target>.work/found (kept from run to run), the input of
# any failure in build-fuzz/fuzz/<target>.work.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
bash scripts/setup.sh
bash scripts/build.sh --fuzz
QYL_FUZZ_SECONDS=$seconds ctest --test-dir build-fuzz -L fuzz --no-tests=error --output-on-failure \
  -j "$(nproc)" --timeout $((seconds + 300))
