#!/bin/sh
# Installs what is needed, builds the game and starts it: the window opens on
# the main menu; closing it (and answering the exit question) ends the game
# and writes the preference files back into build/release/dat/save.
set -eu
cd "$(dirname "$0")/.."

./tools/setup.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what the player plays: the program and its data set (the world map,
# the scenarios and the art, fonts, sounds and music); no tests or benchmarks.
cmake --build build/release -j "$(nproc)" --target ostravo world_map scenarios game_art
cd build/release
# The game takes the folder it starts in as its install folder when the data
# folder holds the marker file.
mkdir -p dat/save
[ -s dat/ostravofind.txt ] || echo "ostravo" > dat/ostravofind.txt
exec ./ostravo "$@"
