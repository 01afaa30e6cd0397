#!/bin/sh
# Runs one command on a desktop of its own (see desktop.sh) and passes on its
# exit status.
#   on_desktop.sh WM[:WxH] COMMAND [ARGUMENT...]   WM: openbox, icewm, xfwm4 or none;
#                                                  WxH: the screen, 1024x768 unless given
set -u
here=$(dirname "$0")
. "$here/desktop.sh"
wm=${1%%:*}
size=""
case "$1" in *:*) size=${1#*:} ;; esac
shift
work=$(mktemp -d)
trap 'desktop_stop; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
desktop_start "$wm" "$work" $size || exit 1
"$@"
