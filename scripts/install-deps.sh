#!/usr/bin/env bash
# Installs the Debian 12 packages that building, running and testing Velmora needs.
# Does nothing when they are all present; uses sudo when not run as root.
set -euo pipefail

packages=(
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools libqt5sql5-sqlite
  libqt5opengl5-dev libqt5webkit5-dev qttranslations5-l10n
  libavformat-dev libavcodec-dev libavutil-dev libswresample-dev libswscale-dev ffmpeg
  libsdl2-dev libvlc-dev vlc-plugin-base vlc-plugin-video-output
  libmupdf-dev libmujs-dev libharfbuzz-dev libfreetype-dev libopenjp2-7-dev libjpeg-dev
  libjbig2dec0-dev libgumbo-dev zlib1g-dev mupdf-tools
  libqrencode-dev zbar-tools libglu1-mesa-dev freeglut3-dev libsodium-dev
  xvfb xauth xdotool libgl1-mesa-dri mesa-utils fonts-noto-cjk python3 pkg-config cmake g++ make
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi
echo "Installing: ${missing[*]}"
"${as_root[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
