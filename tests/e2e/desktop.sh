# A desktop for whole-program tests: an Xvfb server on a display number that
# the server itself chose (-displayfd), with a real window manager on it.
# Source this file, then
#   desktop_start WM WORKDIR [WxH]   # WM: openbox, icewm, xfwm4 or none; sets DISPLAY
#                                    # (the screen 1024x768 unless given)
#   desktop_stop                # ends the window manager and the server
# desktop_start returns non-zero with a message on stderr when either does not
# come up: when it ends, or after two minutes (a bound for a broken server,
# not a speed asked of a busy machine). It waits until the window manager has claimed the screen, so that
# the first window a test opens is already managed. When a program the
# desktop needs is not installed, it ends the test as skipped (status 77,
# ctest's SKIP_RETURN_CODE), naming the Debian package to install; so does
#   desktop_need PROGRAM:PACKAGE...   # for the test's own tools

desktop_xvfb=""
desktop_wm=""

desktop_fail() { echo "desktop: $*" >&2; return 1; }

desktop_need() {  # PROGRAM:PACKAGE...
  desktop_missing=""
  for desktop_p in "$@"; do
    command -v "${desktop_p%%:*}" >/dev/null 2>&1 || desktop_missing="$desktop_missing ${desktop_p%%:*} (${desktop_p#*:})"
  done
  [ -z "$desktop_missing" ] && return 0
  echo "skipped: not installed:$desktop_missing"
  exit 77
}

# Whether a window manager has announced itself on the root window (EWMH).
desktop_wm_ready() {
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id #'
}

desktop_start() {  # WM WORKDIR [WxH] (variables named desktop_*, as sh has no locals)
  desktop_need Xvfb:xvfb xprop:x11-utils
  case "$1" in
    openbox | icewm) desktop_need "$1:$1" ;;
    xfwm4) desktop_need xfwm4:xfwm4 dbus-run-session:dbus-daemon ;;
  esac
  desktop_dir=$2
  desktop_size=${3:-1024x768}
  : >"$desktop_dir/display"
  # The server writes its display number once it is ready for clients.
  Xvfb -displayfd 3 -screen 0 "${desktop_size}x24" -nolisten tcp -noreset 3>"$desktop_dir/display" \
    >"$desktop_dir/xvfb.log" 2>&1 &
  desktop_xvfb=$!
  desktop_n=""
  for desktop_i in $(seq 1 1200); do
    grep -q '^[0-9][0-9]*$' "$desktop_dir/display" && desktop_n=$(cat "$desktop_dir/display") && break
    kill -0 "$desktop_xvfb" 2>/dev/null || break
    sleep 0.1
  done
  [ -n "$desktop_n" ] || { desktop_fail "Xvfb did not start: $(cat "$desktop_dir/xvfb.log")"; return 1; }
  DISPLAY=":$desktop_n"
  export DISPLAY

  case "$1" in
    none) return 0 ;;
    # Each with the system's own settings, not the user's.
    openbox) XDG_CONFIG_HOME="$desktop_dir/wm-config" openbox --sm-disable >"$desktop_dir/wm.log" 2>&1 & ;;
    icewm) ICEWM_PRIVCFG="$desktop_dir/wm-config" icewm >"$desktop_dir/wm.log" 2>&1 & ;;
    # xfwm4 reads its settings over D-Bus: a session bus of its own.
    xfwm4) XDG_CONFIG_HOME="$desktop_dir/wm-config" dbus-run-session -- xfwm4 --compositor=off --sm-client-disable >"$desktop_dir/wm.log" 2>&1 & ;;
    *) desktop_fail "unknown window manager '$1'"; return 1 ;;
  esac
  desktop_wm=$!
  for desktop_i in $(seq 1 1200); do
    desktop_wm_ready && return 0
    kill -0 "$desktop_wm" 2>/dev/null || break
    sleep 0.1
  done
  desktop_fail "$1 did not come up on $DISPLAY: $(cat "$desktop_dir/wm.log")"
}

desktop_stop() {  # safe under set -e
  for desktop_p in $desktop_wm $desktop_xvfb; do kill "$desktop_p" 2>/dev/null || true; done
  for desktop_p in $desktop_wm $desktop_xvfb; do wait "$desktop_p" 2>/dev/null || true; done
  desktop_wm=""
  desktop_xvfb=""
}
