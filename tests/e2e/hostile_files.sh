#!/bin/sh
# The program meets files that would hold it or kill it, as a planted file or
# a clumsy machine gives them, and goes on with one line or one message box
# naming each:
#   - a FIFO in place of each sound and music file (the title music, the game
#     music, the shot, the explosion, the hit and the game-over sound; their
#     pre-rendered tunes beside real MIDI files in a second game): the game is
#     played from the title to the result window without a sound of them,
#     each FIFO named once on stderr, and ends with status 0;
#   - a file-size limit (prlimit --fsize) too small for the new high score: a
#     message box says why, the program ends with status 1, the old record
#     stays and no temporary file is left;
#   - a limit just past the recording's header: the first event recorded
#     fails, a message box says so over the help window that event opened,
#     the game goes on unrecorded, and the program ends with status 1,
#     what was written kept in FILE.part.
# Under a file-size limit the event report and stderr go through pipes,
# which no limit holds. On a desktop of its own under openbox.
#   hostile_files.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"
. "$here/player.sh"

begin_test hostile_files openbox
cd "$work"
events=$work/events

# A fresh program folder holding RECORD in nup.dat.
program_folder() {  # RECORD
  rm -rf "$work/game"
  dir=$work/game
  install_game "$build" "$dir" flac
  printf '%s\r\n' "$1" >"$dir/nup.dat"
}

# Starts the game, its report and stderr through pipes, under the file-size
# limit BYTES ("" for none).
start_game() {  # BYTES ARGS...
  limit=$1
  shift
  events_begin
  rm -f "$work/events.pipe" "$work/log.pipe"
  mkfifo "$work/events.pipe" "$work/log.pipe"
  cat "$work/events.pipe" >>"$events" &
  also_stop="$!"
  cat "$work/log.pipe" >"$work/game.log" &
  also_stop="$also_stop $!"
  if [ -n "$limit" ]; then
    prlimit --fsize="$limit" -- env -u QT_QPA_PLATFORM NUPORO_EVENTS="$work/events.pipe" SDL_AUDIODRIVER=dummy \
      "$dir/nuporo" "$@" >"$work/log.pipe" 2>&1 &
  else
    env -u QT_QPA_PLATFORM NUPORO_EVENTS="$work/events.pipe" SDL_AUDIODRIVER=dummy \
      "$dir/nuporo" "$@" >"$work/log.pipe" 2>&1 &
  fi
  game=$!
}

# The program's end with STATUS; its stderr is then whole.
ends_with() {  # STATUS WHAT
  program_ends "$2" "$1"
  for p in $also_stop; do wait "$p" 2>/dev/null || true; done
  also_stop=""
}

to_play() {  # WHAT
  start_from_title "$1"
  has_keyboard "$main" || fail "$1: the main window does not have the keyboard"
}

# From the title to the end of a game left to end by itself, a few shots
# in (HOU falls straight onto the hero: they hit it).
play_to_the_end() {  # WHAT
  to_play "$1"
  xdotool key z z z
  window_shown frmend 120 || fail "$1: no result window"
  has_keyboard "$window" || fail "$1: the result window does not have the keyboard"
  xdotool key Return
  ends_with 0 "$1"
}

# Each FIFO named once, on a line of its own.
named_once() {  # WHAT NAME...
  what=$1
  shift
  for name in "$@"; do
    n=$(grep -c -F "$name: not a regular file" "$work/game.log" || true)
    [ "$n" -eq 1 ] || fail "$what: $name is named $n times on stderr"
  done
}

# ------------------------------------------------------------------ FIFOs
program_folder 0
for f in s1.mid Bg.mid nu.wav bo.wav kurau.wav nothing.wav; do rm -f "$install_data/$f"; mkfifo "$install_data/$f"; done
start_game "" 
play_to_the_end "FIFOs for the sounds and the music"
grep -q '^gameover [1-9]' "$events" || fail "no shot hit: bo.wav was never asked for"
named_once "FIFOs for the sounds and the music" "music file s1.mid" "music file Bg.mid" "$install_data/nu.wav" \
  "$install_data/bo.wav" "$install_data/kurau.wav" "$install_data/nothing.wav"
say "FIFOs for the sounds and the music: a whole game, each named once"

program_folder 0
for f in s1.flac Bg.flac; do rm -f "$install_data/$f"; mkfifo "$install_data/$f"; done
start_game ""
play_to_the_end "FIFOs for the pre-rendered tunes"
named_once "FIFOs for the pre-rendered tunes" "music file s1.flac" "music file Bg.flac"
say "FIFOs for the pre-rendered tunes: a whole game, each named once"

# ------------------------------------------------------------------ limits
# A record of -1: a game that scores nothing beats it.
program_folder -1
start_game 0
to_play "the high score past the limit"
window_shown QMessageBox 120 || fail "the high score past the limit: no message box"
has_keyboard "$window" || fail "the high score past the limit: the message box does not have the keyboard"
xdotool key Return
ends_with 1 "the high score past the limit"
grep -q "File too large" "$work/game.log" || fail "the high score past the limit: no reason on stderr"
[ "$(od -An -c "$dir/nup.dat" | tr -d ' ')" = '-1\r\n' ] || fail "nup.dat holds $(od -An -c "$dir/nup.dat")"
leftover=$(cd "$dir" && ls | grep 'nup\.dat\.' || true)
[ -z "$leftover" ] || fail "the high score past the limit: left behind: $leftover"
say "the high score past the limit: told, status 1, the old record kept, nothing left behind"

program_folder 0
recording=$work/game.replay
version=$("$dir/nuporo" --version | cut -d' ' -f2)
header=$((24 + ${#version}))  # magic, versions, seed and check
start_game $((header + 5)) --record "$recording"
to_play "the recording past the limit"
event_mark
xdotool key p
window_shown HHelp 30 || fail "the recording past the limit: no help window from P"
window_shown QMessageBox 30 || fail "the recording past the limit: no message box"
box=$window
has_keyboard "$box" || fail "the recording past the limit: the message box does not have the keyboard"
xdotool key Return
wait_event 30 "hidden QMessageBox $(printf '0x%x' "$box")" || fail "the recording past the limit: the box stays"
xdotool key Return
has_keyboard "$main" || fail "the recording past the limit: the main window does not have the keyboard back"
wait_ticks 10 || fail "the recording past the limit: the game did not go on"
xdotool key alt Down
if ! wait_event 15 "shown FILE 0x[0-9a-f]+"; then
  xdotool key Escape alt Down
  wait_event 30 "shown FILE 0x[0-9a-f]+" || fail "the recording past the limit: the file menu did not open"
fi
xdotool key Return
ends_with 1 "the recording past the limit"
[ ! -e "$recording" ] || fail "the recording past the limit: a recording was put in place"
# What was written up to the limit stays.
[ "$(wc -c <"$recording.part")" -eq $((header + 5)) ] || fail "the recording past the limit: $recording.part holds $(wc -c <"$recording.part") bytes"
say "the recording past the limit: told over the help window, played on, status 1, what was written kept"
