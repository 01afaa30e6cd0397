# A desktop for whole-program tests: an Xvfb server on a display number that
# the server itself chose (-displayfd), with a real window manager on it.
# Source this file, then
#   desktop_start WM WORKDIR    # WM: openbox, icewm or none; sets DISPLAY
#   desktop_stop                # ends the window manager and the server
# desktop_start returns non-zero with a message on stderr when either does not
# come up. It waits until the window manager has claimed the screen, so that
# the first window a test opens is already managed.

desktop_xvfb=""
desktop_wm=""

desktop_fail() { echo "desktop: $*" >&2; return 1; }

# Whether a window manager has announced itself on the root window (EWMH).
desktop_wm_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'
}

desktop_start() {  # WM WORKDIR
  wm=$1
  dir=$2
  : >"$dir/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$dir/display" \
    >"$dir/xvfb.log" 2>&1 &
  desktop_xvfb=$!
  n=""
  for i in $(seq 1 100); do
    n=$(tr -dc 0-9 <"$dir/display")
    [ -n "$n" ] && break
    kill -0 "$desktop_xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$n" ] || { desktop_fail "Xvfb did not start: $(cat "$dir/xvfb.log")"; return 1; }
  DISPLAY=":$n"
  export DISPLAY

  case "$wm" in
    none) return 0 ;;
    # Each with the system's own settings, not the user's.
    openbox) XDG_CONFIG_HOME="$dir/wm-config" openbox --sm-disable >"$dir/wm.log" 2>&1 & ;;
    icewm) ICEWM_PRIVCFG="$dir/wm-config" icewm >"$dir/wm.log" 2>&1 & ;;
    *) desktop_fail "unknown window manager '$wm'"; return 1 ;;
  esac
  desktop_wm=$!
  for i in $(seq 1 100); do
    desktop_wm_ready && return 0
    kill -0 "$desktop_wm" 2>/dev/null || break
    sleep 0.1
  done
  desktop_fail "$wm did not come up on $DISPLAY: $(cat "$dir/wm.log")"
}

desktop_stop() {
  [ -n "$desktop_wm" ] && kill "$desktop_wm" 2>/dev/null
  [ -n "$desktop_xvfb" ] && kill "$desktop_xvfb" 2>/dev/null
  [ -n "$desktop_wm" ] && wait "$desktop_wm" 2>/dev/null
  [ -n "$desktop_xvfb" ] && wait "$desktop_xvfb" 2>/dev/null
  desktop_wm=""
  desktop_xvfb=""
  return 0
}
