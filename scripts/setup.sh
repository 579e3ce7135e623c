#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build, the tests and the
# run of VYN need and this machine does not have yet. Safe to run again.
set -eu
packages=(
  build-essential cmake g++ clang make pkg-config
  libsdl1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev
  fonts-dejavu-core fonts-dejavu-extra
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libpng-dev
  xvfb xdotool imagemagick x11-utils valgrind time strace
  libclang-rt-14-dev
  tcc
  dosfstools mtools
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: every package is already installed"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "setup: these packages are missing: ${missing[*]}" >&2
  echo "setup: run 'make setup' as root (or with sudo) to install them" >&2
  exit 1
fi
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}"
