#!/usr/bin/env bash
# Configures and builds the product into build/bin, where a compiler warning does not stop the
# build (a newer compiler may warn where ours does not); with --strict the same build, every
# warning an error (the tests' build); with --sanitize the sanitizer build's tests (build-asan),
# with --tsan the ThreadSanitizer build's tests (build-tsan), with --fuzz the fuzz targets
# (build-fuzz, clang).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" == "--sanitize" ]]; then
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQYL_SANITIZE=ON >/dev/null
  cmake --build build-asan --target sanitize_tests
elif [[ "${1:-}" == "--tsan" ]]; then
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQYL_TSAN=ON >/dev/null
  cmake --build build-tsan --target tsan_tests
elif [[ "${1:-}" == "--fuzz" ]]; then
  cmake -S . -B build-fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQYL_FUZZ=ON >/dev/null
  cmake --build build-fuzz --target fuzz_targets
else
  strict=OFF
  [[ "${1:-}" == "--strict" ]] && strict=ON
  cmake -S . -B build -G Ninja -DCMAKE_COMPILE_WARNING_AS_ERROR=$strict >/dev/null
  cmake --build build
fi
