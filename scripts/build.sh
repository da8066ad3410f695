#!/usr/bin/env bash
# Configures and builds the product into build/bin (and the sanitizer build with --sanitize).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" == "--sanitize" ]]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQYL_SANITIZE=ON >/dev/null
  cmake --build build-asan --target sanitize_tests
else
  cmake -S . -B build -G Ninja >/dev/null
  cmake --build build
fi
