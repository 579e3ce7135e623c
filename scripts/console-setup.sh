#!/usr/bin/env bash
# Installs what the console build needs, from Debian's packages:
#  - the ARM EABI soft-float cross compiler and qemu's user-mode emulator;
#  - an armel library folder (default /opt/vyn-armel, or $VYN_ARMEL_ROOT)
#    holding Debian's armel SDL 1.2, SDL_mixer, SDL_ttf and GoogleTest with
#    every library they load, unpacked from the armel packages;
#  - qemu's instruction-counting and cache plugins for `make bench-console`
#    (scripts/qemu-plugins.sh).
#
# Why a folder of its own rather than "apt-get install libsdl1.2-dev:armel":
# multi-arch needs the armel and amd64 copies of a shared library at the same
# version, and Debian's security archive carries no armel builds, so a machine
# with its security updates can never install them side by side. The folder
# takes the armel packages as the release has them and touches nothing of the
# machine's own.
#
# Safe to run again: it does only what is missing.
set -eu

root=${VYN_ARMEL_ROOT:-/opt/vyn-armel}
say() { echo "console-setup: $*"; }
fail() { echo "console-setup: $*" >&2; exit 1; }

# The cross compiler and the emulator (amd64 packages).
host_packages=(gcc-arm-linux-gnueabi g++-arm-linux-gnueabi binutils-arm-linux-gnueabi qemu-user
               pkg-config cmake make dpkg-dev)
# What the console program and its tests link against and load at run time.
runtime_packages=(libsdl1.2debian libsdl-mixer1.2 libsdl-ttf2.0-0 libc6 libgcc-s1)
# Headers, link names and pkg-config files; their own -dev dependencies only
# matter for static linking, so they are not unpacked.
dev_packages=(libsdl1.2-dev libsdl-mixer1.2-dev libsdl-ttf2.0-dev libgtest-dev
              nlohmann-json3-dev libcli11-dev)

is_root() { [ "$(id -u)" -eq 0 ]; }

missing=()
for p in "${host_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  is_root || fail "these packages are missing: ${missing[*]}; run 'make console-setup' as root (or with sudo)"
  say "installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
  apt-cache policy libsdl1.2debian:armel 2>/dev/null | grep -q 'Candidate: [0-9]'
}
if ! armel_lists_ready; then
  is_root || fail "apt has no armel package lists yet; run 'make console-setup' as root (or with sudo)"
  say "fetching the armel package lists (apt-get update)"
  apt-get update -qq
  armel_lists_ready || fail "apt still finds no armel build of libsdl1.2debian; check /etc/apt/sources.list*"
fi

# apt as if this were an armel machine with nothing installed: it resolves
# the whole run-time closure of the libraries.
armel_apt=(-o APT::Architecture=armel -o APT::Architectures::=armel)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
: > "$work/status"
apt-get install -s --no-install-recommends "${armel_apt[@]}" -o Dir::State::status="$work/status" \
  "${runtime_packages[@]}" > "$work/resolve.txt" 2>&1 ||
  { cat "$work/resolve.txt" >&2; fail "apt could not resolve the armel libraries"; }
sed -n 's/^Inst \([^ ]*\) (\([^ ]*\) .*/\1=\2/p' "$work/resolve.txt" > "$work/wanted"
for p in "${dev_packages[@]}"; do
  v=$(apt-cache "${armel_apt[@]}" policy "$p" | sed -n 's/^ *Candidate: //p')
  [ -n "$v" ] && [ "$v" != "(none)" ] || fail "apt has no armel build of $p"
  echo "$p=$v" >> "$work/wanted"
done
sort -u -o "$work/wanted" "$work/wanted"

if [ -f "$root/.packages" ] && cmp -s "$root/.packages" "$work/wanted"; then
  say "the armel libraries in $root are ready ($(wc -l < "$work/wanted") packages)"
  exit 0
fi

is_root || [ -w "$(dirname "$root")" ] ||
  fail "cannot write $root; run 'make console-setup' as root (or with sudo), or set VYN_ARMEL_ROOT"
say "fetching $(wc -l < "$work/wanted") armel packages into $root"
mkdir -p "$work/debs"
# apt drops root rights for downloads to its own user, who must be able to write here.
chmod 755 "$work"
if id _apt >/dev/null 2>&1 && is_root; then chown _apt "$work/debs"; fi
(cd "$work/debs" && xargs apt-get download -qq "${armel_apt[@]}" < "$work/wanted") ||
  fail "downloading the armel packages failed"

stage="$root.new"
rm -rf "$stage"
mkdir -p "$stage"
for deb in "$work"/debs/*.deb; do
  dpkg-deb -x "$deb" "$stage"
done
# Links that point at absolute paths (libz.so -> /lib/arm-linux-gnueabi/...)
# must point inside the folder, or the linker would follow them into the
# machine's own /lib.
find "$stage" -type l | while read -r link; do
  target=$(readlink "$link")
  case "$target" in
    /*) ln -sfn "$(realpath -m -s --relative-to="$(dirname "$link")" "$stage$target")" "$link" ;;
  esac
done
cp "$work/wanted" "$stage/.packages"
rm -rf "$root"
mv "$stage" "$root"
say "the armel libraries are in $root"
