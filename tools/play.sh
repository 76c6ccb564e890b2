#!/bin/sh
# Installs what is needed, builds the game and starts it.
set -eu
cd "$(dirname "$0")/.."

./tools/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/release -j "$(nproc)"
cd build/release
exec ./ostravo "$@"
