#!/usr/bin/env bash
# Installs every Debian 12 package the project needs to build, run and test.
# Idempotent: packages already present are skipped. Works as root or through sudo.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git
  clang libclang-rt-14-dev llvm lld
  clang-format clang-tidy
  libsdl2-dev libpixman-1-dev
  libsndfile1-dev libmpg123-dev libvorbis-dev libopusfile-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libfreetype-dev libfontconfig-dev fonts-ipafont-gothic fonts-ipafont-mincho fonts-noto-cjk
  libpng-dev libjpeg62-turbo-dev zlib1g-dev libminizip-dev
  libcurl4-openssl-dev
  libfluidsynth-dev timgm6mb-soundfont
  libgtest-dev libgmock-dev libbenchmark-dev
  xdg-utils python3 unzip openssl
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi

# Set on the command itself: sudo clears the caller's environment, and a
# package's question would otherwise wait for an answer.
apt_get=(env DEBIAN_FRONTEND=noninteractive apt-get)
"${sudo_cmd[@]}" "${apt_get[@]}" update -qq
"${sudo_cmd[@]}" "${apt_get[@]}" install -y -qq --no-install-recommends "${missing[@]}"
