#!/usr/bin/env bash
# The console build, in order:
#   1. a host build of the media generator (it runs at build time, so it must
#      run here) and of the programs the emulated checks compare with;
#   2. the ARM build (VYN_PLATFORM=wiz) of the program, the card tool, the
#      game kit library and the test programs;
#   3. the package folder for the memory card;
#   4. the checks under qemu's user-mode emulation (CTest label arm).
#
#   scripts/console-build.sh [all|build|package|test]     (default: all)
#
# WIZBUILD and WIZHOSTBUILD name the two build folders (default build-wiz
# and build-wiz-host), VYN_ARMEL_ROOT the armel library folder that
# scripts/console-setup.sh made, JOBS the parallel jobs.
set -eu
cd "$(dirname "$0")/.."
source=$PWD
what=${1:-all}
wiz=$(realpath -m "${WIZBUILD:-build-wiz}")
host=$(realpath -m "${WIZHOSTBUILD:-build-wiz-host}")
jobs=${JOBS:-2}
armel=${VYN_ARMEL_ROOT:-/opt/vyn-armel}
package="$wiz/package"

say() { echo "console-build: $*"; }
fail() { echo "console-build: $*" >&2; exit 1; }

case "$what" in all|build|package|test) ;; *) fail "unknown step '$what' (all, build, package or test)";; esac

need_tools() {
  command -v arm-linux-gnueabi-g++ >/dev/null || fail "arm-linux-gnueabi-g++ is missing: run 'make console-setup' as root"
  command -v qemu-arm >/dev/null || fail "qemu-arm is missing: run 'make console-setup' as root"
  [ -f "$armel/.packages" ] || fail "the armel libraries are not in $armel: run 'make console-setup' as root"
}

build() {
  need_tools
  say "host build of the media generator and the reference programs in $host"
  cmake -S "$source" -B "$host" -DCMAKE_BUILD_TYPE=Release -DVYN_TESTS=OFF -DVYN_CONSOLE_CHECKS=ON > /dev/null
  cmake --build "$host" -j"$jobs" --target vyn-media vyn-card vyn-session

  say "ARM build in $wiz"
  cmake -S "$source" -B "$wiz" \
    -DCMAKE_TOOLCHAIN_FILE="$source/cmake/wiz-toolchain.cmake" \
    -DVYN_ARMEL_ROOT="$armel" \
    -DVYN_PLATFORM=wiz \
    -DCMAKE_BUILD_TYPE=Release \
    -DVYN_MEDIA_GENERATOR="$host/vyn-media" \
    -DVYN_HOST_BUILD="$host" > /dev/null
  cmake --build "$wiz" -j"$jobs"
}

make_package() {
  [ -x "$wiz/runtime/vyn" ] || fail "$wiz/runtime/vyn is missing: run the build step first"
  say "package folder in $package"
  rm -rf "$package"
  mkdir -p "$package/vyn" "$package/sdk"
  # Stripped copies: the card is small and the console loads them from it.
  arm-linux-gnueabi-strip -o "$package/vyn/vyn" "$wiz/runtime/vyn"
  arm-linux-gnueabi-strip -o "$package/vyn/vyn-card" "$wiz/runtime/vyn-card"
  cp -r "$wiz/runtime/media" "$wiz/runtime/lang" "$package/vyn/"
  rm -f "$package/vyn/media/.stamp" "$package/vyn/lang/.stamp"
  cp "$source/scripts/vyn.gpe" "$package/vyn/vyn.gpe"
  chmod 755 "$package/vyn/vyn" "$package/vyn/vyn-card" "$package/vyn/vyn.gpe"
  # What a game links against.
  cp "$source/sdk/vyn_sdk.h" "$wiz/libvynsdk.a" "$package/sdk/"

  say "the program loads these libraries from the console:"
  arm-linux-gnueabi-readelf -d "$package/vyn/vyn" | sed -n 's/.*Shared library: \[\(.*\)\]/    \1/p'
  local glibc
  glibc=$(arm-linux-gnueabi-objdump -T "$package/vyn/vyn" "$package/vyn/vyn-card" |
          grep -o 'GLIBC_[0-9.]*' | sort -t. -k1,1 -k2,2n -k3,3n -u | tail -1)
  say "newest C library symbol version it needs: $glibc"
  du -sh "$package/vyn" | sed 's/^/console-build: size of the folder: /'
}

run_checks() {
  [ -f "$wiz/CTestTestfile.cmake" ] || fail "$wiz is not built: run the build step first"
  say "checks on the ARM programs under emulation (ctest -L arm)"
  (cd "$wiz" && ctest -L arm -j"$jobs" --output-on-failure)
}

case "$what" in
  build) build ;;
  package) make_package ;;
  test) run_checks ;;
  all) build; make_package; run_checks
       say "done: copy $package/vyn to the memory card (see docs/console.md)" ;;
esac
