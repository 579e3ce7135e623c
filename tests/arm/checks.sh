#!/usr/bin/env bash
# The console build's checks on the ARM programs under user-mode emulation.
#   checks.sh card_tool | session | sdk_game | doc_example | package | program_without_buttons
#             | standin | traces | instructions | frames SCENARIO
# The environment (set by CTest) names the emulator command (VYN_ARM_RUNNER),
# the ARM programs, the runtime folder, and the host build they are compared
# with (VYN_HOST_BUILD, a build with VYN_CONSOLE_CHECKS=ON).
set -eu

check=${1:?usage: checks.sh card_tool|session|sdk_game|doc_example|package|program_without_buttons|standin|traces|instructions|frames SCENARIO}
read -r -a arm <<< "$VYN_ARM_RUNNER"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

fail() { echo "FAIL: $*"; failed=1; }

need_host() {
  host_card="$VYN_HOST_BUILD/runtime/vyn-card"
  host_session="$VYN_HOST_BUILD/tests/arm/vyn-session"
  for f in "$host_card" "$host_session"; do
    [ -x "$f" ] || { echo "the host build's $f is missing: build it with scripts/console-build.sh"; exit 1; }
  done
}

# Two folders must hold the same names and the same bytes.
same_tree() {
  if diff -r "$1" "$2" > "$work/diff.txt" 2>&1; then
    echo "same bytes: $3 ($(find "$1" -type f | wc -l) files)"
  else
    fail "$3 differ between the host and the ARM build:"
    head -20 "$work/diff.txt"
  fi
}

same_output() {
  if cmp -s "$1" "$2"; then
    echo "same output: $3"
  else
    fail "$3 differ between the host and the ARM build:"
    diff "$1" "$2" | head -20
  fi
}

case "$check" in
card_tool)
  need_host
  # Each side works on the same path, so that the messages that name it
  # compare too: write the demo card, read it back, change it, break it.
  card_commands() {  # side tool...
    local side=$1; shift
    local out="$work/$side"
    rm -rf "$work/card"
    "$@" demo "$work/card" > "$out-demo.txt"
    cp -a "$work/card" "$out-fresh"
    "$@" dump "$work/card" > "$out-dump.txt"
    "$@" validate "$work/card" > "$out-validate.txt" || fail "the $side tool finds the demo card invalid"
    local profile game
    profile=$(cd "$work/card" && ls -d vyn_* | head -1)
    game=$(cd "$work/card/$profile" && for d in */; do [ -f "$d/vyn.dat" ] && { echo "${d%/}"; break; }; done)
    [ -n "$game" ] || { fail "the $side demo card's $profile has no game"; return; }
    "$@" achieve "$game" 1 2 3 --root "$work/card" --profile "$profile" > "$out-achieve.txt"
    "$@" achieve "$game" 2 --undo --root "$work/card" --profile "$profile" >> "$out-achieve.txt"
    cp -a "$work/card" "$out-changed"
    # A broken item file: reported with status 1.
    printf 'broken' > "$work/card/$profile/$game/vyn.dat"
    local status=0
    "$@" validate "$work/card" > "$out-broken.txt" 2>&1 || status=$?
    [ "$status" -eq 1 ] || fail "the $side tool's validate gave status $status for a broken vyn.dat, not 1"
    mv "$work/card" "$out-broken"
  }
  card_commands host "$host_card"
  card_commands arm "${arm[@]}" "$VYN_ARM_CARD"
  same_tree "$work/host-fresh" "$work/arm-fresh" "the demo card"
  same_tree "$work/host-changed" "$work/arm-changed" "the demo card after achieve"
  for what in demo dump validate achieve broken; do
    same_output "$work/host-$what.txt" "$work/arm-$what.txt" "the tool's output of $what"
  done
  grep -q 'items achieved' "$work/arm-dump.txt" || fail "the ARM tool's dump shows no profile totals"
  ;;

session)
  need_host
  frames=${VYN_SESSION_FRAMES:-100}
  "$host_card" demo "$work/reference" > /dev/null
  # Both walks run on the same path with the same runtime folder, so that
  # folder listings come in the same order; cp -a keeps the file times the
  # ranking is ordered by.
  for side in host arm; do
    rm -rf "$work/card"
    cp -a "$work/reference" "$work/card"
    mkdir -p "$work/$side-screens"
    if [ "$side" = host ]; then run=("$host_session"); else run=("${arm[@]}" "$VYN_ARM_SESSION"); fi
    echo "== the walk on the $side build"
    (cd "$VYN_RUNTIME" && "${run[@]}" "$work/card" "$work/$side-screens" "$frames") ||
      fail "the $side build's walk did not reach every screen"
    mv "$work/card" "$work/$side-card"
  done
  same_tree "$work/host-card" "$work/arm-card" "the card after the walk (vyn.cfg, vyn.alia, vyn.ranking, activevyn, pictures)"
  same_tree "$work/host-screens" "$work/arm-screens" "the screens drawn at the end of each step"

  # What the walk must have written, so that equal means something.
  card="$work/arm-card"
  [ -s "$card/activevyn" ] || fail "no active-profile marker was written"
  [ -z "$(find "$card" -name update)" ] || fail "an update marker is left: the import did not run"
  [ -n "$(find "$card" -newer "$work/reference" -name vyn.alia)" ] || fail "no vyn.alia was written by the import"
  [ -n "$(find "$card" -newer "$work/reference" -name vyn.ranking)" ] || fail "no vyn.ranking was written by the import"
  [ -n "$(find "$card" -newer "$work/reference" -name vyn.cfg)" ] || fail "no vyn.cfg was saved by the editor"
  [ "$(find "$card" -maxdepth 1 -name '*.bmp' | wc -l)" -ge 2 ] || fail "the two screen pictures are missing"
  [ "$(ls -d "$card"/vyn_* | wc -l)" -gt "$(ls -d "$work/reference"/vyn_* | wc -l)" ] ||
    fail "the new profile was not made"
  ;;

program_without_buttons)
  # The console program needs joystick 0; SDL's dummy drivers have none, so
  # it must end at once with status 0, before it reads the memory card.
  set +e
  (cd "$VYN_RUNTIME" && "${arm[@]}" "$VYN_ARM_PROGRAM" -fullscreen) > "$work/out.txt" 2>&1
  status=$?
  set -e
  [ "$status" -eq 0 ] || { cat "$work/out.txt"; fail "the ARM program ended with status $status, not 0"; }
  [ "$failed" -eq 0 ] && echo "the ARM program ended with status 0 without buttons"
  ;;

frames)
  scenario=${2:?which scenario}
  "${arm[@]}" "$VYN_ARM_CARD" demo "$work/card" > /dev/null
  (cd "$VYN_RUNTIME" && "${arm[@]}" "$VYN_ARM_FRAME_BENCH" "$scenario" 300 "$work/card") ||
    fail "300 frames of $scenario on the ARM build failed"
  ;;

sdk_game)
  # A game in C, built for the console against the game kit as a developer
  # would build it, writes its records; the same game built here writes the
  # same bytes, and the ARM card tool finds them valid.
  need_host
  cat > "$work/game.c" <<'GAME'
#include <stdio.h>
#include "vyn_sdk.h"

int main(int argc, char** argv)
{
    VynGame* game = 0;
    VynResult r;
    if (argc < 2)
        return 2;
    r = vynOpenGame(argv[1], 0, "kitgame", &game);
    if (r != VynOk) {
        printf("open: %s\n", vynErrorMessage(r));
        return 1;
    }
    vynSetTitle(game, "Kit Game", "Tester");
    vynDefineItem(game, 1, 10, 0);
    vynDefineItem(game, 2, 20, 1);
    vynDefineItem(game, 3, 30, 0);
    vynSetItemText(game, "English", 1, "First steps", "Finish the first level.");
    vynSetItemText(game, "English", 2, "Hidden", "Find the \xe9toile.");
    vynAchieveItem(game, 1);
    vynAchieveItem(game, 3);
    vynSetFavouriteScore(game, 1234);
    printf("wrote %s\n", vynGamePath(game) ? "the game" : "nothing");
    vynCloseGame(game);
    return 0;
}
GAME
  read -r -a arm_cc <<< "$VYN_ARM_CC"
  # The kit is plain C: the game links it and nothing else.
  "${arm_cc[@]}" -std=c89 -pedantic -Wall -Wextra -Werror -I "$VYN_SOURCE_DIR/sdk" -o "$work/game-arm" "$work/game.c" \
    "$VYN_ARM_SDK_LIB" ||
    { fail "the C game does not build for ARM against libvynsdk.a"; exit 1; }
  cc -std=c89 -pedantic -Wall -Wextra -Werror -I "$VYN_SOURCE_DIR/sdk" -o "$work/game-host" "$work/game.c" \
    "$VYN_HOST_BUILD/libvynsdk.a" || { fail "the C game does not build here"; exit 1; }
  "$host_card" demo "$work/reference" > /dev/null
  for side in host arm; do
    rm -rf "$work/card"
    cp -a "$work/reference" "$work/card"
    if [ "$side" = host ]; then run=("$work/game-host"); else run=("${arm[@]}" "$work/game-arm"); fi
    "${run[@]}" "$work/card" > "$work/$side-game.txt" || fail "the $side game failed: $(cat "$work/$side-game.txt")"
    mv "$work/card" "$work/$side-card"
  done
  same_output "$work/host-game.txt" "$work/arm-game.txt" "the game's messages"
  [ -n "$(find "$work/arm-card" -path '*/kitgame/vyn.dat')" ] || fail "the ARM game wrote no vyn.dat"
  # The files' times differ between the two runs; the bytes may not.
  same_tree "$work/host-card" "$work/arm-card" "the cards after the game wrote its records"
  "${arm[@]}" "$VYN_ARM_CARD" validate "$work/arm-card" > "$work/validate.txt" ||
    { cat "$work/validate.txt"; fail "the ARM card tool finds the game's records invalid"; }
  # The document's example game, as strict as the test suite builds it here.
  sed -n '/^```c$/,/^```$/p' "$VYN_SOURCE_DIR/docs/record-format.md" | sed '1d;$d' > "$work/starfall.c"
  grep -q vynOpenGame "$work/starfall.c" || fail "no C example in docs/record-format.md"
  "${arm_cc[@]}" -std=c89 -pedantic -Wall -Wextra -Werror -I "$VYN_SOURCE_DIR/sdk" -o "$work/starfall-arm" \
    "$work/starfall.c" "$VYN_SOURCE_DIR/sdk/vyn_sdk.c" ||
    fail "the document's example game does not build for ARM at -std=c89 -pedantic -Werror"
  "${arm[@]}" "$work/starfall-arm" "$work/arm-card" > "$work/starfall.txt" 2>&1 ||
    fail "the document's example game failed: $(cat "$work/starfall.txt")"
  "${arm[@]}" "$VYN_ARM_CARD" validate "$work/arm-card" > "$work/validate.txt" ||
    { cat "$work/validate.txt"; fail "the ARM card tool finds the example game's records invalid"; }
  ;;

doc_example)
  # The example game of docs/record-format.md built with the document's own
  # compile lines, taken from the document, in a game's folder laid out as
  # the document says (sdk/ with the kit's header and .c, and the console
  # package's libvynsdk.a); the console build runs under qemu-arm with the
  # console's kernel version, and writes what the desktop build writes.
  need_host
  doc="$VYN_SOURCE_DIR/docs/record-format.md"
  game="$work/game"
  mkdir -p "$game/sdk"
  cp "$VYN_SOURCE_DIR/sdk/vyn_sdk.h" "$VYN_SOURCE_DIR/sdk/vyn_sdk.c" "$VYN_ARM_SDK_LIB" "$game/sdk/"
  sed -n '/^```c$/,/^```$/p' "$doc" | sed '1d;$d' > "$game/starfall.c"
  host_line=$(sed -n 's/^    \(gcc .* -o starfall starfall\.c .*\)$/\1/p' "$doc" | head -1)
  arm_line=$(sed -n 's/^    \(\S*arm-vyn-gcc .* -o starfall\.gpe starfall\.c .*\)$/\1/p' "$doc" | head -1)
  [ -n "$host_line" ] && [ -n "$arm_line" ] || { fail "docs/record-format.md has no compile lines for the example"; exit 1; }
  read -r -a arm_cc <<< "$VYN_ARM_CC"
  # The document names the wrapper where console-setup puts it; a build
  # whose libraries are elsewhere (VYN_WIZ_SYSROOT) has it there.
  read -r -a words <<< "$arm_line"
  [ -x "${words[0]}" ] || words[0]=${arm_cc[0]}
  read -r -a host_words <<< "$host_line"
  echo "host:    ${host_words[*]}"
  echo "console: ${words[*]}"
  (cd "$game" && "${host_words[@]}") || { fail "the document's desktop line does not build the example"; exit 1; }
  (cd "$game" && "${words[@]}") || { fail "the document's console line does not build the example"; exit 1; }
  [ "$(od -An -tu2 -j18 -N2 "$game/starfall.gpe" | tr -d ' ')" = 40 ] || fail "starfall.gpe is not an ARM program"
  if file "$game/starfall.gpe" 2>/dev/null | grep -q 'dynamically linked'; then
    fail "starfall.gpe is linked dynamically: the console has no C library to lend it"
  fi
  "$host_card" demo "$work/reference" > /dev/null
  rm -rf "$work/reference/vyn_alex/starfall"
  for side in host arm; do
    rm -rf "$work/card"
    cp -a "$work/reference" "$work/card"
    if [ "$side" = host ]; then run=("$game/starfall"); else run=("${arm[@]}" "$game/starfall.gpe"); fi
    for start in 1 2; do
      "${run[@]}" "$work/card" > "$work/$side-$start.txt" 2>&1 ||
        fail "the $side example failed: $(cat "$work/$side-$start.txt")"
    done
    mv "$work/card" "$work/$side-card"
  done
  same_output "$work/host-2.txt" "$work/arm-2.txt" "the example's messages"
  grep -q '^10 of 50 points$' "$work/arm-2.txt" || fail "the ARM example says: $(cat "$work/arm-2.txt")"
  same_tree "$work/host-card/vyn_alex/starfall" "$work/arm-card/vyn_alex/starfall" "the example's records"
  "${arm[@]}" "$VYN_ARM_CARD" validate "$work/arm-card" > "$work/validate.txt" ||
    { cat "$work/validate.txt"; fail "the ARM card tool finds the example's records invalid"; }
  ;;

package)
  # The folder for the memory card: everything the program loads, the card
  # tool, and a launcher that works from any current folder.
  folder="$VYN_PACKAGE/card/game/vyn"
  [ -d "$folder" ] || { echo "no package folder $folder: run scripts/console-build.sh package"; exit 1; }
  for f in vyn vyn-card vyn.gpe icon.png README.txt media/pfcb.ttf media/next.wav media/background.bmp; do
    [ -s "$folder/$f" ] || fail "the package lacks $f"
  done
  head -c 8 "$folder/icon.png" | cmp -s - <(printf '\x89PNG\r\n\x1a\n') || fail "icon.png is not a PNG picture"
  grep -qx 'path="/vyn/vyn.gpe"' "$VYN_PACKAGE/card/game/vyn.ini" || fail "game/vyn.ini does not start game/vyn/vyn.gpe"
  # The zip holds the card's folder as it is, and nothing of the kit.
  mkdir -p "$work/unzipped"
  (cd "$work/unzipped" && cmake -E tar xf "$VYN_ZIP") || fail "the zip does not unpack"
  diff -r "$VYN_PACKAGE/card" "$work/unzipped" > /dev/null || fail "the zip is not the card's folder"
  for f in vyn vyn-card vyn.gpe; do [ -x "$folder/$f" ] || fail "$f in the package is not executable"; done
  cmp -s <(cd "$VYN_RUNTIME/lang" && ls | grep -v '^\.') <(cd "$folder/lang" && ls) || fail "the package's lang/ is not the build's"
  [ -z "$(find "$folder" -name '.stamp')" ] || fail "build stamps were copied into the package"
  for f in vyn vyn-card; do
    header=$(arm-linux-gnueabi-readelf -h "$folder/$f" 2>&1 || true)
    { grep -q 'Machine: *ARM$' <<< "$header" && grep -q 'Version5 EABI, soft-float ABI' <<< "$header"; } ||
      fail "$f is not an ARM EABI5 soft-float program"
    if arm-linux-gnueabi-readelf -lW "$folder/$f" | grep -q INTERP; then fail "$f asks for a program interpreter"; fi
    if arm-linux-gnueabi-readelf -dW "$folder/$f" | grep -q NEEDED; then fail "$f needs shared libraries"; fi
  done
  [ -f "$VYN_PACKAGE/sdk/vyn_sdk.h" ] && [ -f "$VYN_PACKAGE/sdk/libvynsdk.a" ] || fail "the package lacks the game kit"
  # The launcher, started from elsewhere, runs the program in its own folder
  # with the arguments it was given, telling it (and it alone) that the
  # launcher starts the menu (a stand-in program reports all three), then
  # the display reset; the console's menu after it is checked in the
  # stand-in root (this machine has no /usr/gp2x).
  cp -r "$folder" "$work/card folder"
  printf '#!/bin/sh\necho "$PWD|$*|$VYN_LAUNCHER"\n' > "$work/card folder/vyn"
  printf '#!/bin/sh\necho "reset $PWD|$*|$VYN_LAUNCHER"\n' > "$work/card folder/vyn-probe"
  out=$(cd / && sh "$work/card folder/vyn.gpe" one two 2> /dev/null || true)
  [ "$out" = "$work/card folder|one two|vyn.gpe
reset $work/card folder|--restore-display|" ] || fail "the launcher ran the program as '$out'"
  # The real program under emulation through the launcher: without buttons
  # it ends at once with status 0.
  printf '#!/bin/sh\nexec %s "$PWD/vyn.arm" "$@"\n' "$VYN_ARM_RUNNER" > "$work/card folder/vyn"
  printf '#!/bin/sh\n"$@" > /dev/null; echo "vyn ended with status $?"\n' > "$work/card folder/status"
  chmod 755 "$work/card folder/status"
  cp "$folder/vyn" "$work/card folder/vyn.arm"
  sed -i 's|^  VYN_LAUNCHER=vyn.gpe \./vyn "\$@"$|  VYN_LAUNCHER=vyn.gpe ./status ./vyn "$@"|' "$work/card folder/vyn.gpe"
  (cd / && sh "$work/card folder/vyn.gpe") > "$work/out.txt" 2>&1 || true
  grep -qx "vyn ended with status 0" "$work/out.txt" || { cat "$work/out.txt"; fail "the packaged program did not end with status 0"; }
  [ "$failed" -eq 0 ] && echo "the package holds the ARM program, the card tool, media/, lang/, the kit and a working launcher"
  ;;

standin)
  # The packaged program, black box, in a stand-in root laid out as the
  # console's file system (docs/console.md): plain files for the
  # framebuffer, the button device, the sound device and the touchscreen,
  # the demo card, a stand-in console menu. The check presses buttons by
  # rewriting the button file, and compares the frames that land in the
  # framebuffer file with the screens the host build's walk drew.
  need_host
  compare="$VYN_HOST_BUILD/tests/arm/vyn-fbcompare"
  [ -x "$compare" ] || { echo "the host build's $compare is missing"; exit 1; }
  [ "$(id -u)" -eq 0 ] || { echo "the stand-in root needs chroot: run as root"; exit 1; }
  qemu_static=$(command -v qemu-arm-static) || { echo "qemu-arm-static is missing (package qemu-user-static)"; exit 1; }
  busybox=$(command -v busybox) || { echo "busybox is missing (package busybox-static)"; exit 1; }
  [ -f "$VYN_ZIP" ] || { echo "no $VYN_ZIP: run scripts/console-build.sh package"; exit 1; }

  # The reference: the host build's walk on the demo card.
  "$host_card" demo "$work/reference" > /dev/null
  cp -a "$work/reference" "$work/card"
  mkdir -p "$work/host-screens"
  (cd "$VYN_RUNTIME" && "$host_session" "$work/card" "$work/host-screens" 100) > /dev/null ||
    fail "the host build's walk did not reach every screen"

  root="$work/root"
  mkdir -p "$root/bin" "$root/dev/input" "$root/mnt/sd" "$root/usr/gp2x" "$root/tmp" "$root/etc"
  cp "$qemu_static" "$root/qemu-arm-static"
  cp "$busybox" "$root/bin/busybox"
  ln -s busybox "$root/bin/sh"
  (cd "$root/mnt/sd" && cmake -E tar xf "$VYN_ZIP") || fail "the zip does not unpack"
  ln -s mnt/sd/game "$root/game"
  cp -a "$work/reference" "$root/mnt/sd/vyn"
  head -c 153600 /dev/zero > "$root/dev/fb0"
  head -c 4 /dev/zero > "$root/dev/GPIO"
  : > "$root/dev/dsp"
  : > "$root/dev/mixer"
  : > "$root/dev/input/event0"
  # The console's menu: a program of this machine (static, so that it runs
  # inside the root) that notes each start: where, the SDL variables it got
  # and the program it runs under (through the root's own /proc).
  cat > "$root/usr/gp2x/gp2xmenu" <<'MENU'
#!/bin/busybox sh
echo "gp2xmenu started in $PWD" >> /tmp/gp2xmenu.txt
env | grep '^SDL_' | sort | tr '\n' ' ' > /tmp/gp2xmenu.sdl
tr '\0' ' ' < /proc/$PPID/cmdline > /tmp/gp2xmenu.parent
MENU
  chmod 755 "$root/usr/gp2x/gp2xmenu"
  mkdir -p "$root/proc"
  mount -t proc proc "$root/proc" || { echo "cannot mount /proc in the stand-in root"; exit 1; }
  trap 'umount "$root/proc" 2>/dev/null; rm -rf --one-file-system "$work"' EXIT

  # -strace lists every system call (on the error output) for the audit.
  # The programs get a small environment of their own, as the console's
  # menu gives one: an SDL variable of the firmware's kind among it, which
  # must reach the menu again, and none of the caller's.
  launcher_sdl="SDL_NOMOUSE=1 "
  chroot_program=$(command -v chroot)
  in_root() {  # command line run in the root, from the program's folder
    env -i PATH=/bin HOME=/ SDL_NOMOUSE=1 "$chroot_program" "$root" /bin/busybox sh -c "cd /game/vyn && $1"
  }
  # After a run that ended through the menu: it started once, from
  # /usr/gp2x, with the SDL variables its starter was given (no more), and
  # no shell of ours waits under it.
  menu_once() {  # what, the SDL variables given, sorted and space-ended
    [ "$(cat "$root/tmp/gp2xmenu.txt" 2>/dev/null)" = "gp2xmenu started in /usr/gp2x" ] ||
      fail "$1: the menu did not start once from /usr/gp2x ($(cat "$root/tmp/gp2xmenu.txt" 2>/dev/null | wc -l) starts)"
    local sdl
    sdl=$(cat "$root/tmp/gp2xmenu.sdl" 2>/dev/null)
    [ "$sdl" = "$2" ] || fail "$1: the menu got the SDL variables '$sdl'; its starter was given '$2'"
    if grep -qE '\.gpe( |$)' "$root/tmp/gp2xmenu.parent" 2>/dev/null; then
      fail "$1: a launcher shell waits under the menu: $(cat "$root/tmp/gp2xmenu.parent")"
    fi
  }
  menu_reset() { rm -f "$root/tmp/gp2xmenu.txt" "$root/tmp/gp2xmenu.sdl" "$root/tmp/gp2xmenu.parent"; }
  whole() {  # strace output with one whole line per call (a thread's calls can split another's)
    awk -f "$(dirname "$0")/strace-lines.awk" "$1"
  }
  fd_of() {  # whole strace path: the descriptor the program opened the path as
    grep -aE "^[0-9]+ open(at)?\((AT_FDCWD,)?\"$2\"" "$1" | head -1 | sed -nE 's/.* = ([0-9]+)$/\1/p'
  }
  lcd_lines() {  # strace: the line numbers of the display control ioctl
    whole "$1" | grep -anE "^[0-9]+ ioctl\([0-9]+,0x4008445a," | cut -d: -f1
  }
  device_calls() {  # strace of a whole run that ended through the menu
    local trace="${1%.txt}.whole" fb gpio mixer lcd first_frame last_frame menu
    whole "$1" > "$trace"
    fb=$(fd_of "$trace" /dev/fb0); gpio=$(fd_of "$trace" /dev/GPIO); mixer=$(fd_of "$trace" /dev/mixer)
    lcd=$(lcd_lines "$trace")
    first_frame=$(grep -anE "^[0-9]+ pwrite64\($fb," "$trace" | head -1 | cut -d: -f1)
    last_frame=$(grep -anE "^[0-9]+ pwrite64\($fb," "$trace" | tail -1 | cut -d: -f1)
    menu=$(grep -anE '^[0-9]+ execve\("/usr/gp2x/gp2xmenu"' "$trace" | tail -1 | cut -d: -f1)
    if [ -z "$lcd" ] || [ -z "$first_frame" ] || [ "$(head -1 <<< "$lcd")" -gt "$first_frame" ]; then
      fail "the display control ioctl was not sent before the first frame"
    elif [ -z "$menu" ] || [ "$(tail -1 <<< "$lcd")" -lt "$last_frame" ] || [ "$(tail -1 <<< "$lcd")" -gt "$menu" ]; then
      fail "the display control ioctl was not sent between the last frame and the menu"
    else
      echo "display control ioctl: $(wc -l <<< "$lcd") times, before the first frame and before the menu"
    fi
    if grep -aqE "^[0-9]+ pread64\($gpio," "$trace"; then
      fail "the button device was read with pread"
    elif ! grep -aqE "^[0-9]+ read\($gpio," "$trace"; then
      fail "the button device was not read"
    else
      echo "button device: $(grep -acE "^[0-9]+ read\($gpio," "$trace") plain reads, no pread"
    fi
    if [ -n "$mixer" ] && grep -aqE "^[0-9]+ ioctl\($mixer,SOUND_MIXER_WRITE_PCM,17990\)" "$trace"; then
      echo "volume up set the mixer's PCM level to 70"
    else
      fail "volume up did not set the mixer (SOUND_MIXER_WRITE_PCM 70/70 on /dev/mixer)"
    fi
  }
  arm_in_root='/qemu-arm-static -strace -cpu arm926 -r 2.6.24'
  # The walk runs without a sound driver (/dev/dsp is a plain file here,
  # and the caller's SDL_AUDIODRIVER is dropped), so that its trace is of
  # one thread, which the order check below needs (see sync-order.sh).
  in_root "unset SDL_AUDIODRIVER; exec $arm_in_root ./vyn" > "$work/program.txt" 2>&1 &
  program=$!

  # Each flip rewrites the framebuffer file: its time counts frames.
  frame_time() { stat -c '%.9Y' "$root/dev/fb0"; }
  # Waits until the program has flipped N more frames (so it polled the
  # buttons at least once in between); false if it stopped flipping.
  wait_frames() {
    local n=$1 last now tries=0
    last=$(frame_time)
    while [ "$n" -gt 0 ]; do
      sleep 0.02
      now=$(frame_time)
      if [ "$now" != "$last" ]; then n=$((n - 1)); last=$now; tries=0; fi
      tries=$((tries + 1))
      [ "$tries" -lt 1500 ] || return 1
    done
  }
  buttons() {  # the held bits, as a number
    printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $(($1 >> 8 & 255)) $(($1 >> 16 & 255)) $(($1 >> 24 & 255)))" |
      dd of="$root/dev/GPIO" conv=notrunc status=none
  }
  declare -A bit=([Up]=0 [Left]=2 [Down]=4 [Right]=6 [Menu]=8 [L]=10 [R]=11 [B]=13 [X]=14 [Y]=15 [VolumeUp]=16)
  press() {
    buttons $((1 << ${bit[$1]}))
    wait_frames 2 || fail "the program stopped drawing while $1 was held"
    buttons 0
    wait_frames 2 || fail "the program stopped drawing after $1"
  }
  # Touches go to the touchscreen file as the kernel's 16-byte events; on
  # the profile card they change nothing, so they prove that reading them
  # does no harm to the walk.
  touch_event() {  # type code value
    printf "$(printf '\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x%02x\\x00\\x%02x\\x%02x\\x%02x\\x%02x\\x%02x\\x%02x' \
      "$1" $(($2 & 255)) $(($2 >> 8)) $(($3 & 255)) $(($3 >> 8 & 255)) $(($3 >> 16 & 255)) $(($3 >> 24 & 255)))" \
      >> "$root/dev/input/event0"
  }
  shots=("$work"/host-screens/*.bmp)
  shot=0
  mkdir -p "$work/frames"
  capture() {  # the next host screen must be what the framebuffer shows
    wait_frames 30 || fail "the program stopped drawing before $1"
    local want=${shots[$shot]} got="$work/frames/$(basename "${shots[$shot]}" .bmp).raw"
    shot=$((shot + 1))
    cp "$root/dev/fb0" "$got"
    [[ "$want" == *"-$1.bmp" ]] || fail "the walk is out of step: $1 against $(basename "$want")"
    local out
    # The default is portrait, the picture turned as console programs turn it.
    if out=$("$compare" --portrait "$got" "$want" "${got%.raw}.bmp"); then
      echo "same frame: $1"
    else
      fail "the frame of $1 is not the host build's: $out (${got%.raw}.bmp)"
    fi
  }
  walk() { for token in "$@"; do if [[ "$token" == =* ]]; then capture "${token#=}"; else press "$token"; fi; done; }

  wait_frames 5 || fail "the program drew no frames: $(grep -av "^[0-9]* " "$work/program.txt" | tail -5)"
  touch_event 3 0 2000; touch_event 3 1 2000; touch_event 1 330 1; touch_event 0 0 0
  touch_event 1 330 0; touch_event 0 0 0
  walk =card
  for _ in "$root"/mnt/sd/vyn/vyn_*/; do walk Right =card-next; done
  walk Menu =card-menu B =card-picture B
  walk B =browser Right Down =browser-item R =browser-next L L =browser-back Menu =browser-menu B =browser-picture B
  walk Y =card-again
  walk X =editor Down Right Down Right Right Down Right Right Down Right Right =editor-changed X =card-edited
  walk Y =new-profile Up Up Up Up Up Up Up Up Up Up Up Up Right =keyboard
  walk Down X Right Right X Down Right X =keyboard-typed
  walk Down Left Left X Up Right Right Right Right Right Right Right Right Right Right X =keyboard-closed
  walk Down Down Right X =card-new
  walk VolumeUp
  walk Menu Down Down B =farewell
  buttons $((1 << ${bit[B]}))
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$program" 2>/dev/null; then
    kill -9 "$program"
    fail "the program did not end after the farewell"
  fi
  wait "$program" || fail "the program ended with status $? ($(grep -av "^[0-9]* " "$work/program.txt" | tail -5))"
  [ "$shot" -eq "${#shots[@]}" ] || fail "$shot frames compared, the host walk drew ${#shots[@]}"
  [ -s "$root/mnt/sd/vyn/activevyn" ] || fail "leaving did not write the active-profile marker"
  menu_once "VYN started without its launcher" "$launcher_sdl"
  [ "$failed" -eq 0 ] && echo "the packaged program walked through every screen in the stand-in root, frame for frame the host build's, and handed over to the console menu with the environment it was given"

  # The devices as the program used them (its -strace output): the display
  # control ioctl before the first frame and again after the last one,
  # before the menu takes over; the button device read, never pread; the
  # mixer set on volume up (a mixer that tells no level starts from 60).
  device_calls "$work/program.txt"

  # The same root with a sound device that works (SDL's dummy sound
  # driver): the sound thread's calls join the audit (which reads only the
  # calls' names). Start, a few frames, leave through the menu.
  rm -f "$root/tmp/gp2xmenu.txt"
  buttons 0
  in_root "SDL_AUDIODRIVER=dummy exec $arm_in_root ./vyn" > "$work/program-sound.txt" 2>&1 &
  program=$!
  wait_frames 5 || fail "the program with sound drew no frames"
  walk Menu Down Down B
  buttons $((1 << ${bit[B]}))
  for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program" 2>/dev/null && { kill -9 "$program"; fail "the program with sound did not end"; }
  whole "$work/program-sound.txt" | grep -aq '^[0-9]* clone(' || fail "the program with sound started no sound thread"
  menu_once "VYN with sound" "SDL_AUDIODRIVER=dummy $launcher_sdl"
  # The card tool's commands on the card, in the root too.
  for command in "dump /mnt/sd/vyn" "validate /mnt/sd/vyn" "demo /tmp/democard"; do
    in_root "exec $arm_in_root ./vyn-card $command" > "$work/card-$(cut -d' ' -f1 <<< "$command").txt" 2>&1 ||
      fail "vyn-card $command failed in the root"
  done
  # A game replaced whole, on the demo card just written: the card tool's
  # moves between folders, for the order check below.
  printf '{"folder": "mazerun", "title": "Maze Run", "author": "Tester", "items": [{"number": 1, "points": 10, "achieved": true}]}\n' \
    > "$root/tmp/replace.json"
  in_root "exec $arm_in_root ./vyn-card create --replace --root /tmp/democard --profile vyn_alex /tmp/replace.json" \
    > "$work/card-create.txt" 2>&1 || fail "vyn-card create --replace failed in the root"

  # The probe, as a player would run it: the display's ways one after the
  # other until the third (portrait, turned as console programs turn it) is
  # confirmed, the four crosses on the touchscreen (10 raw units a pixel,
  # from 0), the clocks, a button and a touch through the calibration file,
  # menu + select, then a button on the last screen.
  printf '80 0 -6400 0 60 2000 1000\n' > "$root/etc/pointercal"
  : > "$root/dev/input/event0"
  folder="$root/mnt/sd/game/vyn"
  probe="$folder/vyn-probe.txt"
  wait_report() {  # LINE-START [SECONDS]: until the probe's report has such a line
    local tries=0
    until grep -q "^$1" "$probe" 2>/dev/null; do
      kill -0 "$program" 2>/dev/null || return 1
      sleep 0.05
      tries=$((tries + 1))
      [ "$tries" -lt $((${2:-30} * 20)) ] || return 1
    done
  }
  end_probe() {  # what: menu + select, then B on the last screen
    buttons $(((1 << ${bit[Menu]}) | (1 << 9)))
    wait_report "ended by menu + select" || fail "$1: the probe did not end its last step on menu + select"
    buttons 0
    wait_frames 3 || fail "$1: the probe stopped drawing before its last screen"
    buttons $((1 << ${bit[B]}))
    for _ in $(seq 100); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$program" 2>/dev/null && { kill -9 "$program"; fail "$1: the probe did not end on B at its last screen"; }
    buttons 0
  }
  menu_reset
  rm -f "$probe" "$folder/vyn-wiz.cfg"
  buttons 0
  in_root "exec $arm_in_root ./vyn-probe" > "$work/program-probe.txt" 2>&1 &
  program=$!
  wait_frames 5 || fail "the probe drew no frames"
  wait_report "display choice 3 of 4" || fail "the probe did not show the third display choice"
  press B
  wait_report "display found" || fail "the probe did not take the display choice confirmed"
  tap() {  # raw x, raw y: one touch of five samples and its release
    touch_event 3 0 "$1"; touch_event 3 1 "$2"; touch_event 1 330 1; touch_event 0 0 0
    for _ in 1 2 3 4; do touch_event 3 0 "$1"; touch_event 0 0 0; done
    touch_event 1 330 0; touch_event 0 0 0
  }
  for corner in "120 120" "3070 120" "3070 2270" "120 2270"; do
    wait_frames 3 || fail "the probe stopped drawing before a corner"
    tap $corner
  done
  wait_frames 3 || fail "the probe stopped drawing after the corners"
  wait_report "press buttons, touch the screen" || fail "the probe did not reach its last step"
  press B
  touch_event 3 0 2080; touch_event 3 1 1000; touch_event 1 330 1; touch_event 0 0 0
  touch_event 1 330 0; touch_event 0 0 0
  wait_frames 3 || fail "the probe stopped drawing"
  end_probe "the probe"
  for want in "kernel: Linux 2.6.24 armv5tel" \
              "/dev/fb0: frames 320x240, 16 bits a pixel, 640 bytes a line (assumed: no geometry given); picture turned none; written at each flip" \
              "framebuffer mapping: not tried (no memory size given)" "framebuffer write: works (read ok, write ok)" \
              "/dev/dsp opens" "/dev/GPIO: read() works, rewound before each read" \
              "touchscreen /dev/input/event0 (events), calibrated by /etc/pointercal" \
              "display found: lcd_start=portrait, rotation=anticlockwise" \
              "top left: /dev/input/event0 raw 120,120" "bottom left: /dev/input/event0 raw 120,2270" \
              "touch found: /dev/input/event0 (events), along x 0..3190, along y 0..2390" \
              "buttons 0x02000: B" "touch: raw 2080,1000 -> screen 160,62" "buttons 0x00300: menu + select" \
              "ended by menu + select" "wrote vyn-wiz.cfg"; do
    grep -qxF "$want" "$probe" 2>/dev/null || fail "vyn-probe.txt lacks the line '$want'"
  done
  grep -q '^display choice 2 of 4: landscape by the ioctl {5,0} (display control ioctl {5,0}: refused' "$probe" ||
    fail "vyn-probe.txt does not report the display control ioctl"
  grep -q '^clocks over [0-9]* ms of CLOCK_MONOTONIC' "$probe" || fail "vyn-probe.txt does not compare the clocks"
  for want in lcd_start=portrait rotation=anticlockwise touch_device=/dev/input/event0 touch_format=events \
              touch_pointercal=0 touch_swap_xy=0 touch_x_min=0 touch_x_max=3190 touch_y_min=0 touch_y_max=2390 \
              clock=monotonic; do
    tr -d '\r' < "$folder/vyn-wiz.cfg" 2>/dev/null | grep -qxF "$want" || fail "vyn-wiz.cfg lacks '$want'"
  done
  menu_once "the probe" "$launcher_sdl"
  [ "$failed" -eq 0 ] && echo "vyn-probe reported the devices, took the display choice confirmed, found the touchscreen's axes and wrote vyn-wiz.cfg"

  # The probe once more with no display choice confirmed (each shown its
  # few seconds, twice) and the touchscreen skipped: it writes the clock
  # alone, nothing about the display.
  menu_reset
  rm -f "$probe"
  in_root "exec $arm_in_root ./vyn-probe" > "$work/program-probe-none.txt" 2>&1 &
  program=$!
  wait_report "display: no way confirmed" 90 || fail "the probe without an answer did not end its display step"
  wait_report "/dev/input: " 5 || fail "the probe did not reach the touchscreen"
  buttons $((1 << 9)); wait_frames 2; buttons 0
  wait_report "press buttons, touch the screen" || fail "the probe without an answer did not reach its last step"
  end_probe "the probe without an answer"
  if tr -d '\r' < "$folder/vyn-wiz.cfg" | grep -qE '^(lcd_start|rotation)='; then
    fail "the probe wrote the display with no choice confirmed: $(tr -d '\r' < "$folder/vyn-wiz.cfg" | tr '\n' ' ')"
  fi
  tr -d '\r' < "$folder/vyn-wiz.cfg" | grep -qx 'clock=monotonic' || fail "the probe without an answer did not write the clock"
  menu_once "the probe without an answer" "$launcher_sdl"
  [ "$failed" -eq 0 ] && echo "vyn-probe with no display choice confirmed wrote nothing about the display"

  # The launcher, as the console's menu starts it: after any end of the
  # program (leaving it, no button device, a signal it catches, one it
  # cannot) the menu comes back once, with the launcher's environment and
  # no shell of ours under it, and the display control ioctl puts the
  # menu's mode back (vyn-probe --restore-display). The programs run under
  # the emulator through small scripts of the same names.
  for p in vyn vyn-probe; do
    mv "$folder/$p" "$folder/$p.arm"
    printf '#!/bin/busybox sh\nexec /qemu-arm-static -strace -cpu arm926 -r 2.6.24 ./%s.arm "$@" 2>> /tmp/%s.strace\n' \
      "$p" "$p" > "$folder/$p"
    chmod 755 "$folder/$p"
  done
  program_under() {  # pid word: the descendant of pid whose command line holds word
    local pid kids
    for pid in $(cat /proc/"$1"/task/*/children 2>/dev/null); do
      if tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -q "$2"; then echo "$pid"; return; fi
      kids=$(program_under "$pid" "$2")
      [ -n "$kids" ] && { echo "$kids"; return; }
    done
  }
  launch() {  # how: leave | early | TERM | KILL
    menu_reset
    rm -f "$root/tmp/vyn.strace" "$root/tmp/vyn-probe.strace"
    if [ "$1" = early ]; then
      mv "$root/dev/GPIO" "$root/dev/GPIO.away"
      in_root "exec sh ./vyn.gpe" > "$work/launcher-$1.txt" 2>&1 || true
      mv "$root/dev/GPIO.away" "$root/dev/GPIO"
    else
      buttons 0
      in_root "exec sh ./vyn.gpe" > "$work/launcher-$1.txt" 2>&1 &
      local launcher=$! child
      wait_frames 5 || fail "the program drew no frames under the launcher"
      if [ "$1" = leave ]; then
        walk Menu Down Down B
        buttons $((1 << ${bit[B]}))
      else
        # The emulator running the program, among the launcher's descendants.
        child=$(program_under "$launcher" vyn.arm)
        [ -n "$child" ] && kill -s "$1" "$child" || fail "the program under the launcher was not found"
      fi
      for _ in $(seq 100); do kill -0 "$launcher" 2>/dev/null || break; sleep 0.1; done
      kill -0 "$launcher" 2>/dev/null && { kill -9 "$launcher"; fail "the launcher did not end after the program's $1 end"; }
      buttons 0
    fi
    cp "$root/tmp/vyn.strace" "$work/program-launcher-$1.txt" 2>/dev/null || true
    cp "$root/tmp/vyn-probe.strace" "$work/program-reset-$1.txt" 2>/dev/null || true
    menu_once "the launcher after the program's $1 end" "$launcher_sdl"
    [ -n "$(lcd_lines "$work/program-reset-$1.txt" 2>/dev/null)" ] ||
      fail "the launcher did not put the display back after the program's $1 end"
  }
  launch leave
  whole "$work/program-launcher-leave.txt" | grep -aq 'execve("/usr/gp2x/gp2xmenu"' &&
    fail "VYN started the menu itself under its launcher"
  launch early
  [ "$(lcd_lines "$work/program-launcher-early.txt" | wc -l)" -ge 2 ] ||
    fail "the program without a button device did not put portrait back itself"
  launch TERM
  [ "$(lcd_lines "$work/program-launcher-TERM.txt" | wc -l)" -ge 2 ] ||
    fail "the program did not put portrait back on SIGTERM"
  launch KILL
  [ "$failed" -eq 0 ] && echo "the launcher brought the menu back once, with its own environment and in portrait, after leaving, an early end, SIGTERM and SIGKILL"

  # The probe's launcher: after the probe's normal end the menu comes back
  # once, from the launcher, not from the probe.
  menu_reset
  rm -f "$probe"
  buttons 0
  in_root "exec sh ./vyn-probe.gpe" > "$work/launcher-probe.txt" 2>&1 &
  program=$!
  wait_report "display choice 1 of 4" || fail "the probe under its launcher did not start"
  buttons $((1 << 9)); wait_frames 2; buttons 0
  wait_report "/dev/input: " 5 || fail "the probe did not reach the touchscreen"
  buttons $((1 << 9)); wait_frames 2; buttons 0
  wait_report "press buttons, touch the screen" || fail "the probe under its launcher did not reach its last step"
  end_probe "the probe under its launcher"
  menu_once "the probe's launcher" "$launcher_sdl"
  grep -aq 'execve("/usr/gp2x/gp2xmenu"' "$root/tmp/vyn-probe.strace" 2>/dev/null &&
    fail "the probe started the menu itself under its launcher"
  [ "$failed" -eq 0 ] && echo "the probe's launcher brought the menu back once after the probe"

  echo "== the system calls of the whole session against the console's kernel"
  bash "$(dirname "$0")/syscall-audit.sh" "$work"/program*.txt "$work"/card-*.txt || failed=1
  echo "== the order the program synced its changes of the card's entries in"
  bash "$(dirname "$0")/sync-order.sh" "$work"/program.txt "$work"/card-create.txt || failed=1
  [ -n "${VYN_ARM_KEEP_TRACES:-}" ] && cp "$work"/program*.txt "$VYN_ARM_KEEP_TRACES"/
  ;;

traces)
  # The trace checks on qemu's output as a second thread leaves it: a call
  # split by the sound thread's sleep is still one call. The save trace
  # syncs the moved entry (its open and fsync each split) before the next
  # folder; the same trace without that sync must fail, and so must one
  # that starts a thread (whose results the order check cannot tell from
  # the other thread's); a call printed only after another on one line must
  # still reach the audit.
  here="$(dirname "$0")/traces"
  if ! diff <(awk -f "$(dirname "$0")/strace-lines.awk" "$here/save.trace") "$here/save.whole" > "$work/diff.txt"; then
    fail "strace-lines.awk does not make the save trace whole: $(head -10 "$work/diff.txt")"
  fi
  bash "$(dirname "$0")/sync-order.sh" "$here/save.trace" || fail "the order check finds fault with the synced save"
  # Without the name's sync after the rename the replaced file is let go
  # (its clusters written free) while the name may still point at them.
  if bash "$(dirname "$0")/sync-order.sh" "$here/unsynced.trace" > "$work/unsynced.txt"; then
    fail "the order check passes a rename never synced before the replaced file is let go"
  fi
  grep -q '^FAIL: unsynced.trace: renamed .*vyn.cfg.new to .*vyn.cfg, then let go of the replaced' "$work/unsynced.txt" ||
    fail "the order check did not name the unsynced rename: $(cat "$work/unsynced.txt")"
  # The kit's change of several files: renames of temporaries over held
  # files may follow one another once the temporaries' bytes and then the
  # allocation table are on the card, and the whole card (and a flush)
  # goes before the held files are let go. Each step left out must fail
  # with its own words, and so must a temporary synced itself (its entry
  # would point at its clusters under two names).
  bash "$(dirname "$0")/sync-order.sh" "$here/batch.trace" > "$work/batch.txt" ||
    fail "the order check finds fault with a synced change of several files: $(cat "$work/batch.txt")"
  awk '/fsync\(3\)/ && !n++ { next } 1' "$here/batch.trace" > "$work/unflushed.trace"
  awk '/fsync\(3\)/ && n++ { next } 1' "$here/batch.trace" > "$work/unwhole.trace"
  sed 's/Unknown syscall 341/fsync(5) = 0/' "$here/batch.trace" > "$work/selfsynced.trace"
  for planted in "unflushed:renamed .*vyn.summary.new to .*vyn.summary before a fsync wrote the allocation table" \
                 "unwhole:renamed .*vyn.dat.new to .*vyn.dat, then let go of the replaced file before its new entry" \
                 "selfsynced:synced the temporary .*vyn.dat.new itself (fsync)"; do
    name=${planted%%:*}
    if bash "$(dirname "$0")/sync-order.sh" "$work/$name.trace" > "$work/$name.txt" ||
      ! grep -q "^FAIL: $name.trace: ${planted#*:}" "$work/$name.txt"; then
      fail "the order check does not find the planted fault in $name.trace: $(cat "$work/$name.txt")"
    fi
  done
  { echo '100 clone(CLONE_VM|CLONE_FS|CLONE_FILES|CLONE_SIGHAND|CLONE_THREAD,child_stack=0x3ff9df50) = 101'
    cat "$here/save.trace"; } > "$work/threads.trace"
  if bash "$(dirname "$0")/sync-order.sh" "$work/threads.trace" > "$work/threads.txt" ||
    ! grep -q '^FAIL: threads.trace: the program started a thread' "$work/threads.txt"; then
    fail "the order check judges a trace of two threads: $(cat "$work/threads.txt")"
  fi
  if bash "$(dirname "$0")/syscall-audit.sh" "$here/hidden.trace" > "$work/hidden.txt"; then
    fail "the audit passes a call it does not know, printed after a sleep on one line"
  fi
  grep -q '^FAIL: renameat2 (1 calls) is not in' "$work/hidden.txt" ||
    fail "the audit did not name the hidden call: $(cat "$work/hidden.txt")"
  [ "$failed" -eq 0 ] && echo "split calls are made whole for the order check and the audit"
  ;;

instructions)
  # What emulation cannot show: instructions and kernel helpers the
  # console lacks, in the programs that go on the card and in the kit.
  bash "$(dirname "$0")/instruction-scan.sh" "$VYN_ARM_PROGRAM" "$VYN_ARM_CARD" "$VYN_ARM_PROBE" "$VYN_ARM_SDK_LIB" ||
    failed=1
  ;;

*)
  echo "checks.sh: unknown check '$check'" >&2
  exit 2
  ;;
esac

exit "$failed"
