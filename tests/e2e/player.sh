# What a player does and sees in the whole-program tests, for scripts that
# source desktop.sh and this file. The game reports what it does to a file
# (NUPORO_EVENTS, see src/desktop/report.h); the tests wait on those reports,
# never on the clock, so that a busy machine only makes them slower. They
# set `game` (the program's process id), `events` (the report's file, which
# start_game truncates with events_begin), `main` (the main window's id, once
# it is up), `top` (its client area's top, from client_top) and `probe`
# (screen_probe); begin_test defines
#   fail MESSAGE          ends the test
#   say MESSAGE           reports a step
#   shot WHAT             a screenshot, when NUPORO_E2E_SHOTS asks for them
# and a script defines
#   check_failed MESSAGE  a check that may fail because the game ended by itself
# Nothing here moves the focus: it goes where the window manager and the
# game put it.
#
# Time-outs are generous: they only bound how long a failing test takes.

# The player's hands: xdotool (a test without it is skipped, see desktop.sh).
desktop_need xdotool:xdotool

running() { kill -0 "$game" 2>/dev/null; }

# begin_test NAME [WM [SCREEN]]: what a whole-program test does first.
# $work, a folder of its own, removed when the test ends, after the game
# ($game), the firing loop and the processes in $also_stop are stopped, and
# the desktop with them; fail, say and shot, naming the test and its
# $test_step if it has steps (fail adds a screenshot when asked for, and the
# logs in $work); the C locale; with WM, a desktop of its own under that
# window manager (SCREEN: its size); a runtime folder of its own.
# NUPORO_E2E_SHOTS names a folder for the screenshots.
begin_test() {
  test_name=$1
  test_step=""
  shots=${NUPORO_E2E_SHOTS:-}
  work=$(mktemp -d)
  game=""
  firing=""
  also_stop=""
  trap end_test EXIT
  trap 'exit 1' INT TERM
  for v in $(env | sed -n 's/^\(LANG\|LANGUAGE\|LC_[A-Z]*\)=.*/\1/p'); do unset "$v"; done
  [ -z "${2:-}" ] || desktop_start "$2" "$work" ${3:+"$3"} || exit 1
  export XDG_RUNTIME_DIR="$work/runtime"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  export XDG_CONFIG_HOME="$work/config"  # never the player's own settings
}

test_says() { echo "e2e $test_name${test_step:+ ($test_step)}: $*"; }
say() { test_says "$@"; }
fail() {
  test_says "$@" >&2
  shot failure 2>/dev/null
  for fail_log in "$work"/*.log; do
    [ -s "$fail_log" ] && sed "s|^|e2e $test_name: $(basename "$fail_log"): |" "$fail_log" >&2
  done
  exit 1
}
# shot WHAT: with NUPORO_E2E_SHOTS set, the screen as it is now, in
# NAME[-STEP]-WHAT.png.
shot() {
  [ -n "$shots" ] || return 0
  "$probe" shot "$shots/$(echo "$test_name${test_step:+ $test_step}" | tr ' ' -)-$1.png"
}

end_test() {
  # Stopped by a test (SIGSTOP) or not, the game goes.
  for p in $game $firing $also_stop; do kill -CONT "$p"; kill -KILL "$p"; done 2>/dev/null || true
  desktop_stop
  keep_work
  rm -rf "$work"
}

# The windows as a player sees them at scale 1: the title (and version)
# window's size, the main window's caption and its client area, a square
# below the menu bar, with the play field inside its 2-pixel border.
title_size=424x228
main_caption="ヌポロ的空中飛行ver0.01"
main_client=423
field_size=417
field_border=2
# The play field's pixels, as a digest (after client_top has set $top).
field_digest() {
  "$probe" digest "$main" "$field_border" $((top + field_border)) "$field_size" "$field_size"
}

# install_game BUILD DIR [flac]: a copy of the built game to play, laid out
# as the build's layout (NUPORO_E2E_LAYOUT) installs it, the program
# DIR/nuporo and its record DIR/nup.dat, holding 0. In the folder layout the
# sounds and music go beside the program; in the system layout they go to
# DIR/../share/games/nuporo, where such a program looks for them, and the
# record is the player's own, in $XDG_DATA_HOME/nuporo, which is made to be
# DIR. With "flac", the tunes' renderings too.
install_game() {
  install_dir=$2
  install_data=$install_dir
  mkdir -p "$install_dir"
  cp "$1/nuporo" "$install_dir/"
  if [ "${NUPORO_E2E_LAYOUT:-folder}" = system ]; then
    install_data=$(dirname "$install_dir")/share/games/nuporo
    XDG_DATA_HOME=$(dirname "$install_dir")/player-data
    export XDG_DATA_HOME
    rm -rf "$install_data"  # a fresh copy each time, as the program's folder is
    mkdir -p "$install_data" "$XDG_DATA_HOME"
    ln -sfn "$install_dir" "$XDG_DATA_HOME/nuporo"
  fi
  for install_f in "${NUPORO_E2E_DATA:-$1}"/*.wav "${NUPORO_E2E_DATA:-$1}"/*.mid; do
    [ -e "$install_f" ] && cp "$install_f" "$install_data/"
  done
  if [ "${3:-}" = flac ]; then
    for install_f in "${NUPORO_E2E_DATA:-$1}"/*.flac; do [ -e "$install_f" ] && cp "$install_f" "$install_data/"; done
  fi
  printf '0\r\n' >"$install_dir/nup.dat"
}

# With NUPORO_E2E_KEEP naming a folder, the test's files (the game's
# reports and logs) are kept there when it ends.
keep_work() {
  [ -z "${NUPORO_E2E_KEEP:-}" ] || { mkdir -p "$NUPORO_E2E_KEEP" && cp -r "$work/." "$NUPORO_E2E_KEEP/"; } 2>/dev/null || true
}

# ------------------------------------------------------- the game's reports
event_at=0  # the reports up to this line have been read
event=""    # the last report waited for

# A new report file for a new game.
events_begin() {
  : >"$events"
  event_at=0
}

# Reads on from now: the reports so far are passed over.
event_mark() { event_at=$(wc -l <"$events"); }

# Waits for a report after the mark that matches PATTERN (an extended
# regular expression for the whole line) and moves the mark to it; the line
# is in $event. Fails after SECONDS, or at once when the game has ended
# without it.
wait_event() {  # SECONDS PATTERN
  wait_end=$(($(date +%s) + $1))
  while :; do
    wait_alive=1
    running || wait_alive=""
    wait_found=$(awk -v from="$event_at" -v pattern="^($2)\$" \
      'NR > from && $0 ~ pattern { print NR " " $0; exit }' "$events")
    if [ -n "$wait_found" ]; then
      event_at=${wait_found%% *}
      event=${wait_found#* }
      return 0
    fi
    [ -n "$wait_alive" ] && [ "$(date +%s)" -lt "$wait_end" ] || return 1
    sleep 0.02
  done
}

# Waits for the window of ours named NAME (MEIN, About, HHelp, frmend,
# Houbi, QMessageBox) to be shown after the mark, and puts its X window id
# in $window, in decimal as xdotool gives it; the mark moves to its report.
window_shown() {  # NAME [SECONDS]
  wait_event "${2:-60}" "shown $1 0x[0-9a-f]+" || return 1
  window=$(printf '%d' "${event##* }")
}

# The number of the last frame on the screen; 0 before the first.
tick_now() {
  tick_last=$(sed -n 's/^tick //p' "$events" | tail -n 1)
  echo "${tick_last:-0}"
}

# Whether this game has ended by itself (its result window has been shown).
ended() { grep -q '^shown frmend ' "$events"; }
# Whether it has ended or is ending: the fatal hit has come.
ending() { grep -q '^gameover ' "$events"; }

# Waits until N more frames are on the screen; fails once the game is
# ending, when no more come.
wait_ticks() {  # N
  event_mark  # first: a tick reported after this is after the mark
  wait_ticks_to=$(($(tick_now) + $1))
  ! ending && wait_event 60 "tick $wait_ticks_to|gameover .*" && [ "${event%% *}" = tick ]
}

# ------------------------------------------------------------ the start
# The title window, and Enter on it once it has the keyboard, as a player
# starts; sets $title.
press_ok_on_title() {  # [WHAT]: what the messages say it is for
  window_shown About || fail "${1:+$1: }no title window"
  title=$window
  has_keyboard "$title" || fail "${1:+$1: }the title window does not have the keyboard"
  xdotool key Return
}

# The same, up to the main window; sets $title and $main.
start_from_title() {  # [WHAT]
  press_ok_on_title "${1:-}"
  window_shown MEIN || fail "${1:+$1: }no main window after Enter"
  main=$window
}

# ------------------------------------------------------------ the screen
# Whether WINDOW has the keyboard and is the active window, as the X server
# and the window manager say, within 30 seconds.
has_keyboard() {
  for i in $(seq 1 300); do
    focus=$(xdotool getwindowfocus 2>/dev/null || echo 0)
    active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | sed -n 's/.*# \(0x[0-9a-f]*\).*/\1/p')
    [ "$focus" = "$1" ] && [ "$(printf %d "${active:-0}")" = "$1" ] && return 0
    sleep 0.1
  done
  echo "focus on $focus ($(xdotool getwindowname "$focus" 2>/dev/null || true)), active window ${active:-none}, not $1" >&2
  for w in $(xdotool search --onlyvisible --pid "$game" 2>/dev/null); do echo "  window $w: $(xdotool getwindowname "$w") $(xdotool getwindowgeometry "$w" | tr "\n" " ")" >&2; done
  return 1
}

# Whether WINDOW is SIZE (WxH) on the screen, frame included.
has_size() {  # WINDOW SIZE
  xdotool getwindowgeometry "$1" | grep -q "Geometry: $2\$"
}

# The client area is the bottom square of the main window, under its menu bar.
client_top() { echo $(($(xdotool getwindowgeometry "$main" | sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p') - main_client)); }

# The left edge of the hero (its yellow, found in no other picture) in the
# play field; anything drawn over it passes within a few frames.
hero_left() {
  for i in $(seq 1 40); do
    box=$("$probe" find "$main" "$field_border" $((top + field_border)) "$field_size" "$field_size" FFCD3F)
    [ "$box" != none ] && { echo "${box%% *}"; return 0; }
    wait_ticks 2 || return 1
  done
  return 1
}

# ------------------------------------------------------------ the keys
# The game's codes of the keys the tests press.
key_code() {
  case "$1" in
    Left) echo 37 ;; Up) echo 38 ;; Right) echo 39 ;; Down) echo 40 ;; z) echo 90 ;;
    *) echo "key_code: no code for $1" >&2; return 1 ;;
  esac
}

# Holds KEY down on the play field for N frames: pressed, N frames on the
# screen after the game got it, released, and one frame after the release.
# (The release reaches the game a few frames later on a busy machine.)
# Fails (status 1) when the game did not get it; the game may have ended.
hold_key() {  # KEY FRAMES
  hold_code=$(key_code "$1")
  event_mark
  xdotool keydown "$1"
  hold_ok=1
  if wait_event 30 "key down $hold_code|gameover .*" && [ "${event%% *}" = key ]; then
    hold_ok=0
    for hold_i in $(seq 1 "$2"); do
      wait_event 60 "tick [0-9]+|gameover .*" && [ "${event%% *}" = tick ] || { hold_ok=1; break; }
    done
  fi
  event_mark
  xdotool keyup "$1"
  [ "$hold_ok" -eq 0 ] && wait_event 30 "key up $hold_code" && wait_ticks 1
}

# Holds an arrow key for a moment, towards the wider side of the field: the
# hero must move that way. On a busy machine the release may come late
# enough for the hero to have run past the edge: a press towards that edge
# puts it there, as the game does with a hero beyond it.
steer() {  # WHEN
  before=$(hero_left) || { check_failed "$1: no hero on the play field"; return; }
  if [ "$before" -lt 190 ]; then key=Right; else key=Left; fi
  hold_key "$key" 8 || { check_failed "$1: the game did not get $key"; return; }
  if ! after=$(hero_left); then
    hold_key "$key" 0 || { check_failed "$1: the game did not get $key again"; return; }
    after=$(hero_left) || { check_failed "$1: no hero on the play field after $key"; return; }
  fi
  moved=$((after - before))
  [ "$key" = Left ] && moved=$((-moved))
  [ "$moved" -ge 15 ] || { check_failed "$1: $key moved the hero from x $before to $after"; return; }
  say "$1: $key moved the hero from x $before to $after"
}

# Keeps firing, as a player would, so that the game lasts; stop_firing
# returns once no press of it is left on its way.
start_firing() {
  : >"$work/firing"
  (while [ -e "$work/firing" ]; do xdotool key z 2>/dev/null; sleep 0.06; done) &
  firing=$!
}
stop_firing() {
  rm -f "$work/firing"
  [ -z "$firing" ] || wait "$firing" 2>/dev/null || true
  firing=""
}

# Opens an item of the help menu by the keyboard, as on the classic desktop:
# Alt picks the menu bar, Right the help menu, Down opens it on ヘルプ; once
# it is open, Down moves to the item and Return picks it.
menu_item() {  # DOWNS: how many more Downs to reach the item (1: バージョン)
  event_mark
  xdotool key alt Right Down
  wait_event 30 "shown mnuHelp 0x[0-9a-f]+" || return 1
  for i in $(seq 1 "$1"); do xdotool key Down; done
  xdotool key Return
}

# Asks the window manager to minimise the main window, as its own
# minimise command would. One that lists minimising among the window's
# allowed actions does it, and the game brings the window back: this waits
# for both. One that keeps to the window's no-minimise hint (openbox and
# icewm now) leaves it where it is. One that minimises it without listing
# the action (xfwm4) is not waited for here: the keyboard's check after this
# waits for the window's return. Fails when the window went and did not come
# back.
minimise_main() {
  event_mark
  xdotool windowminimize "$main"
  xprop -id "$main" _NET_WM_ALLOWED_ACTIONS | grep -q _NET_WM_ACTION_MINIMIZE || return 0
  wait_event 30 "state MEIN minimised" && wait_event 30 "state MEIN normal"
}

# Answers the message boxes shown since the mark and still open, as a player
# would: keys meant for the play field that reached the result window as the
# game ended may have opened the reward's.
answer_boxes() {
  while wait_event 0 "shown QMessageBox 0x[0-9a-f]+"; do
    box=${event##* }
    grep -q "^hidden QMessageBox $box\$" "$events" && continue
    has_keyboard "$(printf %d "$box")" || fail "a message box over the result window does not have the keyboard"
    xdotool key Return
    wait_event 30 "hidden QMessageBox $box" || fail "Return did not close the message box"
  done
}

# After the key that should end the program: it must be gone within a
# minute, with STATUS (0 unless given).
program_ends() {  # WHAT [STATUS]: what should have ended it, for the message
  for i in $(seq 1 600); do running || break; sleep 0.1; done
  running && fail "the program is still running after $1"
  wait "$game" && status=0 || status=$?
  game=""
  [ "$status" -eq "${2:-0}" ] || fail "exit status $status after $1, not ${2:-0}"
}
