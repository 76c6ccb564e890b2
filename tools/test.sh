#!/bin/sh
# Installs what is needed, then builds and runs every test:
#   1. a normal build and its tests (warnings are errors),
#   2. the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer,
#   3. each fuzz target (clang, libFuzzer) for FUZZ_SECONDS seconds (default 30).
set -eu
cd "$(dirname "$0")/.."

./tools/setup.sh

JOBS=$(nproc)
FUZZ_SECONDS=${FUZZ_SECONDS:-30}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

echo "== normal build and tests"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRAVO_WERROR=ON
cmake --build build/release -j "$JOBS"
ctest --test-dir build/release --output-on-failure -j "$JOBS"

echo "== sanitizer build and tests"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOSTRAVO_SANITIZE=ON -DOSTRAVO_BENCH=OFF
cmake --build build/asan -j "$JOBS"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$JOBS"

echo "== fuzz targets, ${FUZZ_SECONDS}s each"
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSTRAVO_FUZZ=ON
cmake --build build/fuzz -j "$JOBS"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for target in build/fuzz/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target" | sed 's/^fuzz_//')
  mkdir -p "$work/$name"
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$work/$name/"; fi
  echo "-- $name"
  "$target" -max_total_time="$FUZZ_SECONDS" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    "$work/$name" 2>"$work/$name.log" || { tail -60 "$work/$name.log"; exit 1; }
  tail -3 "$work/$name.log"
done

echo "== all tests passed"
