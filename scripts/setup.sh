#!/bin/sh
# Installs every Debian package that building, playing and testing Nuporo needs,
# skipping the ones already present (tested on Debian 12, bookworm). As root it
# installs them itself; otherwise through sudo, without a password prompt when
# there is no terminal to answer one. When it can do neither it says why and
# prints the command to run as root, and fails.
set -eu

PACKAGES="
  build-essential g++ cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins qt6-wayland libxcb1-dev libxcb-shm0-dev libxcb-xkb-dev libxcb-xtest0-dev
  libsdl2-dev libsdl2-mixer-dev libfluidsynth3 libfluidsynth-dev libflac-dev libglib2.0-dev timgm6mb-soundfont
  fontconfig fonts-ipafont-gothic fonts-ipafont-mincho fonts-reggae
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev lld
  xvfb xauth xdotool x11-utils x11-xkb-utils openbox icewm xfwm4 dbus-daemon desktop-file-utils libglib2.0-bin
  appstream appstream-compose lintian man-db file
  python3
"

if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: this script installs Debian packages with apt-get, which this system does not have." >&2
  echo "setup: install the equivalents of these Debian packages, then run the command again:" >&2
  echo "  $(echo $PACKAGES)" >&2
  exit 1
fi

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done

if [ -z "$missing" ]; then
  echo "setup: every package is installed"
  exit 0
fi

cannot() {
  echo "setup: these packages are missing:$missing" >&2
  echo "setup: cannot install them: $1." >&2
  echo "setup: run this as root (for example after 'su -'), then run the command again:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends$missing" >&2
  exit 1
}

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif ! command -v sudo >/dev/null 2>&1; then
  cannot "you are not root and sudo is not installed"
elif [ -t 0 ]; then
  as_root="sudo"  # may ask for your password
elif sudo -n true 2>/dev/null; then
  as_root="sudo -n"
else
  cannot "sudo wants a password and there is no terminal to type it in"
fi

echo "setup: installing$missing"
$as_root apt-get update
# shellcheck disable=SC2086
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
