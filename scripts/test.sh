#!/bin/sh
# Installs what is missing, builds everything and runs every test: the
# release build (game, windows, audio, art, and the windows and whole games
# under Xvfb with openbox and icewm), the game core under AddressSanitizer +
# UndefinedBehaviorSanitizer, and the fuzz targets of the high-score and the
# replay readers.
# The sanitizer soak and the fuzzers are long and busy the processor; the
# whole-program tests of the release build mostly wait on the game's own
# time. So the sanitizer and fuzz tests start as soon as their (small)
# builds are done, and run beside the release build and its tests.
# Prints each ctest summary; fails if any build or test failed, and if any
# test was skipped: a test skips itself when a tool it needs is missing (as
# on a packager's build machine), and this command has installed them all.
set -eu
cd "$(dirname "$0")/.."
./scripts/setup.sh

logs=build/test-logs
mkdir -p "$logs"
began=$(date +%s)
took() { echo "=== $1 after $(($(date +%s) - began)) s"; }
pids=""
trap 'for p in $pids; do kill "$p" 2>/dev/null || true; done' EXIT

for preset in asan fuzz release; do
  cmake --preset "$preset"
done
took configured
for preset in asan fuzz; do
  cmake --build --preset "$preset"
  took "built $preset"
  ctest --preset "$preset" >"$logs/$preset.log" 2>&1 &
  pids="$pids $!"
  eval "pid_$preset=$!"
done
cmake --build --preset release
took "built release"

status=0
echo "=== tests: release"
rm -f "$logs/release.failed"
{ ctest --preset release || echo $? >"$logs/release.failed"; } | tee "$logs/release.log"
[ ! -e "$logs/release.failed" ] || { status=1; rm -f "$logs/release.failed"; }
took "tested release"
for preset in asan fuzz; do
  eval "pid=\$pid_$preset"
  wait "$pid" || status=1
  echo "=== tests: $preset"
  cat "$logs/$preset.log"
done
took "tested asan and fuzz"
pids=""
# Every tool is installed by now, so a skipped test is a fault of ours.
if grep -h '(Skipped)' "$logs/release.log" "$logs/asan.log" "$logs/fuzz.log"; then
  echo "=== the tests above were skipped, though setup installed every tool they need"
  status=1
fi
exit $status
