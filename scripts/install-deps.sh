#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the tools and the sample game need. Safe to run again.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev
  libogg-dev libvorbis-dev vorbis-tools
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libjpeg62-turbo-dev # movies
  ffmpeg libjpeg-turbo-progs # the movie benchmark's baselines
  clang libclang-rt-dev llvm
  xvfb xdotool imagemagick python3 # the real-window test: an X server, real input, window captures
  openbox x11-utils # the full-screen test: a window manager that honours full screen, xprop
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have no package lists yet; an install that fails on stale lists gets one retry.
compgen -G "/var/lib/apt/lists/*_Packages*" >/dev/null || $SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends "${missing[@]}" || { $SUDO apt-get update && $SUDO apt-get install -y --no-install-recommends "${missing[@]}"; }
