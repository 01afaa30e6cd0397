#!/bin/sh
# Installs what is missing, builds everything and runs every test: the
# release build (game, windows, audio, art, and the windows and whole games
# under Xvfb with openbox and icewm), the game core under AddressSanitizer +
# UndefinedBehaviorSanitizer, and the fuzz targets of the high-score and the
# replay readers.
# Prints each ctest summary; fails if any test failed.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh

for preset in release asan fuzz; do
  cmake --preset "$preset"
  cmake --build --preset "$preset"
done

status=0
for preset in release asan fuzz; do
  echo "=== tests: $preset"
  ctest --preset "$preset" || status=1
done
exit $status
