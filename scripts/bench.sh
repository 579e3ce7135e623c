#!/usr/bin/env bash
# VYN's cost on this machine, in instructions counted by callgrind (stable
# from run to run, unlike wall times) and in peak resident memory:
#   frames   instructions per frame of each screen, with the drawing speed-ups
#            and without them (VYN_BENCH_PLAIN=1)
#   startup  start-up and update import on cards of 1, 10 and 100 players
#            with 50 games each
#   memory   peak resident memory, and the peak of the heap (massif), over a
#            walk through every player and game of the demo card and of the
#            100-player card
#   hostile  peak resident memory over the same walk through the demo card
#            made hostile: gigabyte sparse files, and named pipes, in place
#            of the files VYN reads
#   kit      each call of the game kit: system calls, syncs, bytes written
#            and instructions, here and (with a console build at hand,
#            WIZBUILD, default build-wiz) on the console's ARM926 under qemu
#            (scripts/bench-kit.sh)
#   replace  the card tool's create --replace of a demo game: syncs, folders
#            made, renames and bytes on the card (scripts/bench-card-replace.sh)
# Usage: scripts/bench.sh BUILD_DIR [DATA_ROOT]
#   BENCH_PARTS="frames startup memory hostile kit replace" picks parts; BENCH_SCENARIOS picks
#   the frame scenarios (empty card browser editor keyboard menu turn flip;
#   bench/frame_bench.cpp says what each draws).
set -eu
# Absolute: the programs run from the runtime folder, where a relative
# build folder would name nothing (every count then came out 0).
build=$(cd "${1:?usage: bench.sh BUILD_DIR [DATA_ROOT]}" && pwd)
root=${2:-$build/democard}
case $root in /*) ;; *) root="$PWD/$root" ;; esac
runtime="$build/runtime"
for program in "$build/frame_bench" "$build/card_bench"; do
  [ -x "$program" ] || { echo "bench: $program is missing; build first (make build)" >&2; exit 1; }
done
command -v valgrind >/dev/null || { echo "bench: valgrind is missing (make setup)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "bench: /usr/bin/time is missing (make setup)" >&2; exit 1; }
[ -d "$root" ] || bash "$(dirname "$0")/demo-card.sh" "$build" "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
parts=${BENCH_PARTS:-frames startup memory hostile kit replace}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# The console's ARM9 at 533 MHz runs about 533,000 instructions in 1 ms at
# one instruction per cycle: a 16 ms frame is 8.5 million.
share() { awk -v p="$1" 'BEGIN { printf "%.1f", 100 * p / (533000 * 16) }'; }
ms() { awk -v p="$1" 'BEGIN { printf "%.1f", p / 533000 }'; }

# A fresh copy of a card, since the program writes to it.
fresh() { rm -rf "$work/card"; cp -a "$1" "$work/card"; }

frames() {  # scenario count: instructions of the whole run
  (cd "$runtime" && valgrind --tool=callgrind --callgrind-out-file=/dev/null \
     "$build/frame_bench" "$1" "$2" "$work/card" 2>&1 >/dev/null) |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
per_frame() {  # scenario: instructions per frame, start-up taken out
  local a=20 b=120 ia ib
  fresh "$root"; ia=$(frames "$1" $a)
  fresh "$root"; ib=$(frames "$1" $b)
  echo $(( (ib - ia) / (b - a) ))
}

if [[ " $parts " == *" frames "* ]]; then
  echo "Instructions per frame (demo card):"
  printf '%-10s %14s %10s %14s %10s\n' scenario "instr/frame" "% of 16ms" "plain instr" "% of 16ms"
  for s in ${BENCH_SCENARIOS:-empty card browser editor keyboard menu turn flip}; do
    fast=$(per_frame "$s")
    plain=$(VYN_BENCH_PLAIN=1 per_frame "$s")
    printf '%-10s %14d %10s %14d %10s\n' "$s" "$fast" "$(share "$fast")" "$plain" "$(share "$plain")"
  done
  echo
fi

# inclusive COSTFILE FUNCTION: the instructions spent in and under it.
inclusive() {
  callgrind_annotate --inclusive=yes --threshold=100 "$1" 2>/dev/null |
    awk -v f=":$2()" 'index($0, f) { gsub(",", "", $1); print $1; found = 1; exit } END { if (!found) print 0 }'
}

if [[ " $parts " == *" startup "* ]]; then
  echo "Start-up to the first frame, without and with an update marker on the shown"
  echo "player, and that player's update import (50 games):"
  printf '%-8s %14s %8s %14s %14s %8s %14s %8s\n' players "start-up" ms "discovery" "with marker" ms "import" ms
  for n in 1 10 100; do
    for kind in plain pending; do
      rm -rf "$work/gen"
      "$build/card_bench" generate "$work/gen" "$n" 50 $([ $kind = pending ] && echo pending) >/dev/null
      fresh "$work/gen"
      (cd "$runtime" && valgrind --tool=callgrind --callgrind-out-file="$work/$kind.out" \
         "$build/card_bench" startup "$work/card" >/dev/null 2>&1)
    done
    start=$(inclusive "$work/plain.out" startUp)
    # Discovery: the listing and what follows it (every player's totals).
    discovery=$(( $(inclusive "$work/plain.out" discoverProfiles) + $(inclusive "$work/plain.out" loadDiscoveredProfiles) ))
    marked=$(inclusive "$work/pending.out" startUp)
    # The import proper; reading the ranking back with its ten icons
    # (loadRanking) follows at every start, marker or not.
    import=$(inclusive "$work/pending.out" rebuildRecordSummary)
    printf '%-8s %14d %8s %14d %14d %8s %14d %8s\n' "$n" "$start" "$(ms "$start")" "$discovery" \
      "$marked" "$(ms "$marked")" "$import" "$(ms "$import")"
  done
  echo
fi

if [[ " $parts " == *" memory "* ]]; then
  echo "Peak memory over a walk through every player and game (resident: the"
  echo "whole process with its libraries; heap: the program's own allocations):"
  rm -rf "$work/gen"
  "$build/card_bench" generate "$work/gen" 100 50 pending >/dev/null
  for card in "$root" "$work/gen"; do
    label="the demo card"
    [ "$card" = "$work/gen" ] && label="100 players x 50 games"
    fresh "$card"
    kib=$( (cd "$runtime" && /usr/bin/time -v "$build/card_bench" tour "$work/card" 2>&1 >/dev/null) |
      sed -n 's/.*Maximum resident set size (kbytes): *\([0-9]*\).*/\1/p')
    players=$(find "$work/card" -mindepth 1 -maxdepth 1 -name 'vyn_*' -type d | wc -l)
    games=$(find "$work/card" -mindepth 3 -maxdepth 3 -name vyn.dat | wc -l)
    fresh "$card"
    (cd "$runtime" && valgrind --tool=massif --massif-out-file="$work/massif.out" \
       "$build/card_bench" tour "$work/card" >/dev/null 2>&1)
    heap=$(sed -n 's/^mem_heap_B=//p' "$work/massif.out" | sort -n | tail -1)
    printf '%-24s resident %6s KiB, heap %6s KiB (%d players, %d games)\n' "$label" "$kib" \
      $(( heap / 1024 )) "$players" "$games"
  done
fi

if [[ " $parts " == *" hostile "* ]]; then
  echo "Peak resident memory over the same walk through the demo card made hostile:"
  peak() { (cd "$runtime" && /usr/bin/time -v "$build/card_bench" tour "$work/card" 2>&1 >/dev/null) |
             sed -n 's/.*Maximum resident set size (kbytes): *\([0-9]*\).*/\1/p'; }
  # Sparse: every file keeps its first bytes and grows a hole to its size.
  fresh "$root"
  grow() { [ -f "$1" ] && truncate -s "$2" "$1"; return 0; }
  for profile in "$work/card"/vyn_*/; do
    grow "$profile/vyn.cfg" 1G; grow "$profile/vyn.ranking" 1G; grow "$profile/vyn.alia" 1G
    for game in "$profile"*/; do
      grow "$game/vyn.title" 100M; grow "$game/vyn.dat" 500M; grow "$game/vyn.summary" 1G
      for f in "$game"vyn.desc.* "$game"vyn.icon "$game"0[0-9][0-9]; do grow "$f" 500M; done
    done
  done
  printf '%-24s resident %6s KiB (%s of files)\n' "huge sparse files" "$(peak)" "$(du -sh --apparent-size "$work/card" | cut -f1)"
  # Pipes: nothing ever writes into them.
  fresh "$root"
  for profile in "$work/card"/vyn_*/; do
    for f in "$profile"vyn.alia "$profile"*/vyn.summary "$profile"*/vyn.dat "$profile"*/vyn.title \
             "$profile"*/vyn.desc.* "$profile"*/vyn.icon "$profile"*/001; do
      [ -e "$f" ] && rm -f "$f" && mkfifo "$f"
    done
  done
  printf '%-24s resident %6s KiB (%d pipes)\n' "named pipes" "$(peak)" "$(find "$work/card" -type p | wc -l)"
fi

if [[ " $parts " == *" kit "* ]]; then
  echo
  bash "$(dirname "$0")/bench-kit.sh" host "$build"
  wiz=${WIZBUILD:-$(dirname "$0")/../build-wiz}
  echo
  if [ -f "$wiz/emulator.txt" ] && [ -n "$(find "$wiz" -maxdepth 2 -name kit_bench -type f 2>/dev/null)" ]; then
    bash "$(dirname "$0")/bench-kit.sh" arm "$wiz"
  else
    echo "The same on the console's ARM926: make console, then make bench (or make bench-console)."
  fi
fi

if [[ " $parts " == *" replace "* ]]; then
  echo
  echo "The card tool's create --replace of a demo game:"
  bash "$(dirname "$0")/bench-card-replace.sh" "$runtime/vyn-card"
fi
