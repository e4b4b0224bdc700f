#!/usr/bin/env bash
# Installs every package the build, the tests and the benchmarks need (Debian 12, as root): the
# window's back end needs SDL2 (window, input), libepoxy (GL entry points), stb (text, pictures),
# Mesa's EGL and software renderer (offscreen pictures without a display) and Xvfb (the window
# under CI); clang-format keeps the tree's style.
# --web adds the browser build's: emscripten (its compiler and ready-built libraries), chromium
# (headless, for the browser tests) and python3-websocket (their client of chromium's debugging
# protocol).
# Safe to run again: packages already present are left as they are.
set -euo pipefail

web=0
for a in "$@"; do
  case "$a" in
    --web) web=1 ;;
    *) echo "install-deps: unknown option '$a' (only --web)" >&2; exit 2 ;;
  esac
done

packages=(
  build-essential cmake ninja-build pkg-config
  nlohmann-json3-dev libfmt-dev libglm-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  librecast-dev
  libsdl2-dev fonts-dejavu-core libstb-dev
  libepoxy-dev libegl-dev libgl-dev libegl-mesa0 libgl1-mesa-dri
  xvfb xauth
  clang-format
)
if [ "$web" = 1 ]; then
  packages+=(emscripten chromium python3-websocket)
fi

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
