#!/bin/sh
# A game recorded through the real program and shown again, as a player meets
# it: on a desktop of its own with a real window manager, in the C locale,
# the keyboard wherever the window manager and the game put it.
#   - `nuporo --record FILE`: a game of more than two minutes (the hero kept
#     off the field, out of harm's way, the help and the version window
#     opened and closed on the way), then left to end by itself; the last
#     whole frame is read off the screen while the game-over sound holds it;
#   - the replay tool runs the file without windows: the recorded score and
#     last frame, which the live game's nup.dat confirms;
#   - `nuporo --replay FILE`: the same frame on the screen at the same tick,
#     the arrows and Z pressed meanwhile steer nothing, the result window
#     leaves nup.dat alone, and the program ends with status 0 (a replay that
#     came out otherwise ends with 1).
#   replay.sh BUILD_DIR SCREEN_PROBE REPLAY_TOOL
# NUPORO_E2E_SHOTS: a folder for screenshots of each stage.
# NUPORO_E2E_PLAY_SECONDS: how long the hero drifts (default 125).
set -eu
build=$(cd "$1" && pwd)
probe=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
tool=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
shots=${NUPORO_E2E_SHOTS:-}
seconds=${NUPORO_E2E_PLAY_SECONDS:-125}
least=$((seconds < 120 ? seconds : 120))  # the game lasts two minutes at least
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"
. "$here/player.sh"

work=$(mktemp -d)
game=""
firing=""
cleanup() {
  for p in $firing $game; do kill "$p" 2>/dev/null || true; done
  desktop_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "e2e replay: $*" >&2
  [ -n "$shots" ] && "$probe" shot "$shots/replay-failure.png" 2>/dev/null
  for log in "$work"/*.log; do [ -s "$log" ] && sed "s|^|e2e: $(basename "$log"): |" "$log" >&2; done
  exit 1
}
say() { echo "e2e replay: $*"; }
check_failed() { fail "$1"; }
shot() { [ -z "$shots" ] || "$probe" shot "$shots/replay-$1.png"; }

for v in $(env | sed -n 's/^\(LANG\|LANGUAGE\|LC_[A-Z]*\)=.*/\1/p'); do unset "$v"; done
desktop_start openbox "$work" || exit 1
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb  # for the probe; the game chooses X11 by itself

dir="$work/game"
mkdir "$dir"
cp "$build/nuporo" "$dir/"
for f in "$build"/*.wav "$build"/*.mid; do [ -e "$f" ] && cp "$f" "$dir/"; done
printf '0\r\n' >"$dir/nup.dat"
recording="$work/game.replay"
cd "$work"

start_game() {  # LOG ARGS...
  log=$1
  shift
  env -u QT_QPA_PLATFORM SDL_AUDIODRIVER=dummy "$dir/nuporo" "$@" >"$work/$log" 2>&1 &
  game=$!
}

start_play() {  # WHAT
  wait_for_untitled 424x228 >/dev/null || fail "$1: no title window"
  sleep 0.5
  xdotool key Return
  main=$(wait_for_window "ヌポロ的空中飛行ver0.01" 10) || fail "$1: no main window after Enter"
  has_keyboard "$main" || fail "$1: the main window does not have the keyboard"
  top=$(client_top)
}

field_digest() { "$probe" digest "$main" 2 $((top + 2)) 417 417; }

# The game-over sound holds the last whole frame on the screen for two
# seconds before the field narrows: two equal reads of the field, with the
# result window not yet open, are that frame.
last_frame() {  # SECONDS
  previous=""
  end=$(($(date +%s) + $1))
  while [ "$(date +%s)" -lt "$end" ]; do
    running || return 1
    digest=$(field_digest)
    if [ "$digest" = "$previous" ] && ! ended; then
      echo "$digest"
      return 0
    fi
    previous=$digest
    sleep 0.05
  done
  return 1
}

# ---------------------------------------------------------------- the game
start_game record.log --record "$recording"
start_play "the recorded game"
began=$(date +%s)
# HOU falls straight onto the hero at the start: shots from under it score.
for i in $(seq 1 8); do xdotool key z; sleep 0.03; done
fire() { (while :; do xdotool key z 2>/dev/null; sleep 0.1; done) & firing=$!; }
fire
# Out of harm's way: a second of the left arrow, with the server's key repeat
# off (a repeat would put the hero back at the edge), takes the hero far off
# the field, where nothing reaches it.
"$probe" autorepeat off || fail "cannot switch the key repeat off"
xdotool keydown Left
sleep 1
xdotool keyup Left
sleep $((seconds / 2))
# The windows that pause play, on the way: both are in the recording.
xdotool key p
help=$(wait_for_untitled 321x111) || fail "no help window from P"
sleep 0.3
shot live-help
xdotool key Return
has_keyboard "$main" || fail "after the help window the main window does not have the keyboard"
# No shot while the menu is worked: a Z among the keys that open it can
# leave the menu bar closed, and then no version window comes.
kill "$firing"
menu_item 1
wait_for_untitled 424x228 >/dev/null || fail "no version window from the menu"
sleep 0.3
xdotool key Return
has_keyboard "$main" || fail "after the version window the main window does not have the keyboard"
fire
sleep $((seconds - seconds / 2))
ended && fail "the game ended by itself after $(($(date +%s) - began)) s, before its two minutes were up"
shot live-play
# Back to the middle of the field, where something will hit the hero soon
# enough.
xdotool keydown Right
hero_left >/dev/null || true
xdotool keyup Right
for i in $(seq 1 20); do
  x=$(hero_left) || x=-100
  if [ "$x" -lt 150 ]; then key=Right; elif [ "$x" -gt 250 ]; then key=Left; else break; fi
  xdotool keydown "$key"
  sleep 0.06
  xdotool keyup "$key"
  sleep 0.1
done
kill "$firing"
firing=""
live=$(last_frame 240) || fail "the recorded game did not end within 4 minutes, or its last frame was not seen"
played=$(($(date +%s) - began))
shot live-last-frame
say "the recorded game ended after $played s; its last whole frame: $live"
[ "$played" -ge "$least" ] || fail "the recorded game lasted $played s, less than $least s"
wait_for_window "残念…" 10 >/dev/null || fail "no result window after the recorded game"
sleep 0.5
shot live-result
score=$(head -c -2 "$dir/nup.dat")
xdotool key Return
program_ends "終わる on the recorded game's result window"
[ -s "$recording" ] || fail "no recording in $recording"
[ ! -e "$recording.part" ] || fail "the recording's temporary file $recording.part is still there"
say "recorded: $(wc -c <"$recording") bytes, score $score (nup.dat)"

# ---------------------------------------------------------------- the tool
"$tool" "$recording" >"$work/tool.out" 2>"$work/tool.log" || fail "the replay tool says: $(cat "$work/tool.out" "$work/tool.log")"
say "the replay tool: $(tr '\n' ' ' <"$work/tool.out")"
grep -qw "$score" "$work/tool.out" || fail "the replay tool's score is not the recorded game's $score"

# ---------------------------------------------------------------- the replay
printf '0\r\n' >"$dir/nup.dat"
start_game replay.log --replay "$recording"
start_play "the replay"
began=$(date +%s)
# Nothing the player presses reaches the replayed game.
for k in Left z Right Up z Down; do xdotool keydown "$k"; sleep 0.3; xdotool keyup "$k"; done
sleep 5
shot replay-play
replayed=$(last_frame 240) || fail "the replay did not end within 4 minutes, or its last frame was not seen"
shot replay-last-frame
say "the replay ended after $(($(date +%s) - began)) s; its last whole frame: $replayed"
[ "$replayed" = "$live" ] || fail "the replay's last whole frame on the screen differs from the recorded game's"
wait_for_window "残念…" 10 >/dev/null || fail "no result window after the replay"
sleep 0.5
shot replay-result
xdotool key Return
program_ends "終わる on the replay's result window"
[ "$(cat "$dir/nup.dat")" = "$(printf '0\r\n')" ] || fail "the replay changed nup.dat to $(cat "$dir/nup.dat")"
! grep -q "nuporo:" "$work/replay.log" || fail "the replay says: $(grep "nuporo:" "$work/replay.log")"
say "the replay showed the same last frame, left nup.dat alone and ended with status 0"
