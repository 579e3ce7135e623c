#!/usr/bin/env bash
# Builds the two qemu plugins `make bench-console` counts with, from Debian's
# source package of the installed qemu-user (apt-get source qemu):
#   libinsn.so   counts every instruction the emulated program executes
#   libcache.so  models the instruction and data caches and counts misses
# into /opt/vyn-qemu-plugins (or $VYN_QEMU_PLUGINS). Should the installed
# qemu-arm not take plugins (-plugin), a qemu-arm built from the same source
# with plugins enabled goes there too, and bench-console uses it.
#
# apt-get source needs a deb-src line; when none is configured, this adds
# /etc/apt/sources.list.d/debian-src.list for the release's main archive.
# Safe to run again: with the plugins built for the installed qemu, it does
# nothing.
set -eu

dest=${VYN_QEMU_PLUGINS:-/opt/vyn-qemu-plugins}
say() { echo "qemu-plugins: $*"; }
fail() { echo "qemu-plugins: $*" >&2; exit 1; }
is_root() { [ "$(id -u)" -eq 0 ]; }
apt_get() { apt-get -o DPkg::Lock::Timeout=900 "$@"; }

command -v qemu-arm >/dev/null || fail "qemu-arm is missing (package qemu-user)"
version=$(dpkg-query -W -f='${source:Version}' qemu-user 2>/dev/null) ||
  fail "cannot tell the version of the installed qemu-user"
takes_plugins=yes
qemu-arm -h 2>/dev/null | grep -q -- '^-plugin' || takes_plugins=no

ready() {
  [ -f "$dest/.version" ] && [ "$(cat "$dest/.version")" = "$version" ] &&
    [ -f "$dest/libinsn.so" ] && [ -f "$dest/libcache.so" ] &&
    { [ $takes_plugins = yes ] || [ -x "$dest/qemu-arm" ]; }
}
if ready; then
  say "the plugins for qemu $version are in $dest"
  exit 0
fi
is_root || fail "the qemu plugins are not built; run 'make console-setup' as root (or with sudo)"

# What building them needs.
needed=(dpkg-dev gcc pkg-config libglib2.0-dev)
[ $takes_plugins = yes ] || needed+=(make ninja-build python3 python3-venv flex bison)
missing=()
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  say "installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A source line for apt-get source, unless one is there.
has_sources() {
  grep -rqsE '^[[:space:]]*deb-src[[:space:]]|^Types:.*deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/
}
if ! has_sources; then
  codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
  [ -n "$codename" ] || fail "cannot tell the Debian release for a deb-src line"
  say "adding /etc/apt/sources.list.d/debian-src.list (deb-src for $codename)"
  echo "deb-src http://deb.debian.org/debian $codename main" > /etc/apt/sources.list.d/debian-src.list
fi
if ! apt-cache showsrc qemu 2>/dev/null | grep -q '^Version:'; then
  say "fetching the source package lists (apt-get update)"
  apt_get update -qq
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# apt drops root rights for downloads to its own user, who must be able to write here.
chmod 755 "$work"
if id _apt >/dev/null 2>&1; then chown _apt "$work"; fi
say "fetching qemu's source ($version)"
if ! (cd "$work" && apt_get source -qq "qemu=$version" > "$work/source.log" 2>&1); then
  # The plugin interface is the same within one upstream release, and qemu
  # refuses a plugin built for another one at load time.
  say "qemu $version has no source package here; taking the release's own"
  (cd "$work" && apt_get source -qq qemu > "$work/source.log" 2>&1) ||
    { cat "$work/source.log" >&2; fail "apt-get source qemu failed"; }
fi
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qemu-*' | head -1)
[ -f "$src/include/qemu/qemu-plugin.h" ] || fail "the qemu source has no plugin header"

stage="$dest.new"
rm -rf "$stage"
mkdir -p "$stage"
glib_cflags=$(pkg-config --cflags glib-2.0)
glib_libs=$(pkg-config --libs glib-2.0)
build_plugin() {  # name source.c
  say "building lib$1.so"
  # shellcheck disable=SC2086
  gcc -O2 -fPIC -shared -Wall $glib_cflags -I"$src/include/qemu" -o "$stage/lib$1.so" "$src/$2" $glib_libs
}
build_plugin insn tests/plugin/insn.c
build_plugin cache contrib/plugins/cache.c

if [ $takes_plugins = no ]; then
  say "the installed qemu-arm takes no plugins: building qemu-arm with plugins (this takes a while)"
  (cd "$src" && ./configure --target-list=arm-linux-user --enable-plugins --disable-system --disable-tools \
     --disable-docs > "$work/configure.log" 2>&1 && make -j"$(nproc)" > "$work/make.log" 2>&1) ||
    { tail -40 "$work/configure.log" "$work/make.log" >&2 2>/dev/null; fail "building qemu-arm failed"; }
  cp "$src/build/qemu-arm" "$stage/qemu-arm"
fi
echo "$version" > "$stage/.version"
rm -rf "$dest"
mv "$stage" "$dest"
say "the plugins are in $dest"
