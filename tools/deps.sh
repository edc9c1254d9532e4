#!/usr/bin/env bash
# Installs the Debian packages the build needs when any is missing: as root through apt-get,
# otherwise through sudo without a password, otherwise it prints the exact command and fails.
# Usage: tools/deps.sh [build|test]
set -euo pipefail

build_packages=(
  cmake ninja-build g++ pkg-config
  libxml2-dev zlib1g-dev libminizip-dev libpng-dev libjpeg62-turbo-dev libfreetype-dev
  liblua5.1-0-dev libogg-dev libvorbis-dev librtaudio-dev libjack-jackd2-dev
  libsdl2-dev libgl-dev fonts-dejavu-core fonts-dejavu-extra
)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev xvfb xdotool locales clang-format clang-14 jackd2
  x11-utils stress-ng)

packages=("${build_packages[@]}")
if [[ "${1:-build}" == test ]]; then
  packages+=("${test_packages[@]}")
fi

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing packages: ${missing[*]}"
# jackd2 asks whether to allow realtime priority; the answer is given beforehand so that the install
# never waits for input.
jackd_answer="jackd2 jackd/tweak_rt_limits boolean false"
if [[ $(id -u) -eq 0 ]]; then
  echo "$jackd_answer" | debconf-set-selections
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  echo "$jackd_answer" | sudo debconf-set-selections
  sudo apt-get update -qq
  sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Cannot install packages without root. Run this first:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
