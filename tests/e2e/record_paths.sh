#!/bin/sh
# The file names a player gives --record and --replay mean what they mean in
# the folder the game was started in, whatever folder the game makes current
# for itself: started from a folder of its own (neither the program's nor
# its data's), for each name of the table a short game is recorded and quit
# by the menu, the recording must be where the name says, whole, with no
# FILE.part left anywhere, and `nuporo --replay` with the same name shows it
# again to the same end. On a desktop of its own under openbox, in the C
# locale.
#   record_paths.sh BUILD_DIR
set -eu
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"
. "$here/player.sh"

begin_test record_paths openbox

# The program in a folder of its own, with its data and record.
dir=$work/game
install_game "$build" "$dir" flac
# The player's folder, where the game is started.
start=$work/home
mkdir -p "$start/sub" "$work/elsewhere"
cd "$start"
events=$work/events

# From the title to the main window, then quit by the menu: a recorded game
# after 20 frames, a replayed one once it has reached its recorded end.
play() {  # WHAT ARGS...
  what=$1
  shift
  events_begin
  env -u QT_QPA_PLATFORM NUPORO_EVENTS="$events" SDL_AUDIODRIVER=dummy "$dir/nuporo" "$@" >"$work/game.log" 2>&1 &
  game=$!
  start_from_title "$what"
  has_keyboard "$main" || fail "$what: the main window does not have the keyboard"
  if [ "$1" = --record ]; then
    wait_ticks 20 || fail "$what: the game did not run 20 frames"
  else
    wait_event 120 "replay-end .*" || fail "$what: the replay did not reach its end"
  fi
  # ファイル → こんなくそゲー終わってやる！, by the keyboard. On a busy
  # machine a tap of Alt has once not reached the menu bar; a player taps
  # it again.
  xdotool key alt Down
  if ! wait_event 15 "shown FILE 0x[0-9a-f]+"; then
    xdotool key Escape alt Down
    wait_event 30 "shown FILE 0x[0-9a-f]+" || fail "$what: the file menu did not open"
  fi
  xdotool key Return
  wait_event 60 "end [0-9]+|shown QMessageBox 0x[0-9a-f]+" || fail "$what: the program did not end after the quit item"
  case $event in shown*) fail "$what: a message box instead of the end: $(grep nuporo: "$work/game.log" || true)" ;; esac
  program_ends "the quit item ($what)"
}

# NAME as given, and where the recording must be.
check() {  # NAME EXPECTED
  name=$1 expected=$2
  play "--record $name" --record "$name"
  [ -s "$expected" ] || fail "--record $name: no recording at $expected: $(cd "$work" && find . -name '*replay*')"
  part=$(find "$work" -name '*.part')
  [ -z "$part" ] || fail "--record $name: left behind: $part"
  [ -z "$(find "$dir" -name '*replay*')" ] || fail "--record $name: a file in the program's folder: $(ls "$dir")"
  play "--replay $name" --replay "$name"
  grep -qx "replay-end matched" "$events" || fail "--replay $name: $(grep '^replay-end' "$events" || echo "no end")"
  say "--record $name: recorded in $expected and replayed"
  rm -f "$expected"
}

check run1.replay "$start/run1.replay"
check sub/run2.replay "$start/sub/run2.replay"
check ../run3.replay "$work/run3.replay"
check "$work/elsewhere/run4.replay" "$work/elsewhere/run4.replay"
# A name in another encoding than UTF-8 (Latin-1 "ÿþ") reaches the system
# byte for byte.
check "$(printf 'r\377\376.replay')" "$start/$(printf 'r\377\376.replay')"
