# What a player does and sees in the whole-program tests, for scripts that
# source desktop.sh and this file. They set `game` (the program's process
# id), `main` (the main window's id, once it is up), `top` (its client
# area's top, from client_top) and `probe` (screen_probe), and define
#   fail MESSAGE          ends the test
#   say MESSAGE           reports a step
#   check_failed MESSAGE  a check that may fail because the game ended by itself
# Nothing here moves the focus: it goes where the window manager and the
# game put it.

running() { kill -0 "$game" 2>/dev/null; }

wait_for_window() {  # NAME SECONDS: the id of a visible window of the game with that name
  for i in $(seq 1 $(($2 * 10))); do
    id=$(xdotool search --all --onlyvisible --pid "$game" --name "$1" 2>/dev/null | head -n 1 || true)
    [ -n "$id" ] && { echo "$id"; return 0; }
    running || return 1
    sleep 0.1
  done
  return 1
}

# The title and help windows have no caption of their own (the window system
# knows them by the application's name): found by their size, frame
# included, 424 x 228 and 321 x 111.
wait_for_untitled() {  # SIZE
  for i in $(seq 1 100); do
    for id in $(xdotool search --onlyvisible --pid "$game" 2>/dev/null); do
      [ "$(xdotool getwindowname "$id" 2>/dev/null)" = Nuporo ] &&
        xdotool getwindowgeometry "$id" | grep -q "Geometry: $1\$" && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

# Whether WINDOW has the keyboard and is the active window, within 3 seconds.
has_keyboard() {
  for i in $(seq 1 30); do
    focus=$(xdotool getwindowfocus 2>/dev/null || echo 0)
    active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
    [ "$focus" = "$1" ] && [ "$(printf %d "${active:-0}")" = "$1" ] && return 0
    sleep 0.1
  done
  echo "focus on $focus ($(xdotool getwindowname "$focus" 2>/dev/null || true)), active window ${active:-none}, not $1" >&2
  for w in $(xdotool search --onlyvisible --pid "$game" 2>/dev/null); do echo "  window $w: $(xdotool getwindowname "$w") $(xdotool getwindowgeometry "$w" | tr "\n" " ")" >&2; done
  return 1
}

# The client area is the bottom 423 x 423 of the main window, under its menu bar.
client_top() { echo $(($(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p') - 423)); }

# The left edge of the hero (its yellow, found in no other picture) in the
# play field; anything drawn over it passes within a few frames.
hero_left() {
  for i in $(seq 1 40); do
    box=$("$probe" find "$main" 2 $((top + 2)) 417 417 FFCD3F)
    [ "$box" != none ] && { echo "${box%% *}"; return 0; }
    sleep 0.05
  done
  return 1
}

# Holds an arrow key for a moment, towards the wider side of the field: the
# hero must move that way.
steer() {  # WHEN
  before=$(hero_left) || { check_failed "$1: no hero on the play field"; return; }
  if [ "$before" -lt 190 ]; then key=Right; else key=Left; fi
  xdotool keydown "$key"
  sleep 0.12
  xdotool keyup "$key"
  sleep 0.1
  after=$(hero_left) || { check_failed "$1: no hero on the play field after $key"; return; }
  moved=$((after - before))
  [ "$key" = Left ] && moved=$((-moved))
  [ "$moved" -ge 15 ] || { check_failed "$1: $key moved the hero from x $before to $after"; return; }
  say "$1: $key moved the hero from x $before to $after"
}


# Opens an item of the help menu by the keyboard, as on the classic desktop:
# Alt picks the menu bar, Right the help menu, Down opens it on ヘルプ.
menu_item() {  # DOWNS: how many more Downs to reach the item (1: バージョン)
  xdotool key alt
  sleep 0.2
  xdotool key Right Down
  for i in $(seq 1 "$1"); do xdotool key Down; done
  sleep 0.2
  xdotool key Return
}

# Whether this game has ended by itself (its result window is up).
# After the key that should end the program: it must be gone within 5
# seconds, with status 0.
program_ends() {  # WHAT: what should have ended it, for the message
  for i in $(seq 1 50); do running || break; sleep 0.1; done
  running && fail "the program is still running after $1"
  wait "$game" && status=0 || status=$?
  game=""
  [ "$status" -eq 0 ] || fail "exit status $status after $1"
}

ended() { xdotool search --all --onlyvisible --pid "$game" --name "残念…" >/dev/null 2>&1; }
# Whether the game has ended or is ending: the field narrows for most of a
# second before the result window opens, and nothing moves meanwhile.
ending() {
  for i in $(seq 1 30); do
    ended && return 0
    sleep 0.1
  done
  return 1
}
