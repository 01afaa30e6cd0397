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
shots=${NUPORO_E2E_SHOTS:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"
. "$here/player.sh"

work=$(mktemp -d)
game=""
firing=""
spy=""
cleanup() {
  for p in $firing $spy $game; do kill "$p" 2>/dev/null || true; done
  desktop_stop
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

fail() {
  echo "e2e ($wm): $*" >&2
  [ -n "$shots" ] && "$probe" shot "$shots/$wm-failure.png" 2>/dev/null
  [ -s "$work/game.log" ] && sed 's/^/e2e: game: /' "$work/game.log" >&2
  exit 1
}
say() { echo "e2e ($wm): $*"; }
shot() { [ -z "$shots" ] || "$probe" shot "$shots/$wm-$1.png"; }

# The C locale, as on a fresh install: no LANG, no LC_*.
for v in $(env | sed -n 's/^\(LANG\|LANGUAGE\|LC_[A-Z]*\)=.*/\1/p'); do unset "$v"; done
desktop_start "$wm" "$work" || exit 1
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=xcb  # for the probe; the game must choose X11 by itself

# A program directory of its own: the game, its sounds and music, and a
# high score of 0.
# Its name is not UTF-8 (Latin-1 "gème"): the game must reach its files by the
# folder's bytes.
dir="$work/g$(printf '\350')me"
mkdir "$dir"
cp "$build/nuporo" "$dir/"
for f in "$build"/*.wav "$build"/*.mid; do [ -e "$f" ] && cp "$f" "$dir/"; done
printf '0\r\n' >"$dir/nup.dat"

cd "$work"  # not the program directory: the game must find its files itself
start_game() {
  env -u QT_QPA_PLATFORM SDL_AUDIODRIVER=dummy "$dir/nuporo" >"$work/game.log" 2>&1 &
  game=$!
}
start_game

# Keeps firing, as a player would, so that nothing ends the game while the
# windows are being tried.
start_firing() {
  (while :; do xdotool key z 2>/dev/null; sleep 0.06; done) &
  firing=$!
}
stop_firing() {
  [ -z "$firing" ] || kill "$firing" 2>/dev/null || true
  firing=""
  sleep 0.1
}

# After a failed check: when the game ended by itself meanwhile, the step is
# tried again in a new game (status 2); otherwise the check has failed.
check_failed() {  # MESSAGE
  if ending; then
    say "the game ended by itself before this step was done; the step again in a new game"
    return 2
  fi
  fail "$1"
}

# A step that finds the game already over goes on in a new game.
still_playing() {
  ended || return 0
  say "the game ended by itself before this step; the step again in a new game"
  return 2
}

# Each step starts with the keyboard on the play field and leaves it there.
step_start() {  # the title, then play
  title=$(wait_for_untitled 424x228) || fail "no title window"
  sleep 0.5
  shot title
  xdotool key Return
  main=$(wait_for_window "ヌポロ的空中飛行ver0.01" 10) || fail "no main window after Enter (found by its Japanese caption in the C locale)"
  has_keyboard "$main" || fail "after OK on the title the main window does not have the keyboard"
  # In the C locale too the caption reaches other clients as text, not bytes.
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
menu_window_step() {  # DOWNS SIZE NAME WHEN
  still_playing || return
  stop_firing
  menu_item "$1"
  window=$(wait_for_untitled "$2") || { check_failed "no $3 window from the menu"; return; }
  sleep 0.3
  shot "$3"
  has_keyboard "$window" || fail "the $3 window does not have the keyboard"
  xdotool key Return
  has_keyboard "$main" || { check_failed "after $4 the main window does not have the keyboard"; return; }
  start_firing
  steer "after $4"
}
step_help() { menu_window_step 0 321x111 help "以上 on the help window"; }
step_version() { menu_window_step 1 424x228 version "OK on the version window"; }

# Minimised by a window manager that ignores the no-minimise hint: back at
# once, with the keyboard. (One that keeps to the hint leaves it where it is.)
step_minimise() {
  still_playing || return
  xprop -id "$main" -spy WM_STATE >"$work/wm_state" 2>/dev/null &
  spy=$!
  sleep 0.2
  xdotool windowminimize "$main"
  sleep 0.5
  has_keyboard "$main" || { check_failed "the minimised main window did not come back with the keyboard"; return; }
  xwininfo -id "$main" | grep -q "IsViewable" || fail "the minimised main window is not on the screen"
  kill "$spy" 2>/dev/null || true
  spy=""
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
  result=$(wait_for_window "残念…" 180) || fail "the game did not end within 3 minutes"
  # Keys meant for the play field that reached the result window as the game
  # ended may have opened the reward's message box: answered, as a player would.
  for i in 1 2 3; do
    focus=$(xdotool getwindowfocus 2>/dev/null || echo 0)
    [ "$focus" != "$result" ] && [ "$(xdotool getwindowname "$focus" 2>/dev/null)" = Nuporo ] || break
    xdotool key Return
    sleep 0.3
  done
  # The result window lies over the label: out of the way with it.
  xdotool windowmove "$result" 0 0
  sleep 0.5
  shot gameover
  ink=$("$probe" ink "$main" 20 $((top + 147)) 403 64 D4D0C8)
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
