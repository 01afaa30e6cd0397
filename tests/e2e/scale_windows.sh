#!/bin/sh
# The game at --scale 2 and 3 in a real X window under a window manager: the
# title, main and result windows come out at their scaled sizes, the main
# window fixed at it, and the play field in whole uniform blocks.
#   scale_windows.sh BUILD_DIR WINDOW_BLOCKS [SHOTS_DIR]
set -eu
build=$1
blocks=$2
shots=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"
. "$here/player.sh"
# A desktop of its own, big enough for the main window at 3.
begin_test scale_windows openbox 2600x1800
events=$work/events

install_game "$build" "$work/game"

size_of() { xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'; }

expect_size() {  # window, what, width, height
  got=$(size_of "$1")
  [ "$got" = "$3x$4" ] || fail "scale $s: the $2 is $got, not $3x$4"
  echo "scale $s: the $2 is $got"
}

for s in 2 3; do
  printf '0\r\n' >"$work/game/nup.dat"
  events_begin
  NUPORO_EVENTS="$events" SDL_AUDIODRIVER=dummy QT_QPA_PLATFORM=xcb "$work/game/nuporo" --scale "$s" >"$work/game.log" 2>&1 &
  game=$!

  window_shown About || fail "no title window; log: $(cat "$work/game.log")"
  title=$window
  has_keyboard "$title" || fail "scale $s: the title window does not have the keyboard"
  expect_size "$title" "title window" $((${title_size%x*} * s)) $((${title_size#*x} * s))
  [ -n "$shots" ] && "$blocks" "$title" 1 0 0 "$shots/title_scale$s.png" >/dev/null 2>&1 || true
  xdotool key Return

  window_shown MEIN || fail "no main window; log: $(cat "$work/game.log")"
  main=$window
  has_keyboard "$main" || fail "scale $s: the main window does not have the keyboard"
  # A few frames: where the field is painted through Qt, a frame is painted
  # in the event loop after its tick.
  wait_ticks 3 || fail "scale $s: no frames on the play field"
  size=$(size_of "$main")
  width=${size%x*}
  height=${size#*x}
  [ "$width" -eq $((main_client * s)) ] || fail "scale $s: the main window is $size, not $((main_client * s)) wide"
  [ $((height % s)) -eq 0 ] && [ "$height" -gt $((main_client * s)) ] || fail "scale $s: the main window is $size"
  echo "scale $s: the main window is $size (client $((main_client * s)) square below the menu bar)"
  hints=$(xprop -id "$main" WM_NORMAL_HINTS)
  echo "$hints" | grep -q "minimum size: $width by $height" && echo "$hints" | grep -q "maximum size: $width by $height" ||
    fail "scale $s: the main window is not fixed at its size: $hints"
  # The field's drawable area: two pixels of edge in, in the client square below the menu bar.
  out=""
  [ -n "$shots" ] && out="$shots/main_scale$s.png"
  "$blocks" "$main" "$s" $((2 * s)) $((height - main_client * s + field_border * s)) $out || fail "scale $s: the field is not in whole blocks"

  window_shown frmend 180 || fail "scale $s: the game did not end within 3 minutes"
  result=$window
  has_keyboard "$result" || fail "scale $s: the result window does not have the keyboard"
  expect_size "$result" "result window" $((312 * s)) $((155 * s))
  if [ -n "$shots" ]; then
    "$blocks" "$result" 1 0 0 "$shots/result_scale$s.png" >/dev/null 2>&1 || true
    # The label uncovered beneath the narrowed field, with the result window moved aside.
    wait_event 60 "placed frmend" || true
    xdotool windowmove "$result" 0 0
    sleep 0.3
    "$blocks" "$main" 1 0 0 "$shots/gameover_scale$s.png" >/dev/null 2>&1 || true
  fi
  xdotool key Return
  program_ends "終わる at scale $s"
done
