#!/bin/sh
# Plays one whole game in a real X window: starts the program from a fresh
# program directory under Xvfb, presses Enter on the title, fires a few shots,
# waits for the game to end, checks that the result window shows and that
# nup.dat holds the new record, presses Enter to quit and checks that the
# process is gone.
#   play_through.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'kill $game $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT INT TERM
game=""
xvfb=""

fail() { echo "e2e: $*" >&2; exit 1; }

# Our own display, whatever number is free.
display=""
for n in $(seq 90 140); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || fail "no free X display number"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY="$display"
for i in $(seq 1 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not start"

# A program directory of its own: the game, its sounds and music, and a
# high score of 0.
mkdir "$work/game"
cp "$build/nuporo" "$work/game/"
for f in "$build"/*.wav "$build"/*.mid; do [ -e "$f" ] && cp "$f" "$work/game/"; done
printf '0\r\n' >"$work/game/nup.dat"

cd "$work"  # not the program directory: the game must find its files itself
SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$work/game/nuporo" >"$work/game.log" 2>&1 &
game=$!

wait_for_window() {  # name, seconds
  for i in $(seq 1 $(($2 * 10))); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    kill -0 "$game" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

wait_for_pid() {  # the title window has no caption: find it by process
  for i in $(seq 1 100); do
    id=$(xdotool search --onlyvisible --pid "$game" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

title=$(wait_for_pid) || fail "no title window; log: $(cat "$work/game.log")"
xdotool windowfocus --sync "$title" 2>/dev/null || true
xdotool key Return

main=$(wait_for_window "ヌポロ的空中飛行ver0.01" 10) || fail "no main window after Enter; log: $(cat "$work/game.log")"
xdotool windowfocus --sync "$main" 2>/dev/null || true
# HOU falls straight onto the hero at the start: shots from under it score.
for i in $(seq 1 8); do xdotool key z; sleep 0.05; done

result=$(wait_for_window "残念…" 180) || fail "the game did not end within 3 minutes; log: $(cat "$work/game.log")"
bytes=$(od -An -tx1 "$work/game/nup.dat" | tr -d ' \n')
case "$bytes" in
  *0d0a) ;;
  *) fail "nup.dat does not end in CR LF: $bytes" ;;
esac
score=$(head -c -2 "$work/game/nup.dat")
case "$score" in
  "" | *[!0-9]*) fail "nup.dat holds '$score' before its line end, not digits" ;;
esac
[ "$score" -gt 0 ] || fail "nup.dat holds $score, not a new record"
echo "e2e: game over with $score points; nup.dat rewritten"

xdotool windowfocus --sync "$result" 2>/dev/null || true
xdotool key Return
for i in $(seq 1 50); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$game" 2>/dev/null; then fail "the program is still running after 終わる"; fi
wait "$game" && status=0 || status=$?
[ "$status" -eq 0 ] || fail "exit status $status"
game=""
echo "e2e: the program has ended"
