#!/usr/bin/env bash
# Installs every package the build, the tests and the benchmarks need (Debian 12, as root): the
# window's back end needs SDL2 (window, input, fonts), libepoxy (GL entry points), Mesa's EGL
# and software renderer (offscreen pictures without a display) and Xvfb (the window under CI);
# clang-format keeps the tree's style.
# Safe to run again: packages already present are left as they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libfmt-dev libglm-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  librecast-dev
  libsdl2-dev libsdl2-ttf-dev fonts-dejavu-core libstb-dev
  libepoxy-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  xvfb xauth
  clang-format
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "install-deps: run as root to install: ${missing[*]}" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
echo "install-deps: all packages present"
