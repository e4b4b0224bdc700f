#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (AddressSanitizer and UndefinedBehaviorSanitizer
# on) and fuzzes each of them for SECONDS (default 60), all at once. Each target starts from its
# seeds (fuzz/seeds.txt) and its own growing corpus, uses fuzz/orvo.dict, and writes an input that
# crashes, hangs or runs out of memory to fuzz/crashes/<target>/. Once mended, move it to
# fuzz/regressions/<target>/: the test suite replays both folders.
#   scripts/fuzz.sh [SECONDS]       FUZZ_TARGETS="scene play" scripts/fuzz.sh 600
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=${FUZZ_BUILD_DIR:-build/h-fuzz-clang}
targets=${FUZZ_TARGETS:-"scene play resource input_script options sprite shader_log"}

# clang 14 and its libFuzzer runtime come from Debian.
missing=()
command -v clang++-14 >/dev/null || missing+=(clang-14)
compgen -G "/usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null ||
  missing+=(libclang-rt-14-dev)
if [ ${#missing[@]} -gt 0 ]; then
  echo "fuzz: installing ${missing[*]}"
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq && $sudo apt-get install -y -qq "${missing[@]}"
fi
scripts/install-deps.sh >/dev/null

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORVO_FUZZ=ON -DORVO_SANITIZE=ON -DORVO_BUILD_TESTS=OFF -DORVO_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc 2>/dev/null || echo 2)" --target $(printf 'fuzz_%s ' $targets)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for t in $targets; do
  # libFuzzer takes folders as corpora and single files as -seed_inputs.
  dirs=(); files=()
  for s in $(awk -v t="$t" '$1 == t { $1 = ""; print }' fuzz/seeds.txt); do
    if [ -d "$s" ]; then dirs+=("$s"); else files+=("$s"); fi
  done
  seed_files=(); [ ${#files[@]} -gt 0 ] && seed_files=(-seed_inputs="$(IFS=,; echo "${files[*]}")")
  corpus="$build/corpus/$t"
  mkdir -p "$corpus" "fuzz/crashes/$t"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=65536 \
    -dict=fuzz/orvo.dict -artifact_prefix="fuzz/crashes/$t/" -print_final_stats=1 \
    "${seed_files[@]}" "$corpus" "${dirs[@]}" fuzz/regressions/"$t" >"$build/fuzz_$t.log" 2>&1 &
  pids+=($!)
done
status=0
for p in "${pids[@]}"; do wait "$p" || status=1; done

echo "fuzz: $seconds s per target"
for t in $targets; do
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$build/fuzz_$t.log" | grep -oE '[0-9]+$' || echo "?")
  found=$(find "fuzz/crashes/$t" -type f ! -name '.*' | wc -l)
  echo "  $t: $runs runs, corpus $(ls "$build/corpus/$t" | wc -l) inputs, $found crash inputs in fuzz/crashes/$t/ (log $build/fuzz_$t.log)"
done
[ "$status" -eq 0 ] || echo "fuzz: a target stopped on a fault: see its log and fuzz/crashes/"
exit "$status"
