#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the application need, when missing.
set -euo pipefail
packages=(
  g++ cmake ninja-build ccache pkg-config python3
  qt6-base-dev qt6-base-dev-tools qt6-pdf-dev qt6-charts-dev qt6-positioning-dev qt6-speech-dev
  qcoro-qt6-dev qtkeychain-qt6-dev libxlsxwriter-dev libminizip-dev libphonenumber-dev
  libcpp-httplib-dev libgl-dev xdg-utils binutils-mingw-w64-x86-64 lld
  fonts-inter fonts-roboto fonts-material-design-icons-iconfont fonts-noto-color-emoji fonts-dejavu-core fonts-liberation fonts-lohit-deva
  libxkbcommon-dev xvfb xauth dbus gnome-keyring libsecret-1-0 tzdata
  # the speech benchmark (bench/bench_speech.cpp; built only where pocketsphinx is found)
  libpocketsphinx-dev pocketsphinx-en-us espeak-ng
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
