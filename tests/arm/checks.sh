#!/usr/bin/env bash
# The console build's checks on the ARM programs under user-mode emulation.
#   checks.sh card_tool | session | sdk_game | package | program_without_buttons
#             | frames SCENARIO
# The environment (set by CTest) names the emulator command (VYN_ARM_RUNNER),
# the ARM programs, the runtime folder, and the host build they are compared
# with (VYN_HOST_BUILD, a build with VYN_CONSOLE_CHECKS=ON).
set -eu

check=${1:?usage: checks.sh card_tool|session|sdk_game|package|program_without_buttons|frames SCENARIO}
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
  ;;

package)
  # The folder for the memory card: everything the program loads, the card
  # tool, and a launcher that works from any current folder.
  folder="$VYN_PACKAGE/vyn"
  [ -d "$folder" ] || { echo "no package folder $folder: run scripts/console-build.sh package"; exit 1; }
  for f in vyn vyn-card vyn.gpe media/pfcb.ttf media/next.wav media/background.bmp; do
    [ -s "$folder/$f" ] || fail "the package lacks $f"
  done
  for f in vyn vyn-card vyn.gpe; do [ -x "$folder/$f" ] || fail "$f in the package is not executable"; done
  cmp -s <(cd "$VYN_RUNTIME/lang" && ls | grep -v '^\.') <(cd "$folder/lang" && ls) || fail "the package's lang/ is not the build's"
  [ -z "$(find "$folder" -name '.stamp')" ] || fail "build stamps were copied into the package"
  for f in vyn vyn-card; do
    header=$(arm-linux-gnueabi-readelf -h "$folder/$f" 2>&1 || true)
    { grep -q 'Machine: *ARM$' <<< "$header" && grep -q 'Version5 EABI, soft-float ABI' <<< "$header"; } ||
      fail "$f is not an ARM EABI5 soft-float program"
  done
  [ -f "$VYN_PACKAGE/sdk/vyn_sdk.h" ] && [ -f "$VYN_PACKAGE/sdk/libvynsdk.a" ] || fail "the package lacks the game kit"
  # The launcher, started from elsewhere, runs the program in its own folder
  # with the arguments it was given (a stand-in program reports both).
  cp -r "$folder" "$work/card folder"
  printf '#!/bin/sh\necho "$PWD|$*"\n' > "$work/card folder/vyn"
  out=$(cd / && sh "$work/card folder/vyn.gpe" one two)
  [ "$out" = "$work/card folder|one two" ] || fail "the launcher ran the program as '$out'"
  # The real program under emulation through the launcher: without buttons
  # it ends at once with status 0.
  printf '#!/bin/sh\nexec %s "$PWD/vyn.arm" "$@"\n' "$VYN_ARM_RUNNER" > "$work/card folder/vyn"
  cp "$folder/vyn" "$work/card folder/vyn.arm"
  status=0
  (cd / && sh "$work/card folder/vyn.gpe") > "$work/out.txt" 2>&1 || status=$?
  [ "$status" -eq 0 ] || { cat "$work/out.txt"; fail "the packaged program ended with status $status"; }
  [ "$failed" -eq 0 ] && echo "the package holds the ARM program, the card tool, media/, lang/, the kit and a working launcher"
  ;;

*)
  echo "checks.sh: unknown check '$check'" >&2
  exit 2
  ;;
esac

exit "$failed"
