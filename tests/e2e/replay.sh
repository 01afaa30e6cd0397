#!/bin/sh
# A game recorded through the real program and shown again, as a player meets
# it: on a desktop of its own with a real window manager, in the C locale,
# the keyboard wherever the window manager and the game put it.
#   - `nuporo --record FILE`: a game of more than two minutes (the hero kept
#     off the field, out of harm's way, the help and the version window
#     opened and closed on the way), then left to end by itself; the last
#     whole frame is read off the screen at the fatal hit, the game stopped
#     meanwhile (NUPORO_EVENTS_STOP);
#   - the replay tool runs the file without windows: the recorded score and
#     last frame, which the live game's nup.dat confirms;
#   - `nuporo --replay FILE`: the same frame on the screen at the same tick,
#     the arrows and Z pressed meanwhile steer nothing, the result window
#     leaves nup.dat alone, and the program ends with status 0 (a replay that
#     came out otherwise ends with 1).
#   replay.sh BUILD_DIR SCREEN_PROBE REPLAY_TOOL
# NUPORO_E2E_SHOTS: a folder for screenshots of each stage.
# NUPORO_E2E_PLAY_SECONDS: how long the hero drifts, in seconds of frames
# (default 125).
set -eu
build=$(cd "$1" && pwd)
probe=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
tool=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
seconds=${NUPORO_E2E_PLAY_SECONDS:-125}
least=$((seconds < 120 ? seconds : 120))  # the game lasts two minutes at least
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"
. "$here/player.sh"
# Frame ticks a second, read where the game sets them.
ticks=$(sed -n 's/^constexpr int kTicksPerSecond = \([0-9][0-9]*\);.*/\1/p' "$here/../../src/game/tick.h")
[ -n "$ticks" ] || { echo "e2e replay: $here/../../src/game/tick.h: no kTicksPerSecond found" >&2; exit 1; }

begin_test replay openbox
check_failed() { fail "$1"; }
export QT_QPA_PLATFORM=xcb  # for the probe; the game chooses X11 by itself

dir="$work/game"
install_game "$build" "$dir"
recording="$work/game.replay"
cd "$work"

events=$work/events
start_game() {  # LOG ARGS...
  log=$1
  shift
  events_begin
  # The game stops itself at the fatal hit, while its last whole frame is
  # on the screen, until the test has read it.
  env -u QT_QPA_PLATFORM NUPORO_EVENTS="$events" NUPORO_EVENTS_STOP=gameover SDL_AUDIODRIVER=dummy \
    "$dir/nuporo" "$@" >"$work/$log" 2>&1 &
  game=$!
}

start_play() {  # WHAT
  start_from_title "$1"
  has_keyboard "$main" || fail "$1: the main window does not have the keyboard"
  top=$(client_top)
}

# Waits until frame tick N is on the screen.
wait_for_tick() {  # N
  event_mark
  [ "$(tick_now)" -ge "$1" ] || wait_event $(($1 / ticks + 300)) "tick $1"
}

# The last whole frame: the game reports the fatal hit and stops itself
# with that frame on the screen; read, then the game goes on.
last_frame() {  # SECONDS
  event_at=0
  wait_event "$1" "gameover [0-9]+" || return 1
  for i in $(seq 1 600); do
    [ "$(sed 's/.*) //' "/proc/$game/stat" | cut -d' ' -f1)" = T ] && break
    [ "$i" -lt 600 ] || return 1
    sleep 0.05
  done
  last_tick=$(tick_now)
  digest=$(field_digest)
  kill -CONT "$game"
  echo "$last_tick $digest"
}

# ---------------------------------------------------------------- the game
start_game record.log --record "$recording"
start_play "the recorded game"
# HOU falls straight onto the hero at the start: shots from under it score.
for i in $(seq 1 8); do xdotool key z; sleep 0.03; done
start_firing
# Out of harm's way: a second of the left arrow, with the server's key repeat
# off (a repeat would put the hero back at the edge), takes the hero far off
# the field, where nothing reaches it.
"$probe" autorepeat off || fail "cannot switch the key repeat off"
hold_key Left "$ticks" || fail "the game did not get Left"
# The frames it was held for, to come back by.
away=$(awk '/^key down 37$/ { n = 0; on = 1 } on && /^tick / { n++ } /^key up 37$/ { on = 0 } END { print n }' "$events")
wait_for_tick $((seconds / 2 * ticks)) || fail "the recorded game stopped before tick $((seconds / 2 * ticks))"
# The windows that pause play, on the way: both are in the recording. No
# shot while either is opened: the keys that open them come alone.
stop_firing
event_mark
xdotool key p
window_shown HHelp 30 || fail "no help window from P"
has_keyboard "$window" || fail "the help window does not have the keyboard"
shot live-help
xdotool key Return
has_keyboard "$main" || fail "after the help window the main window does not have the keyboard"
menu_item 1 || fail "the help menu did not open"
window_shown About 30 || fail "no version window from the menu"
has_keyboard "$window" || fail "the version window does not have the keyboard"
xdotool key Return
has_keyboard "$main" || fail "after the version window the main window does not have the keyboard"
start_firing
wait_for_tick $((seconds * ticks)) || fail "the recorded game stopped before tick $((seconds * ticks))"
ending && fail "the game ended by itself after $(tick_now) frames, before its $seconds seconds of frames were up"
shot live-play
# Back to the middle of the field, where something will hit the hero soon
# enough: Right held as long as Left was, then nudged.
# (Something may hit the hero on its way back: the game's end is the test's
# to wait for.)
hold_key Right "$away" || ending || fail "the game did not get Right"
for i in $(seq 1 20); do
  ending && break
  x=$(hero_left) || x=-100
  if [ "$x" -lt 150 ]; then key=Right; elif [ "$x" -gt 250 ]; then key=Left; else break; fi
  hold_key "$key" 1 || break
done
stop_firing
live=$(last_frame 240) || fail "the recorded game did not end within 4 minutes, or its last frame was not seen"
played=${live%% *}
live=${live#* }
shot live-last-frame
say "the recorded game ended after $played frames; its last whole frame: $live"
[ "$played" -ge $((least * ticks)) ] || fail "the recorded game lasted $played frames, less than $((least * ticks))"
window_shown frmend 60 || fail "no result window after the recorded game"
has_keyboard "$window" || fail "the result window does not have the keyboard"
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
# Nothing the player presses reaches the replayed game.
for k in Left z Right Up z Down; do
  xdotool keydown "$k"
  wait_ticks 20 || break
  xdotool keyup "$k"
done
xdotool keyup Down
wait_ticks 320 || true
shot replay-play
replayed=$(last_frame 240) || fail "the replay did not end within 4 minutes, or its last frame was not seen"
replayed_at=${replayed%% *}
replayed=${replayed#* }
shot replay-last-frame
say "the replay ended after $replayed_at frames; its last whole frame: $replayed"
[ "$replayed_at" = "$played" ] || fail "the replay's fatal hit came at frame $replayed_at, not at $played"
[ "$replayed" = "$live" ] || fail "the replay's last whole frame on the screen differs from the recorded game's"
window_shown frmend 60 || fail "no result window after the replay"
grep -qx "replay-end matched" "$events" || fail "the replay did not end as recorded: $(grep '^replay-end' "$events")"
has_keyboard "$window" || fail "the result window does not have the keyboard"
shot replay-result
xdotool key Return
program_ends "終わる on the replay's result window"
[ "$(cat "$dir/nup.dat")" = "$(printf '0\r\n')" ] || fail "the replay changed nup.dat to $(cat "$dir/nup.dat")"
! grep -q "nuporo:" "$work/replay.log" || fail "the replay says: $(grep "nuporo:" "$work/replay.log")"
say "the replay showed the same last frame, left nup.dat alone and ended with status 0"
