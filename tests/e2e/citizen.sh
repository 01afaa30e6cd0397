#!/bin/sh
# The game beside another program on a real desktop, as a player meets it:
# the real program in the C locale under a real window manager, with a window
# of another program (other_program) beside it, and the keyboard wherever
# the window manager and the game put it (the test never moves it itself;
# the player's clicks do). The steps, each in a game of its own:
#   switch_away       a click on the other program at 0.3, 0.5 and 0.7 s
#                     after OK stays there; keys typed there reach only it
#   result_elsewhere  the game ends while the other program has the
#                     keyboard: it keeps it, the result window asks for
#                     attention, Return typed there leaves the game running;
#                     a click on the result window brings the keyboard back
#   held_arrow        an arrow held as the game ends does nothing on the
#                     result window: Return then presses 終わる (status 0)
#   held_keys         an arrow held and then Z, and Z held and then an arrow:
#                     the key pressed first goes on repeating, while the other
#                     is held and after it is let go, and the one the X server
#                     repeats counts each repeat once
#   round_trips       after a minimise, twenty help round trips (P, then 以上),
#                     each giving the play field the keyboard back
#   pause_key         P and Pause open the help window with the game paused;
#                     Return (以上) resumes it
#   mute_key          M silences the audio output (read back through SDL's
#                     disk driver) and M again brings it back
#   missing_record    with nup.dat missing (empty in the system layout,
#                     where a missing one is made), Enter on the title: the
#                     title is gone before the error box opens, the box has
#                     the keyboard, and Return on it ends the program
#                     (status 1)
#   citizen.sh BUILD_DIR WM SCREEN_PROBE OTHER_PROGRAM [STEP...]   (all steps
#   when none is named). With NUPORO_E2E_SHOTS set to a folder, screenshots
#   of the stages go there.
set -eu
build=$(cd "$1" && pwd)
wm=$2
probe=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
other_program=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
shift 4
steps=${*:-"switch_away result_elsewhere held_arrow held_keys round_trips pause_key mute_key missing_record"}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/desktop.sh"
. "$here/player.sh"

# A check that the game's own end may cut short: status 2 when the game
# ended by itself meanwhile.
check_failed() {
  ending && return 2
  fail "$1"
}

begin_test "citizen $wm" "$wm"
test_step=start
export QT_QPA_PLATFORM=xcb  # for the probe; the game must choose X11 by itself

# The other program, in the screen's top-left corner, clear of the game's
# windows (which are centred).
"$other_program" 20 20 >"$work/other.log" 2>&1 &
also_stop=$!
for i in $(seq 1 600); do
  other=$(sed -n 's/^window //p' "$work/other.log")
  [ -n "$other" ] && xwininfo -id "$other" 2>/dev/null | grep -q IsViewable && break
  sleep 0.1
done
[ -n "$other" ] || fail "the other program did not come up"

install_game "$build" "$work/game"
cd "$work"
events=$work/events

start_game() {  # [ENVIRONMENT...]: a new game from the title, up to play with the keyboard
  printf '0\r\n' >"$work/game/nup.dat"
  events_begin
  env -u QT_QPA_PLATFORM NUPORO_EVENTS="$events" SDL_AUDIODRIVER=dummy "$@" "$work/game/nuporo" >"$work/game.log" 2>&1 &
  game=$!
  start_from_title
}
play_with_keyboard() {
  has_keyboard "$main" || fail "the main window does not have the keyboard after OK"
  top=$(client_top)
  wait_ticks 20 || fail "the game does not run"  # a player's first key comes a moment after the field appears
}
end_game() {
  stop_firing
  kill "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  game=""
}
focus_now() { xdotool getwindowfocus 2>/dev/null || echo 0; }
keys_typed_there() { grep -c '^key ' "$work/other.log" || true; }
# Waits until the other program has been typed COUNT keys in all.
typed_there() {  # COUNT WHAT
  for i in $(seq 1 300); do
    [ "$(keys_typed_there)" -ge "$1" ] && return 0
    sleep 0.1
  done
  fail "$2: the keys typed in the other program did not all reach it ($(keys_typed_there) of $1)"
}
# A click in the other program's window, as a player switching to it; the
# window manager gives it the keyboard.
click_other() {
  xdotool mousemove --window "$other" 150 100 click 1
  for i in $(seq 1 300); do [ "$(focus_now)" = "$other" ] && return 0; sleep 0.1; done
  fail "a click on the other program did not give it the keyboard"
}
# Whether the other program keeps the keyboard for SECONDS, looking every 50 ms.
other_keeps_keyboard() {  # SECONDS WHAT
  for i in $(seq 1 $(($1 * 20))); do
    f=$(focus_now)
    [ "$f" = "$other" ] || fail "$2: the keyboard went to $f ($(xdotool getwindowname "$f" 2>/dev/null || true)) after $((i * 50)) ms"
    sleep 0.05
  done
}
# No key typed since the mark reached a window of the game.
no_keys_reached_the_game() {  # WHAT
  ! wait_event 0 "keypress .*" || fail "$1: a key typed in the other program reached the game: $event"
}
wait_for_result() {
  event_at=0
  window_shown frmend 90 || fail "the game did not end within 90 s"
  result=$window
}

step_switch_away() {
  for delay in 0.3 0.5 0.7; do
    start_game
    # The player switches away a moment after OK, while the game is still
    # handing the keyboard to its main window.
    sleep "$delay"
    click_other
    event_at=0
    wait_event 30 "activation MEIN end" || fail "the main window's hand-over of the keyboard never ended"
    other_keeps_keyboard 2 "switched away $delay s after OK"
    before=$(keys_typed_there)
    event_mark
    xdotool key Left Left z
    typed_there $((before + 3)) "switched away $delay s after OK"
    no_keys_reached_the_game "switched away $delay s after OK"
    say "switched to the other program $delay s after OK: it kept the keyboard for 2 s, and what was typed there"
    end_game
  done
}

step_result_elsewhere() {
  start_game
  play_with_keyboard
  click_other
  wait_for_result
  other_keeps_keyboard 1 "as the result window opened"
  for i in $(seq 1 300); do
    xprop -id "$result" _NET_WM_STATE | grep -q _NET_WM_STATE_DEMANDS_ATTENTION && break
    [ "$i" -lt 300 ] || fail "the result window does not ask for attention: $(xprop -id "$result" _NET_WM_STATE)"
    sleep 0.1
  done
  shot attention
  before=$(keys_typed_there)
  event_mark
  xdotool key Return
  typed_there $((before + 1)) "Return typed in the other program"
  no_keys_reached_the_game "Return typed in the other program"
  running || fail "Return typed in the other program ended the game"
  xwininfo -id "$result" | grep -q IsViewable || fail "the result window went away"
  say "the game ended behind the other program, which kept the keyboard; the result window asks for attention"
  xdotool mousemove --window "$result" 150 20 click 1
  has_keyboard "$result" || fail "a click on the result window did not give it the keyboard"
  xdotool key Return
  program_ends "Return on the result window"
  say "back on the result window, Return pressed 終わる"
}

step_held_arrow() {
  start_game
  play_with_keyboard
  # Down keeps the hero where HOU falls on it at the start, so the game ends.
  xdotool keydown Down
  wait_for_result
  has_keyboard "$result" || fail "the result window does not have the keyboard"
  # The held key's repeats reach the result window meanwhile.
  for i in 1 2 3; do
    wait_event 30 "keypress frmend 116 .*" || fail "the held arrow's repeats did not reach the result window"
  done
  xdotool keyup Down
  shot result
  xdotool key Return
  program_ends "Return after an arrow held through the end (終わる not focused)"
  say "an arrow held through the end of the game left 終わる focused"
}

# The X key codes of the keys the tests hold, as the game reports its key presses.
x_key_code() {
  case "$1" in
    Left) echo 113 ;; Up) echo 111 ;; Right) echo 114 ;; Down) echo 116 ;; z) echo 52 ;;
    *) echo "x_key_code: no code for $1" >&2; return 1 ;;
  esac
}
# How many reports after line FROM begin with PATTERN.
reports_since() {  # FROM PATTERN
  awk -v from="$1" -v pattern="^($2)" 'NR > from && $0 ~ pattern { n++ } END { print n + 0 }' "$events"
}
# Waits for N more key downs of CODE; fails once the game is ending.
key_downs() {  # N CODE
  for key_downs_i in $(seq 1 "$1"); do
    wait_event 30 "key down $2|gameover .*" && [ "${event%% *}" = key ] || return 1
  done
}

# FIRST held, then SECOND: from then on the X server repeats SECOND alone.
hold_two() {  # FIRST SECOND
  first=$(key_code "$1")
  second=$(key_code "$2")
  event_mark
  xdotool keydown "$1"
  key_downs 1 "$first" || { check_failed "the game did not get $1"; return; }
  xdotool keydown "$2"
  key_downs 1 "$second" || { check_failed "the game did not get $2 with $1 held"; return; }
  since=$event_at
  # Long enough that SECOND's repeats, had the X server's counted as well,
  # would outnumber FIRST's (its own start is a repeat delay later).
  key_downs 60 "$first" || { check_failed "$1 stopped repeating once $2 was pressed as well"; return; }
  event_at=$since
  key_downs 4 "$second" || { check_failed "$2 did not repeat with $1 held"; return; }
  shot "$1-$2"
  # SECOND's key downs: as many as the X server's repeats of it reaching the
  # window, or, where a busy machine holds the X server's clock back behind
  # the game's, no more than FIRST's, which the game's own clock repeats.
  downs=$(reports_since "$since" "key down $second\$")
  firsts=$(reports_since "$since" "key down $first\$")
  sent=$(reports_since "$since" "keypress MEIN $(x_key_code "$2") ")
  [ "$downs" -le $((sent + 1)) ] || [ "$downs" -le $((firsts + 1)) ] ||
    check_failed "$2's repeats counted twice: $downs key downs for the X server's $sent repeats, and $1 repeated $firsts times meanwhile" || return
  event_mark
  xdotool keyup "$2"
  wait_event 30 "key up $second" || { check_failed "the game did not get $2's release"; return; }
  key_downs 3 "$first" || { check_failed "$1 stopped repeating once $2 was let go"; return; }
  event_mark
  xdotool keyup "$1"
  wait_event 30 "key up $first" || { check_failed "the game did not get $1's release"; return; }
  say "$1 held, then $2: $1 repeated beside $2 and after it; $2 went down $downs times for the X server's $sent repeats, while $1 repeated $firsts times"
}

step_held_keys() {
  for pair in "Left z" "z Left"; do
    # HOU may end a game on its own: then again in a new one.
    for games in 1 2 3; do
      start_game
      play_with_keyboard
      hold_two $pair && status=0 || status=$?
      end_game
      [ "$status" -eq 2 ] || break
      [ "$games" -lt 3 ] || fail "three games ended by themselves before $pair were held"
    done
  done
}

step_round_trips() {
  done_trips=0
  games=0
  while [ "$done_trips" -lt 20 ]; do
    games=$((games + 1))
    [ "$games" -le 10 ] || fail "ten games ended before twenty round trips were done ($done_trips)"
    start_game
    play_with_keyboard
    minimise_main || fail "the minimised main window did not come back"
    has_keyboard "$main" || fail "the minimised main window did not come back with the keyboard"
    start_firing
    while [ "$done_trips" -lt 20 ] && ! ending; do
      stop_firing
      # P, as the menu's ヘルプ does (the menu itself is the whole-game test's).
      event_mark
      xdotool key p
      window_shown HHelp 30 || { ending && break; fail "no help window from P"; }
      help=$window
      has_keyboard "$help" || { ending && break; fail "round trip $((done_trips + 1)): the help window does not have the keyboard"; }
      xdotool key Return
      has_keyboard "$main" || { ending && break; fail "round trip $((done_trips + 1)): after 以上 the main window does not have the keyboard"; }
      steer "round trip $((done_trips + 1))" || break
      done_trips=$((done_trips + 1))
      start_firing
    done
    end_game
  done
  say "twenty help round trips after a minimise, each with the keyboard back on the play field"
}

step_pause_key() {
  for pause in p Pause; do
    # HOU may end a game before the hero is steered: then again in a new one.
    for games in 1 2 3; do
      start_game
      play_with_keyboard
      event_mark
      xdotool key "$pause"
      window_shown HHelp 30 || fail "$pause did not open the help window"
      help=$window
      has_keyboard "$help" || fail "the help window from $pause does not have the keyboard"
      first=$(field_digest)
      sleep 0.5
      [ "$(field_digest)" = "$first" ] || fail "the play field changed while the help window from $pause was open"
      ! wait_event 0 "tick .*" || fail "the game ran on while the help window from $pause was open: $event"
      shot "paused-$pause"
      xdotool key Return
      has_keyboard "$main" || fail "after 以上 the main window does not have the keyboard"
      steer "after $pause and 以上" && status=0 || status=$?
      end_game
      [ "$status" -eq 2 ] || break
      [ "$games" -lt 3 ] || fail "three games ended by themselves before the hero was steered after $pause"
    done
  done
}

# The sound the disk driver writes: 16-bit stereo at 44,100 frames a second.
second_of_sound=$((44100 * 4))
sound_written() { stat -c %s "$work/audio.raw"; }
# Waits until the driver has written BYTES more than FROM.
sound_until() {  # FROM BYTES
  for i in $(seq 1 600); do
    [ "$(sound_written)" -ge $(($1 + $2)) ] && return 0
    running || return 1
    sleep 0.05
  done
  return 1
}
# How many of the BYTES bytes from FROM are not zero (silence).
heard() {  # FROM BYTES
  tail -c +$(($1 + 1)) "$work/audio.raw" | head -c "$2" | tr -d '\000' | wc -c
}
# The next half second of sound the driver writes holds some that is not silence.
sound_comes() {
  from=$(sound_written)
  sound_until "$from" $((second_of_sound / 2)) && [ "$(heard "$from" $((second_of_sound / 2)))" -gt 0 ]
}

step_mute_key() {
  start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"
  play_with_keyboard
  sound_comes || fail "no sound before M"
  event_mark
  xdotool key m
  wait_event 30 "mute on" || fail "M did not mute"
  # What the mixer had already handed on (a few of its 1,024-frame buffers)
  # may still come; then a second of silence.
  from=$(($(sound_written) + 8 * 4096))
  sound_until "$from" "$second_of_sound" || fail "the sound driver stopped writing"
  loud=$(heard "$from" "$second_of_sound")
  [ "$loud" -eq 0 ] || fail "M did not silence the output: $loud bytes not silent"
  xdotool key m
  wait_event 30 "mute off" || fail "M again did not unmute"
  # Past what was handed on silent, sound again.
  sound_until "$(sound_written)" $((8 * 4096)) || fail "the sound driver stopped writing"
  sound_comes || fail "M again did not bring the sound back"
  running || fail "the game ended"
  say "M silenced the output for a second, M again brought it back"
  end_game
}

step_missing_record() {
  # A player's own record is made when it is missing (the system layout):
  # there an empty one is what cannot be read.
  if [ "${NUPORO_E2E_LAYOUT:-folder}" = system ]; then : >"$work/game/nup.dat"; else rm -f "$work/game/nup.dat"; fi
  events_begin
  env -u QT_QPA_PLATFORM NUPORO_EVENTS="$events" SDL_AUDIODRIVER=dummy "$work/game/nuporo" >"$work/game.log" 2>&1 &
  game=$!
  press_ok_on_title
  window_shown QMessageBox 30 || fail "no error box after Enter without nup.dat"
  box=$window
  order=$(grep -n -e '^hidden About ' -e '^shown QMessageBox ' "$events" | cut -d: -f2 | cut -d' ' -f1,2 | tr '\n' ',')
  [ "$order" = "hidden About,shown QMessageBox," ] || fail "the title window was still there as the error box opened: $order"
  ! xwininfo -id "$title" 2>/dev/null | grep -q IsViewable || fail "the title window is still on the screen under the error box"
  has_keyboard "$box" || fail "the error box does not have the keyboard"
  shot error
  xdotool key Return
  program_ends "OK on the missing record's error box" 1
  say "without nup.dat the title went before the error box, which had the keyboard; OK ended the program (status 1)"
}

for test_step in $steps; do
  "step_$test_step"
done
