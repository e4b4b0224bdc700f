#!/usr/bin/env bash
# Builds the browser version into build/web/: index.html, orvo.js, orvo.wasm and orvo.data (the
# level data and the fonts). The same sources as the desktop program, compiled by emscripten
# with the web platform (WebGL 2 on the page's canvas). Serve the folder and open index.html;
# index.html?args=run%20--all%20--autopilot runs another command of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --web
# This emscripten's tools find Debian's node modules (acorn) only through NODE_PATH.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
jobs=$(nproc 2>/dev/null || echo 2)
start=$(date +%s)
emcmake cmake -S . -B build/web-cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DORVO_WEB_OUT="$PWD/build/web" >/dev/null
cmake --build build/web-cmake -j "$jobs" --target orvo
echo "web: build/web ($(($(date +%s) - start)) s): $(cd build/web && ls index.html orvo.js orvo.wasm orvo.data | tr '\n' ' ')"
