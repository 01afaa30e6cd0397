#!/bin/sh
# A recorded game that a signal asks to end (SIGTERM at log-out or shutdown,
# SIGHUP when the terminal goes, SIGINT for Ctrl+C) is recorded up to there,
# as the quit command records it, before the program ends as the signal ends
# a program (status 128 + N): the file in place, whole, no FILE.part left,
# and the replay tool plays it to the recorded end. So also when the signal
# comes while the game-over sound holds the game: the game stops itself just
# before the sound (NUPORO_EVENTS_STOP) until the signal has been sent. On a
# desktop of its own under openbox.
#   record_signals.sh BUILD_DIR REPLAY_TOOL
set -eu
build=$(cd "$1" && pwd)
tool=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"
. "$here/player.sh"

begin_test record_signals openbox

dir=$work/game
install_game "$build" "$dir" flac
cd "$work"
events=$work/events
recording=$work/game.replay

# Records a game and sends SIGNAL during play (a few shots in) or at the
# fatal hit; the program must end by it with the recording in place.
signal_during() {  # SIGNAL play|gameover
  sig=$1 when=$2
  what="SIG$sig during the $when"
  events_begin
  stop=""
  [ "$when" = gameover ] && stop=gameover
  # A background job of a shell without job control starts with SIGINT
  # ignored, and a test command run under nohup with SIGHUP ignored, which
  # the game leaves so; a player's terminal does not.
  env -u QT_QPA_PLATFORM --default-signal=INT,HUP NUPORO_EVENTS="$events" NUPORO_EVENTS_STOP="$stop" \
    SDL_AUDIODRIVER=dummy "$dir/nuporo" --record "$recording" >"$work/game.log" 2>&1 &
  game=$!
  start_from_title "$what"
  # Keys typed before the main window has the keyboard go nowhere.
  has_keyboard "$main" || fail "$what: the main window does not have the keyboard"
  xdotool key z z z
  if [ "$when" = play ]; then
    wait_event 30 "key down 90" || fail "$what: the game did not get Z"
    wait_ticks 20 || fail "$what: the game ended before the signal"
    kill -"$sig" "$game"
  else
    wait_event 120 "gameover [0-9]+" || fail "$what: the game did not end by itself"
    for i in $(seq 1 600); do
      [ "$(sed 's/.*) //' "/proc/$game/stat" | cut -d' ' -f1)" = T ] && break
      [ "$i" -lt 600 ] || fail "$what: the game did not stop itself at the fatal hit"
      sleep 0.05
    done
    kill -"$sig" "$game"
    kill -CONT "$game"
  fi
  wait_event 60 "end [0-9]+" || fail "$what: the program did not end"
  case $sig in HUP) expected=129 ;; INT) expected=130 ;; TERM) expected=143 ;; esac
  [ "$event" = "end $expected" ] || fail "$what: reported '$event', not 'end $expected'"
  program_ends "$what" "$expected"
  [ ! -e "$recording.part" ] || fail "$what: $recording.part is left"
  [ -s "$recording" ] || fail "$what: no recording in $recording"
  "$tool" "$recording" >"$work/tool.out" 2>&1 || fail "$what: the replay tool says: $(cat "$work/tool.out")"
  say "$what: ended with status $expected, the recording in place and replayed: $(sed -n 's/^replayed: //p' "$work/tool.out")"
  rm -f "$recording"
}

for sig in TERM HUP INT; do signal_during "$sig" play; done
signal_during TERM gameover
