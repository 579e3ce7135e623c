#!/usr/bin/env bash
# Installs what the console build needs, from Debian's packages:
#  - the ARM EABI soft-float cross compiler, qemu's user-mode emulator (also
#    its static build, and a static busybox, for the stand-in root);
#  - through scripts/console-libs.sh, the console's libraries built into a
#    cached folder (default /opt/vyn-wiz, or $VYN_WIZ_SYSROOT);
#  - qemu's instruction-counting and cache plugins for `make bench-console`
#    (scripts/qemu-plugins.sh);
#  - the console double for `make console-vm-test`: qemu's Versatile/PB
#    board, Debian's kernel source, the tools that build the kernel and make
#    FAT card images, and through scripts/console-vm-build.sh the kernel,
#    its device tree, the button module and busybox, built once into a
#    cached folder (default /opt/vyn-wiz-vm, or $VYN_WIZ_VM).
# apt must know the armel packages: two come from there as they are (musl's
# and SDL_ttf's static archives), unpacked into that folder rather than
# installed next to the machine's own packages.
#
# Safe to run again: it does only what is missing.
set -eu

say() { echo "console-setup: $*"; }
fail() { echo "console-setup: $*" >&2; exit 1; }

# The cross compiler and the emulator (amd64 packages).
host_packages=(gcc-arm-linux-gnueabi g++-arm-linux-gnueabi binutils-arm-linux-gnueabi qemu-user
               qemu-user-static busybox-static pkg-config cmake make dpkg-dev
               libc6-dev-armel-cross linux-libc-dev-armel-cross
               qemu-system-arm linux-source-6.1 dosfstools mtools cpio flex bison bc xz-utils libssl-dev)

is_root() { [ "$(id -u)" -eq 0 ]; }

missing=()
for p in "${host_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  is_root || fail "these packages are missing: ${missing[*]}; run 'make console-setup' as root (or with sudo)"
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  apt-get -o DPkg::Lock::Timeout=900 install -y -qq --no-install-recommends "${missing[@]}"
else
  say "the cross compiler and qemu-arm are installed"
fi

bash "$(dirname "$0")/qemu-plugins.sh"

# apt must know the armel package lists to resolve and fetch armel packages.
if ! dpkg --print-foreign-architectures | grep -qx armel; then
  is_root || fail "the armel architecture is not enabled; run 'make console-setup' as root (or with sudo)"
  say "enabling the armel architecture for apt (dpkg --add-architecture armel)"
  dpkg --add-architecture armel
fi
armel_lists_ready() {
  apt-cache policy musl-dev:armel 2>/dev/null | grep -q 'Candidate: [0-9]'
}
if ! armel_lists_ready; then
  is_root || fail "apt has no armel package lists yet; run 'make console-setup' as root (or with sudo)"
  say "fetching the armel package lists (apt-get update)"
  apt-get -o DPkg::Lock::Timeout=900 update -qq
  armel_lists_ready || fail "apt still finds no armel build of musl-dev; check /etc/apt/sources.list*"
fi

# musl, SDL, SDL_mixer, SDL_ttf and FreeType for the console, in their own
# cached folder.
bash "$(dirname "$0")/console-libs.sh"

# The console double: its kernel (about 15 minutes the first time on an
# idle machine), cached. Built where VYN_CONSOLE_VM=1 asks for it, as
# make console-vm-test does; the user-mode checks of make console (and CI)
# do without it.
if [ "${VYN_CONSOLE_VM:-0}" = 1 ]; then
  bash "$(dirname "$0")/console-vm-build.sh"
fi
