#!/usr/bin/env bash
# Checks the tree's format, builds the project with warnings as errors and
# AddressSanitizer/UndefinedBehaviorSanitizer, then runs every test suite; last, builds the
# browser version and checks it in headless Chromium against the native program. Does all set-up
# on a fresh Debian machine.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/check-format.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVO_WERROR=ON -DORVO_SANITIZE=ON \
  -DORVO_BUILD_BENCH=OFF
cmake --build build/test -j "$jobs"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The window's check needs xvfb-run; without it CMake leaves the check out, so say so here.
if ! ctest --test-dir build/test -N -R '^orvo_play_under_xvfb$' | grep -q "Total Tests: 1"; then
  echo "test.sh: the window's check (orvo_play_under_xvfb) is missing: is xvfb-run installed?" >&2
  exit 1
fi
ctest --test-dir build/test --output-on-failure -j "$jobs"

# The browser build, then its checks in headless Chromium (Debian's python3 has the client's
# websocket package; another python on PATH may not).
scripts/web.sh
/usr/bin/python3 tests/web/browser_test.py --web build/web --orvo build/test/apps/orvo/orvo
