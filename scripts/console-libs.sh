#!/usr/bin/env bash
# Builds the console's own C library setup and SDL libraries into a cached
# folder (default /opt/vyn-wiz, or $VYN_WIZ_SYSROOT), so that the console
# programs can be linked fully static and start on the console's firmware
# (Linux 2.6.24): they carry everything they need and load nothing.
#
#  - C library: musl, from Debian's armel package musl-dev. musl starts on old
#    kernels and falls back to the old calls where a newer one answers ENOSYS
#    (docs/console.md says why GNU libc does not serve).
#  - C++ library: Debian's ARM cross compiler's own libstdc++.a, with a small
#    shim (cmake/wiz-cxx-on-musl.c and .h) for what it expects of GNU libc.
#  - FreeType, SDL 1.2 and SDL_mixer: built here from Debian's source
#    packages at pinned versions, configured for the console: no X11, ALSA or
#    PulseAudio; OSS sound; SDL's dummy video driver (the platform layer writes
#    the framebuffer itself); the joystick subsystem stays for the desktop
#    platform layer's test programs (the console's layer reads the button
#    device itself); SDL_mixer with WAV only, all the program plays.
#  - SDL_ttf: Debian's armel static archive of the same version (one C file
#    that needs only the C library, SDL and FreeType; checked below).
#
# The folder holds bin/arm-vyn-gcc and bin/arm-vyn-g++, compiler wrappers that
# compile and link against it; cmake/wiz-toolchain.cmake uses them.
#
# Safe to run again: when the folder's stamp matches these versions and this
# script, nothing is done. Needs root only for apt (deb-src entry, downloads).
set -eu
cd "$(dirname "$0")/.."
source_dir=$PWD
root=${VYN_WIZ_SYSROOT:-/opt/vyn-wiz}
jobs=${JOBS:-2}

say() { echo "console-libs: $*"; }
fail() { echo "console-libs: $*" >&2; exit 1; }

# Pinned versions (Debian 12).
musl_version=1.2.3-1
sdl_source=libsdl1.2=1.2.15+dfsg2-8
mixer_source=sdl-mixer1.2=1.2.12-17
freetype_source=freetype=2.12.1+dfsg-5+deb12u4
ttf_package=libsdl-ttf2.0-dev=2.0.11-6
linux_headers=/usr/arm-linux-gnueabi/include

# Raise this when the way the folder is built changes: the next run builds it again.
recipe=2
stamp_text() {
  echo "recipe $recipe, musl-dev $musl_version"
  echo "$sdl_source $mixer_source $freetype_source $ttf_package"
  cat "$source_dir/cmake/wiz-cxx-on-musl.c" "$source_dir/cmake/wiz-cxx-on-musl.h" | sha256sum
  arm-linux-gnueabi-gcc -dumpfullversion
}

# Header-only libraries the programs and their checks use, from the
# machine's Debian packages (scripts/setup.sh installs them): copied on every
# run, it costs nothing.
header_only() {
  for d in nlohmann CLI; do
    [ -d "/usr/include/$d" ] || fail "/usr/include/$d is missing: run 'make setup' as root"
    rm -rf "${1:?}/include/$d"
    cp -r "/usr/include/$d" "$1/include/"
  done
  mkdir -p "$1/share/cmake"
  rm -rf "$1/share/cmake/nlohmann_json"
  cp -r /usr/share/cmake/nlohmann_json "$1/share/cmake/"
}

if [ -f "$root/.stamp" ] && [ "$(stamp_text)" = "$(cat "$root/.stamp")" ]; then
  header_only "$root"
  say "the console libraries in $root are ready"
  exit 0
fi

command -v arm-linux-gnueabi-g++ >/dev/null || fail "arm-linux-gnueabi-g++ is missing: run 'make console-setup' as root"
[ -d "$linux_headers/linux" ] || fail "the ARM kernel headers are missing ($linux_headers/linux)"
[ "$(id -u)" -eq 0 ] || [ -w "$(dirname "$root")" ] ||
  fail "cannot write $root; run as root (or with sudo), or set VYN_WIZ_SYSROOT"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
mkdir -p "$work/dl"
# apt drops root rights for downloads to its own user.
if id _apt >/dev/null 2>&1 && [ "$(id -u)" -eq 0 ]; then chown _apt "$work/dl"; fi
apt_get() { apt-get -o DPkg::Lock::Timeout=900 -o Acquire::Retries=3 "$@"; }

# apt-get source needs a deb-src entry; Debian 12's default has none.
if ! grep -rqsE '^(deb-src|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  [ "$(id -u)" -eq 0 ] || fail "apt has no deb-src entry; run as root (or with sudo)"
  say "adding Debian's source packages to apt (/etc/apt/sources.list.d/debian-src.list)"
  [ -f /etc/apt/sources.list.d/debian-src.list ] ||
    echo 'deb-src http://deb.debian.org/debian bookworm main' > /etc/apt/sources.list.d/debian-src.list
  apt_get update -qq
fi

stage="$root.new"
rm -rf "$stage"
mkdir -p "$stage/bin" "$stage/include" "$stage/lib"

say "fetching musl-dev $musl_version (armel) and the pinned source packages"
(cd "$work/dl" &&
  apt_get download -qq -o APT::Architecture=armel "musl-dev:armel=$musl_version" "${ttf_package/=/:armel=}" &&
  apt_get source -qq --download-only "$sdl_source" "$mixer_source" "$freetype_source") ||
  fail "fetching the packages failed"

# musl: headers and static libraries.
dpkg-deb -x "$work"/dl/musl-dev_*_armel.deb "$work/musl"
cp -r "$work/musl/usr/include/arm-linux-musleabi/." "$stage/include/"
cp "$work"/musl/usr/lib/arm-linux-musleabi/*.a "$work"/musl/usr/lib/arm-linux-musleabi/crt*.o "$stage/lib/"
# The kernel's own headers (framebuffer, input events, OSS), as the cross
# compiler has them; a <sys/soundcard.h> that points at the kernel's.
cp -r "$linux_headers/linux" "$linux_headers/asm" "$linux_headers/asm-generic" "$stage/include/"
printf '#include <linux/soundcard.h>\n' > "$stage/include/sys/soundcard.h"

# The compiler's own run-time, and the C++ library beside musl.
gcc_dir=$(dirname "$(arm-linux-gnueabi-gcc -print-libgcc-file-name)")
cxx_headers=/usr/arm-linux-gnueabi/include/c++/$(arm-linux-gnueabi-gcc -dumpversion)
cp "$gcc_dir/libstdc++.a" "$gcc_dir/libsupc++.a" "$stage/lib/"
cp "$source_dir/cmake/wiz-cxx-on-musl.h" "$stage/include/vyn-cxx-on-musl.h"

# Link rules: musl's start files and libraries only, always static.
cat > "$stage/vyn.specs" <<EOF
*link_libgcc:
-L$root/lib

*libgcc:
$gcc_dir/libgcc.a $gcc_dir/libgcc_eh.a

*startfile:
$root/lib/crt1.o $root/lib/crti.o $gcc_dir/crtbeginT.o

*endfile:
$gcc_dir/crtend.o $root/lib/crtn.o

*link:
-nostdlib -static %{rdynamic:-export-dynamic} --wrap=__newlocale --wrap=__duplocale --wrap=__freelocale

*lib:
-lvyncxxmusl -lc
EOF
cpu="-march=armv5te -mtune=arm926ej-s -mfloat-abi=soft"
cat > "$stage/bin/arm-vyn-gcc" <<EOF
#!/bin/sh
# ARM926EJ-S, soft float, musl, fully static (scripts/console-libs.sh).
exec arm-linux-gnueabi-gcc -specs=$root/vyn.specs -static $cpu \\
  -nostdinc -isystem $gcc_dir/include -isystem $root/include "\$@"
EOF
cat > "$stage/bin/arm-vyn-g++" <<EOF
#!/bin/sh
# ARM926EJ-S, soft float, musl with the cross compiler's C++ library, fully static.
exec arm-linux-gnueabi-g++ -specs=$root/vyn.specs -static $cpu \\
  -nostdinc -include $root/include/vyn-cxx-on-musl.h \\
  -isystem $cxx_headers -isystem $cxx_headers/arm-linux-gnueabi -isystem $cxx_headers/backward \\
  -isystem $gcc_dir/include -isystem $root/include "\$@"
EOF
chmod 755 "$stage/bin/arm-vyn-gcc" "$stage/bin/arm-vyn-g++"
# The wrappers name the final folder; build in the stage through a link.
rm -rf "$root"
ln -sfn "$(basename "$stage")" "$root"
"$root/bin/arm-vyn-gcc" -O2 -Wall -Wextra -Werror -c "$source_dir/cmake/wiz-cxx-on-musl.c" -o "$work/shim.o"
arm-linux-gnueabi-ar rcs "$stage/lib/libvyncxxmusl.a" "$work/shim.o"

export PATH="$root/bin:$PATH"
cross=(--host=arm-linux-gnueabi --prefix="$root" --disable-shared --enable-static)
export CC=arm-vyn-gcc CXX=arm-vyn-g++ AR=arm-linux-gnueabi-ar RANLIB=arm-linux-gnueabi-ranlib
export STRIP=arm-linux-gnueabi-strip CFLAGS="-O2" PKG_CONFIG_LIBDIR="$root/lib/pkgconfig" PKG_CONFIG_PATH=""
# apt checked each file against the signed package index; dpkg-source checks
# them against the .dsc (its own signature check finds no Debian keyring here).
unpack() { (cd "$work" && dpkg-source -x "$work"/dl/"$1"_*.dsc "$2" > "$work/log" 2>&1) ||
             { cat "$work/log" >&2; fail "unpacking $1 failed"; }; }
build_log() { "$@" > "$work/log" 2>&1 || { tail -40 "$work/log" >&2; fail "failed: $*"; }; }

say "building FreeType"
unpack freetype freetype
(cd "$work/freetype" && build_log ./configure "${cross[@]}" --without-zlib --without-bzip2 --without-png \
   --without-harfbuzz --without-brotli && build_log make -j"$jobs" && build_log make install)

say "building SDL 1.2"
unpack libsdl1.2 sdl
(cd "$work/sdl" && build_log ./configure "${cross[@]}" --disable-rpath --disable-loadso \
   --disable-video-x11 --disable-video-fbcon --disable-video-directfb --disable-video-svga \
   --disable-video-ggi --disable-video-aalib --disable-video-caca --disable-video-opengl \
   --disable-video-ps3 --disable-video-wscons --disable-input-tslib --enable-video-dummy \
   --disable-alsa --disable-pulseaudio --disable-esd --disable-arts --disable-nas --enable-oss \
   --disable-diskaudio --enable-dummyaudio --disable-cdrom --disable-assembly \
   --enable-threads --enable-timers --enable-events --enable-audio --enable-video &&
 build_log make -j"$jobs" && build_log make install)

say "building SDL_mixer (WAV only)"
unpack sdl-mixer1.2 mixer
(cd "$work/mixer" && build_log ./configure "${cross[@]}" --with-sdl-prefix="$root" --disable-sdltest \
   --disable-music-cmd --disable-music-wave --disable-music-mod --disable-music-mod-shared \
   --disable-music-midi --disable-music-timidity-midi --disable-music-native-midi --disable-music-fluidsynth-midi \
   --disable-music-ogg --disable-music-flac --disable-music-mp3 --disable-music-mp3-mad-gpl --disable-smpegtest &&
 build_log make -j"$jobs" && build_log make install)

say "adding SDL_ttf"
dpkg-deb -x "$work"/dl/libsdl-ttf2.0-dev_*_armel.deb "$work/ttf"
cp "$work/ttf/usr/include/SDL/SDL_ttf.h" "$stage/include/SDL/"
cp "$work/ttf/usr/lib/arm-linux-gnueabi/libSDL_ttf.a" "$stage/lib/"
# It must need nothing but the C library, SDL and FreeType.
unknown=$(arm-linux-gnueabi-nm -u "$stage/lib/libSDL_ttf.a" | awk 'NF == 2 { print $2 }' | sort -u |
          grep -vE '^(FT_|SDL_|__aeabi_|_GLOBAL_OFFSET_TABLE_$|__stack_chk_(fail|guard)$|(calloc|ceilf|free|malloc|memcpy|memset|strlen)$)' || true)
[ -z "$unknown" ] || fail "libSDL_ttf.a needs unexpected symbols: $unknown"
cat > "$stage/lib/pkgconfig/SDL_ttf.pc" <<EOF
prefix=$root
Name: SDL_ttf
Description: TrueType fonts for SDL (static, console build)
Version: 2.0.11
Requires: sdl freetype2
Libs: -L\${prefix}/lib -lSDL_ttf
Cflags: -I\${prefix}/include/SDL
EOF

header_only "$stage"
stamp_text > "$stage/.stamp"
rm -f "$root"
mv "$stage" "$root"
say "the console libraries are in $root"
