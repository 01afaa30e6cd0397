#!/bin/sh
# The main window in full screen on a 1280 x 1024 screen under a real window
# manager: the client square at scale 2 (the largest whole scale that fits
# beside the menu bar), centred, everything else below the menu bar black;
# reached by F11 and by --fullscreen;
# F11 and Esc bring back the window at its own size and place.
#   full_screen.sh BUILD_DIR WM FULL_SCREEN_CHECK
set -eu
build=$1
wm=$2
check=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"
. "$here/player.sh"
begin_test "full_screen.$wm"
desktop_start "$wm" "$work" 1280x1024 || exit 1
events=$work/events
shots=${NUPORO_E2E_SHOTS:-}
install_game "$build" "$work/game"

# A recorded game of a few minutes, shown again, keeps the field going for
# as long as the test needs; F11 and Esc work in it as in a game.
game_file=$here/../replay/games/dodger.nrp

start() {  # ARGUMENTS...
  events_begin
  NUPORO_EVENTS="$events" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$work/game/nuporo" --replay "$game_file" "$@" \
    >"$work/game.log" 2>&1 &
  game=$!
  start_from_title
  wait_event 60 "placed MEIN" || fail "the main window was not placed"
  has_keyboard "$main" || fail "the main window does not have the keyboard"
}

# Full screen at scale 2, and the keyboard still with the main window.
goes_full() {  # WHAT
  wait_event 60 "fullscreen on 2" || fail "$1: no full screen at scale 2"
  has_keyboard "$main" || fail "$1: the main window does not have the keyboard in full screen"
}

# The screen once the program says the window has all of it, as the field
# is drawn at the next frames.
looks_full() {  # WHAT
  wait_ticks 2 || fail "$1: no frames"
  "$check" look "$main" 2 ${shots:+"$shots/full_screen_$wm.png"} >"$work/look" 2>&1 || fail "$1: $(cat "$work/look")"
  say "$1: $(tr '\n' ' ' <"$work/look")"
}

# Back, as the program says once the window manager has it at its own size
# and place.
windowed() {  # WHAT SIZE PLACE
  wait_event 60 "fullscreen off" || fail "$1: the window did not leave full screen"
  geometry=$(xdotool getwindowgeometry "$main")
  echo "$geometry" | grep -q "Geometry: $2" || fail "$1: the window is not back at $2: $geometry"
  echo "$geometry" | grep -q "Position: $3 " || fail "$1: the window is not back at $3: $geometry"
  has_keyboard "$main" || fail "$1: the main window does not have the keyboard back"
  wait_ticks 2 || fail "$1: no frames in the window"
  say "$1: back to $2 at $3"
}

start
size=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: //p')
place=$(xdotool getwindowgeometry "$main" | sed -n 's/.*Position: \([0-9,]*\) .*/\1/p')
xdotool key F11
goes_full F11
looks_full F11
xdotool key Escape
windowed Esc "$size" "$place"
xdotool key F11
goes_full "F11 again"
xdotool key F11
windowed "F11 again" "$size" "$place"
kill "$game"; wait "$game" 2>/dev/null || true; game=""

start --fullscreen
event_at=0  # full screen comes before the main window is placed
goes_full --fullscreen
looks_full --fullscreen
