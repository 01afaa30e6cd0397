#!/bin/sh
# Runs one command on a desktop of its own (see desktop.sh) and passes on its
# exit status.
#   on_desktop.sh WM COMMAND [ARGUMENT...]     WM: openbox, icewm or none
set -u
here=$(dirname "$0")
. "$here/desktop.sh"
wm=$1
shift
work=$(mktemp -d)
trap 'desktop_stop; rm -rf "$work"' EXIT
trap 'exit 1' INT TERM
desktop_start "$wm" "$work" || exit 1
"$@"
