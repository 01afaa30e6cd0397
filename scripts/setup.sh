#!/bin/sh
# Installs every Debian package that building, playing and testing Nuporo needs,
# skipping the ones already present. Uses sudo when not run as root.
set -eu

PACKAGES="
  build-essential g++ cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libxcb1-dev libxcb-xkb-dev
  libsdl2-dev libsdl2-mixer-dev libfluidsynth3 libfluidsynth-dev libglib2.0-dev timgm6mb-soundfont
  fontconfig fonts-ipafont-gothic fonts-ipafont-mincho fonts-reggae
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth xdotool x11-utils desktop-file-utils openbox
  appstream man-db
  python3
"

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

if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
echo "setup: installing$missing"
$SUDO apt-get update
# shellcheck disable=SC2086
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends $missing
