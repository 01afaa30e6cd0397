#!/bin/sh
# Plays one whole game as a player meets it: the real program from a fresh
# program directory, in the C locale, on a desktop of its own with a real
# window manager, and the keyboard wherever the window manager and the game
# put it (the test never moves the focus itself). It checks that
#   - Enter on the title starts play with the keyboard on the play field: the
#     arrows steer the hero and Z fires;
#   - help opened from the menu and closed with Enter gives the keyboard back
#     to the play field, and so does the version window;
#   - a main window minimised by the window manager comes back at once, with
#     the keyboard;
#   - at game over "GAMEOVER!" shows whole inside its box;
#   - the result window takes Enter, which ends the program with status 0,
#     and nup.dat holds the new record;
#   - all the while it finds its files in a folder whose name is not UTF-8.
# The game goes on while the test works, and an enemy may end it before every
# step is done; the steps left then go on in a new game (at most three).
#   play_through.sh BUILD_DIR WM SCREEN_PROBE     (WM: openbox or icewm)
# With NUPORO_E2E_SHOTS set to a folder, screenshots of each stage go there.
set -eu
build=$(cd "$1" && pwd)
wm=$2
probe=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"
. "$here/player.sh"

begin_test "play_through $wm" "$wm"
export QT_QPA_PLATFORM=xcb  # for the probe; the game must choose X11 by itself

# A program directory of its own: the game, its sounds and music, and a
# high score of 0.
# Its name is not UTF-8 (Latin-1 "gème"): the game must reach its files by the
# folder's bytes.
dir="$work/g$(printf '\350')me"
install_game "$build" "$dir"

cd "$work"  # not the program directory: the game must find its files itself
events=$work/events
start_game() {
  events_begin
  env -u QT_QPA_PLATFORM NUPORO_EVENTS="$events" SDL_AUDIODRIVER=dummy "$dir/nuporo" >"$work/game.log" 2>&1 &
  game=$!
}
start_game

# After a failed check: when the game ended by itself meanwhile, the step is
# tried again in a new game (status 2); otherwise the check has failed.
check_failed() {  # MESSAGE
  if ending; then
    say "the game ended by itself before this step was done ($1); the step again in a new game"
    return 2
  fi
  fail "$1"
}

# A step that finds the game already over goes on in a new game.
still_playing() {
  ending || return 0
  say "the game ended by itself before this step; the step again in a new game"
  return 2
}

# Each step starts with the keyboard on the play field and leaves it there.
step_start() {  # the title, then play
  window_shown About || fail "no title window"
  title=$window
  has_keyboard "$title" || fail "the title window does not have the keyboard"
  has_size "$title" "$title_size" || fail "the title window is not $title_size: $(xdotool getwindowgeometry "$title")"
  shot title
  xdotool key Return
  window_shown MEIN || fail "no main window after Enter"
  main=$window
  has_keyboard "$main" || fail "after OK on the title the main window does not have the keyboard"
  # In the C locale too the caption reaches other clients as text, not bytes.
  # (A search can trip over a window that goes meanwhile: asked again.)
  for i in $(seq 1 300); do
    xdotool search --name "$main_caption" 2>/dev/null | grep -qx "$main" && break
    [ "$i" -lt 300 ] || fail "the main window is not found by its Japanese caption in the C locale"
    sleep 0.1
  done
  xprop -id "$main" WM_NAME | grep -q '^WM_NAME(\(COMPOUND_TEXT\|UTF8_STRING\))' ||
    fail "WM_NAME is not text: $(xprop -id "$main" WM_NAME)"
  top=$(client_top)
  # HOU falls straight onto the hero at the start: shots from under it score.
  for i in $(seq 1 8); do xdotool key z; sleep 0.03; done
  shot main
  steer "after OK on the title" || return
  start_firing
}

# A window from the help menu, closed with Enter: it has the keyboard, and
# then the play field has it again.
menu_window_step() {  # DOWNS NAME SIZE WHAT WHEN
  still_playing || return
  stop_firing
  menu_item "$1" || { check_failed "the help menu did not open"; return; }
  window_shown "$2" 30 || { check_failed "no $4 window from the menu"; return; }
  has_keyboard "$window" || fail "the $4 window does not have the keyboard"
  has_size "$window" "$3" || fail "the $4 window is not $3: $(xdotool getwindowgeometry "$window")"
  shot "$4"
  xdotool key Return
  has_keyboard "$main" || { check_failed "after $5 the main window does not have the keyboard"; return; }
  start_firing
  steer "after $5"
}
step_help() { menu_window_step 0 HHelp 321x111 help "以上 on the help window"; }
step_version() { menu_window_step 1 About "$title_size" version "OK on the version window"; }

# Minimised by a window manager that ignores the no-minimise hint: back at
# once, with the keyboard. (One that keeps to the hint leaves it where it is.)
step_minimise() {
  still_playing || return
  xprop -id "$main" -spy WM_STATE >"$work/wm_state" 2>/dev/null &
  spy=$!
  also_stop=$spy
  # The spy prints the state it starts from: from then on it sees each change.
  for i in $(seq 1 300); do [ -s "$work/wm_state" ] && break; sleep 0.1; done
  minimise_main || { check_failed "the minimised main window did not come back"; return; }
  has_keyboard "$main" || { check_failed "the minimised main window did not come back with the keyboard"; return; }
  xwininfo -id "$main" | grep -q "IsViewable" || fail "the minimised main window is not on the screen"
  kill "$spy" 2>/dev/null || true
  also_stop=""
  if grep -q Iconic "$work/wm_state"; then
    say "minimised and back: WM_STATE went $(sed -n 's/.*window state: \(.*\)/\1/p' "$work/wm_state" | tr '\n' ' ')"
  else
    say "the window manager kept to the no-minimise hint: the main window stayed"
  fi
  steer "after the minimise"
}

# Game over: the hero stays where it is until something hits it. Then the
# label, the record, and Enter on the result window, which presses 終わる.
finish_game() {
  stop_firing
  event_at=0
  window_shown frmend 180 || fail "the game did not end within 3 minutes"
  result=$window
  answer_boxes
  # The result window lies over the label: out of the way with it, once the
  # game has done placing it, and the label painted again where it was.
  event_at=0
  wait_event 60 "placed frmend" || fail "the result window was never placed"
  placed=$(xdotool getwindowgeometry "$result" | sed -n 's/.*Position: \([0-9,]*\).*/\1/p')
  xdotool windowmove "$result" 0 0
  for i in $(seq 1 300); do
    now=$(xdotool getwindowgeometry "$result" | sed -n 's/.*Position: \([0-9,]*\).*/\1/p')
    [ "$now" != "$placed" ] && break
    sleep 0.1
  done
  [ "$now" != "$placed" ] || fail "the result window did not move from $placed"
  for i in $(seq 1 300); do
    ink=$("$probe" ink "$main" 20 $((top + 147)) 403 64 D4D0C8)
    if [ "$ink" != none ]; then
      set -- $ink
      [ "$1" -ge 42 ] && [ "$3" -lt 386 ] && [ $(($3 - $1)) -ge 250 ] && break
    fi
    sleep 0.1
  done
  shot gameover
  [ "$ink" != none ] || fail "no GAMEOVER! on the main window"
  set -- $ink
  say "GAMEOVER! ink from x $1 to $3 in the box from x 42 to 386"
  [ "$1" -ge 42 ] && [ "$3" -lt 386 ] && [ $(($3 - $1)) -ge 250 ] ||
    fail "GAMEOVER! ink from x $1 to $3 is not whole inside its box (x 42 to 386)"

  bytes=$(od -An -tx1 "$dir/nup.dat" | tr -d ' \n')
  case "$bytes" in
    *0d0a) ;;
    *) fail "nup.dat does not end in CR LF: $bytes" ;;
  esac
  score=$(head -c -2 "$dir/nup.dat")
  case "$score" in
    "" | *[!0-9]*) fail "nup.dat holds '$score' before its line end, not digits" ;;
  esac
  [ "$score" -gt 0 ] || fail "nup.dat holds $score, not a new record: Z did not fire"
  say "game over with $score points; nup.dat rewritten"

  has_keyboard "$result" || fail "the result window does not have the keyboard"
  xdotool key Return
  program_ends "終わる"
  ! grep -q 'cannot open' "$work/game.log" || fail "the game could not open its files: $(grep 'cannot open' "$work/game.log" | head -n 2)"
  say "the program has ended"
}

# The steps in one game, as far as the game lasts; a step that the game's own
# end cut short goes on in a new game (at most three in all).
todo="help version minimise"
games=0
while :; do
  games=$((games + 1))
  [ "$games" -le 3 ] || fail "three games ended by themselves before the steps were done"
  if [ "$games" -gt 1 ]; then
    printf '0\r\n' >"$dir/nup.dat"
    start_game
  fi
  if step_start; then
    for s in $todo; do
      step_"$s" || break
      todo=$(echo "$todo" | sed "s/^$s *//")
    done
  fi
  finish_game
  [ -n "$todo" ] || break
done
