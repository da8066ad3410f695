#!/usr/bin/env bash
# Installs every Debian 12 package that the build, the tests and the benchmarks need.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-charts-dev libqt6opengl6-dev libgl-dev
  zlib1g-dev nettle-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  binutils-mingw-w64-x86-64 gcc-mingw-w64-x86-64-win32
  clang libclang-rt-14-dev
  python3 python3-pefile
  xvfb xdotool openbox x11-utils
  dnsmasq-base
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
