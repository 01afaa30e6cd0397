#!/bin/sh
# The installed game played as a player meets it: the package unpacked into
# a throwaway root (standing in for /), played by a user who is not root,
# with an empty home folder, on a desktop of its own under openbox, through
# a game over with a score. An empty record stops the game with a message
# saying to delete it; once it is deleted, the player's first game creates
# their record in ~/.local/share/nuporo/nup.dat, the new record lands there, the window is
# known to the window manager by the desktop entry's id, and nothing is
# written under the installed tree.
#   play_installed.sh DEB DATA_DEB APP_ID
# Run as root, it plays as the user nobody (setpriv); without that user it
# is skipped (status 77).
set -eu
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data_deb=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
id=$3
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../e2e/desktop.sh"
. "$here/../e2e/player.sh"

say() { echo "package.play: $*"; }
if [ "$(id -u)" -eq 0 ]; then
  if ! id nobody >/dev/null 2>&1 || ! command -v setpriv >/dev/null 2>&1; then
    say "skipped: running as root, and there is no user nobody (or no setpriv) to play as"
    exit 77
  fi
  player=nobody
  as_player="setpriv --reuid=$(id -u nobody) --regid=$(id -g nobody) --clear-groups"
else
  player=$(id -un)
  as_player=""
fi

work=$(mktemp -d)
game=""
cleanup() {
  [ -z "$game" ] || kill "$game" 2>/dev/null || true
  desktop_stop
  keep_work
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM
fail() {
  echo "package.play: $*" >&2
  [ -s "$work/game.log" ] && sed 's/^/package.play: game: /' "$work/game.log" >&2
  exit 1
}

# The tree as dpkg would leave it: owned by root, readable by everyone.
chmod 755 "$work"
dpkg-deb -x "$deb" "$work/root"
dpkg-deb -x "$data_deb" "$work/root"
root=$work/root
chmod -R a+rX "$root"
home=$work/home
runtime=$work/runtime
mkdir "$home" "$work/desktop"
mkdir -m 700 "$runtime"
[ -z "$as_player" ] || chown "$player" "$home" "$runtime"
snapshot() { (cd "$root" && find . -printf '%p %s %m %T@\n' | sort); }
snapshot >"$work/before"

desktop_start openbox "$work/desktop" || exit 1
# What the game reports (its events), in a file the player may write.
events=$work/events
events_begin
[ -z "$as_player" ] || chown "$player" "$events"
# The player's own session: an empty home, no XDG_DATA_HOME, the C locale.
start_installed() {
  # shellcheck disable=SC2086
  $as_player env -i HOME="$home" PATH=/usr/bin:/bin DISPLAY="$DISPLAY" XDG_RUNTIME_DIR="$runtime" \
    SDL_AUDIODRIVER=dummy NUPORO_EVENTS="$events" "$root/usr/games/nuporo" >"$work/game.log" 2>&1 &
  game=$!
}
record=$home/.local/share/nuporo/nup.dat

# A record left empty (a full disk, a hand edit) stops the game at OK with
# the reason and how to start over: delete the file.
# shellcheck disable=SC2086
$as_player mkdir -p "$(dirname "$record")"
# shellcheck disable=SC2086
$as_player touch "$record"
start_installed
press_ok_on_title "an empty record"
window_shown QMessageBox 60 || fail "no message box for an empty record"
grep -q "$record" "$work/game.log" && grep -q "to start over, delete this file" "$work/game.log" ||
  fail "the message on an empty record does not name it and say to delete it"
has_keyboard "$window" || fail "the message box does not have the keyboard"
xdotool key Return
program_ends "the message on an empty record" 1
say "an empty record: the message names it and says to delete it, status 1; deleted"
rm "$record"

events_begin
start_installed
start_from_title
say "played by $player ($(ps -o user= -p "$game")), title window $title, main window $main"

# Docks match the window to the desktop entry by WM_CLASS.
class=$(xprop -id "$main" WM_CLASS)
say "the main window's $class"
echo "$class" | grep -q "\"$id\"" || fail "WM_CLASS does not name $id: $class"

has_keyboard "$main" || fail "the main window does not have the keyboard"
# HOU falls straight onto the hero at the start: shots from under it score.
# Firing for a while, then the hero waits until something hits it.
for i in $(seq 1 120); do
  running && ! ending || break
  xdotool key z
  sleep 0.06
done
event_at=0
window_shown frmend 180 || fail "no game over within 3 minutes"
result=$window
[ -f "$record" ] || fail "no record at $record"
bytes=$(od -An -tx1 "$record" | tr -d ' \n')
case "$bytes" in *0d0a) ;; *) fail "$record does not end in CR LF: $bytes" ;; esac
score=$(head -c -2 "$record")
case "$score" in "" | *[!0-9]*) fail "$record holds '$score'" ;; esac
[ "$score" -gt 0 ] || fail "$record holds $score, not a new record"
owner=$(stat -c '%U %a' "$record")
say "game over with $score points: $record ($owner)"
[ "$owner" = "$player 644" ] || fail "$record is '$owner', not '$player 644'"
[ "$(stat -c %U "$home/.local/share/nuporo")" = "$player" ] || fail "the record's folder is not $player's"

# Enter presses 終わる on the result window.
answer_boxes
has_keyboard "$result" || fail "the result window does not have the keyboard"
xdotool key Return
program_ends "終わる"

snapshot >"$work/after"
cmp -s "$work/before" "$work/after" || fail "the installed tree changed: $(diff "$work/before" "$work/after")"
say "the program has ended; nothing under the installed tree changed"
