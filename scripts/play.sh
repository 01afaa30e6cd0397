#!/bin/sh
# Installs what is missing, builds the game and starts it from the build
# tree, where nuporo, its sound and music files and nup.dat lie side by side.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh
cmake --preset release
cmake --build --preset release --target nuporo
exec ./build/release/nuporo
