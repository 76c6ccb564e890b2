#!/bin/sh
# tools/play.sh builds only the game and its data set: the targets it names
# pull in no test, benchmark or fuzz target. Run by CTest with the build folder.
set -eu
script="$1"
build="$2"
targets=$(sed -n 's/.*--target \(.*\)$/\1/p' "$script")
[ -n "$targets" ] || { echo "play.sh names no targets: it would build everything"; exit 1; }
# shellcheck disable=SC2086
extra=$(ninja -C "$build" -t commands $targets | grep -E "/(tests|bench|fuzz)/" | head -5 || true)
[ -z "$extra" ] || { echo "play.sh would build: $extra"; exit 1; }
echo "play.sh builds: $targets"
