#!/usr/bin/env bash
# Builds the game (optimised) and runs its main job: `orvo run` headless, printing the story of
# level 1 played by the autopilot. Extra arguments go to `orvo run` (e.g. --level 2 --json); with
# --input FILE the input script plays instead of the autopilot.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVO_BUILD_TESTS=OFF >/dev/null
cmake --build build/release -j "$jobs" --target orvo
pilot=(--autopilot)
for a in "$@"; do [ "$a" = "--input" ] && pilot=(); done
exec build/release/apps/orvo/orvo run --assets assets "${pilot[@]}" "$@"
