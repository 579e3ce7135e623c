#!/usr/bin/env bash
# The console build, in order:
#   1. a host build of the media generator (it runs at build time, so it must
#      run here) and of the programs the emulated checks compare with;
#   2. the ARM build (VYN_PLATFORM=wiz) of the program, the card tool, the
#      game kit library and the test programs;
#   3. the package folder and build-wiz/vyn-wiz.zip for the memory card;
#   4. the checks under qemu's user-mode emulation (CTest label arm).
#
#   scripts/console-build.sh [all|build|package|test]     (default: all)
#
# WIZBUILD and WIZHOSTBUILD name the two build folders (default build-wiz
# and build-wiz-host), VYN_WIZ_SYSROOT the console library folder that
# scripts/console-libs.sh made, JOBS the parallel jobs.
set -eu
cd "$(dirname "$0")/.."
source=$PWD
what=${1:-all}
wiz=$(realpath -m "${WIZBUILD:-build-wiz}")
host=$(realpath -m "${WIZHOSTBUILD:-build-wiz-host}")
jobs=${JOBS:-2}
sysroot=${VYN_WIZ_SYSROOT:-/opt/vyn-wiz}
package="$wiz/package"
zip="$wiz/vyn-wiz.zip"

say() { echo "console-build: $*"; }
fail() { echo "console-build: $*" >&2; exit 1; }

case "$what" in all|build|package|test) ;; *) fail "unknown step '$what' (all, build, package or test)";; esac

need_tools() {
  command -v arm-linux-gnueabi-g++ >/dev/null || fail "arm-linux-gnueabi-g++ is missing: run 'make console-setup' as root"
  command -v qemu-arm >/dev/null || fail "qemu-arm is missing: run 'make console-setup' as root"
  [ -f "$sysroot/.stamp" ] || fail "the console libraries are not in $sysroot: run 'make console-setup' as root"
}

build() {
  need_tools
  say "host build of the media generator and the reference programs in $host"
  cmake -S "$source" -B "$host" -DCMAKE_BUILD_TYPE=Release -DVYN_TESTS=OFF -DVYN_CONSOLE_CHECKS=ON > /dev/null
  cmake --build "$host" -j"$jobs" --target vyn-media vyn-card vyn-session vyn-fbcompare vyn-crash-driver vyn-crash-states

  say "ARM build in $wiz"
  cmake -S "$source" -B "$wiz" \
    -DCMAKE_TOOLCHAIN_FILE="$source/cmake/wiz-toolchain.cmake" \
    -DVYN_WIZ_SYSROOT="$sysroot" \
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
  # The card's root: the menu's entry in game/, the program's folder beside it.
  local card="$package/card" folder="$package/card/game/vyn"
  mkdir -p "$folder" "$package/sdk"
  # Stripped copies: the card is small and the console loads them from it.
  arm-linux-gnueabi-strip -o "$folder/vyn" "$wiz/runtime/vyn"
  arm-linux-gnueabi-strip -o "$folder/vyn-card" "$wiz/runtime/vyn-card"
  arm-linux-gnueabi-strip -o "$folder/vyn-probe" "$wiz/runtime/vyn-probe"
  cp -r "$wiz/runtime/media" "$wiz/runtime/lang" "$folder/"
  rm -f "$folder/media/.stamp" "$folder/lang/.stamp"
  cp "$source/scripts/vyn.gpe" "$folder/vyn.gpe"
  cp "$source/scripts/vyn-probe.gpe" "$folder/vyn-probe.gpe"
  "$host/vyn-media" --icon "$folder/icon.png" || fail "the media generator did not draw the icon"
  cp "$source/docs/console-readme.txt" "$folder/README.txt"
  cp "$source/scripts/vyn.ini" "$source/scripts/vyn-probe.ini" "$card/game/"
  chmod 755 "$folder/vyn" "$folder/vyn-card" "$folder/vyn-probe" "$folder/vyn.gpe" "$folder/vyn-probe.gpe"
  # What a game links against: apart from the player's package.
  cp "$source/sdk/vyn_sdk.h" "$wiz/libvynsdk.a" "$package/sdk/"

  for program in vyn vyn-card vyn-probe; do
    if arm-linux-gnueabi-readelf -lW "$folder/$program" | grep -q 'INTERP'; then
      fail "$program asks for a program interpreter: it is not static"
    fi
    if arm-linux-gnueabi-readelf -dW "$folder/$program" | grep -q 'NEEDED'; then
      fail "$program needs shared libraries: it is not static"
    fi
  done
  say "vyn and vyn-card are static: no program interpreter, no shared library"
  say "size of the static vyn: $(stat -c %s "$folder/vyn") bytes (stripped)"

  rm -f "$zip"
  (cd "$card" && cmake -E tar cf "$zip" --format=zip game) || fail "writing $zip failed"
  say "wrote $zip ($(stat -c %s "$zip") bytes): unpack it at the memory card's root"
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
       say "done: unpack $zip at the memory card's root (see docs/console.md)" ;;
esac
