#!/usr/bin/env bash
# Installs what is needed, builds everything with every compiler warning an error, runs every
# test, then runs the byte-parsing tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, the threaded ones under ThreadSanitizer, then a short fixed run of
# every fuzz target over its corpus. A ctest call that finds no tests fails.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

bash scripts/build.sh --strict
ctest --test-dir build --no-tests=error --output-on-failure -j "$jobs"

bash scripts/build.sh --sanitize
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -L sanitize --no-tests=error --output-on-failure -j "$jobs"

bash scripts/build.sh --tsan
TSAN_OPTIONS=halt_on_error=1 \
  ctest --test-dir build-tsan -L tsan --no-tests=error --output-on-failure -j "$jobs"

bash scripts/build.sh --fuzz
ctest --test-dir build-fuzz -L fuzz --no-tests=error --output-on-failure -j "$jobs"
