#!/usr/bin/env bash
# Installs the Debian packages Beat Duel needs to build, test and play, when any is missing.
# Safe to run again: it does nothing when everything is there.
set -euo pipefail

packages=(
  g++ cmake ninja-build pkg-config
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libx11-dev libxtst-dev fonts-dejavu-core fonts-droid-fallback
  libsqlite3-dev libcurl4-openssl-dev libssl-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev
  libpng-dev libjpeg-dev libvorbis-dev libcairo2-dev rapidjson-dev libsimdjson-dev nlohmann-json3-dev
  libarchive-dev
  # Pitch-kept time-stretch for the music rate.
  libsoundtouch-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # The sound-device tests play into a PulseAudio server of their own with a null sink.
  pulseaudio pulseaudio-utils
  # The score server (server/): its database, HTTP and crypto libraries, and PostgreSQL for its tests.
  postgresql libpqxx-dev libcpp-httplib-dev libsodium-dev openssl
)
if [[ "${1:-}" == "--with-tools" ]]; then
  # What CI and a developer checking the game by eye (and the demo music by ear, with sox) also use;
  # bench/compare runs on python3 and measures memory with /usr/bin/time.
  packages+=(clang libclang-rt-14-dev xvfb xauth xdotool imagemagick sox libsox-fmt-all python3 time)
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  command -v sudo >/dev/null || { echo "Need root (or sudo) to install: ${missing[*]}" >&2; exit 1; }
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
