#!/usr/bin/env bash
# VYN's cost on the console's own processor: the ARM programs of the console
# build run under qemu's user-mode emulator with the console's core (-cpu
# arm926), and two qemu plugins count what they do:
#   libinsn.so   every ARM instruction executed (exact);
#   libcache.so  the console's caches: 16 KiB instruction and 16 KiB data,
#                4-way, 32-byte lines (replacement round-robin, modelled as
#                first in, first out), and their misses.
# Figures are differences of two runs, so that the process start, the
# loading of the libraries and the exit drop out:
#   frames   (run of 120 frames - run of 20) / 100, for each scenario of
#            `make bench` on the demo card
#   startup  `card_bench startup` (start-up to the first frame) minus
#            `card_bench ready` (the same process without it), on cards of 1,
#            10 and 100 players with 50 games each; the import is the same
#            start-up with an "update" marker minus the one without.
# Milliseconds are an estimate at 533 MHz: one cycle per instruction plus
# BENCH_MISS_CYCLES (default 40) per cache miss.
#
# Usage: scripts/bench-console.sh [WIZ_BUILD]   (default build-wiz)
#   BENCH_PARTS="frames startup kit" and BENCH_SCENARIOS pick parts and scenarios
#   as in scripts/bench.sh; VYN_QEMU_PLUGINS names the plugin folder
#   (default /opt/vyn-qemu-plugins, made by scripts/console-setup.sh).
set -eu
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build-wiz}")
plugins=${VYN_QEMU_PLUGINS:-/opt/vyn-qemu-plugins}
miss=${BENCH_MISS_CYCLES:-40}
parts=${BENCH_PARTS:-frames startup kit}
say() { echo "bench-console: $*" >&2; }
fail() { say "$*"; exit 1; }

# The build's own way of running its ARM programs (cmake writes it), so this
# measures whatever the console build makes, libraries and all.
[ -f "$build/emulator.txt" ] || fail "$build is not a console build; run 'make console' first"
mapfile -t emulator < "$build/emulator.txt"
[ ${#emulator[@]} -gt 0 ] || fail "$build/emulator.txt names no emulator"
# A qemu-arm built with plugins, when the installed one takes none.
[ -x "$plugins/qemu-arm" ] && emulator[0]="$plugins/qemu-arm"
for f in libinsn.so libcache.so; do
  [ -f "$plugins/$f" ] || fail "$plugins/$f is missing; run 'make console-setup' (as root)"
done
programs=()
for name in frame_bench card_bench; do
  program=$(find "$build" -maxdepth 2 -type f -name "$name" -perm -u+x | head -1)
  [ -n "$program" ] || fail "the ARM $name is missing in $build; run 'make console' first"
  # The ELF machine field (bytes 18 and 19) is 40 for ARM.
  [ "$(od -An -tu2 -j18 -N2 "$program" | tr -d ' ')" = 40 ] || fail "$program is not an ARM program"
  programs+=("$program")
done
frame_bench=${programs[0]}
card_bench=${programs[1]}
runtime="$build/runtime"
[ -d "$runtime/media" ] || fail "$runtime/media is missing; run 'make console' first"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

# counted PROGRAM ARGS...: "instructions data-misses instruction-misses" of
# the whole run, from the plugins' reports.
counted() {
  local log="$work/plugins.log"
  rm -f "$log"
  (cd "$runtime" && "${emulator[@]}" \
     -plugin "$plugins/libinsn.so,inline=on" \
     -plugin "$plugins/libcache.so,icachesize=16384,iassoc=4,iblksize=32,dcachesize=16384,dassoc=4,dblksize=32,evict=fifo" \
     -d plugin -D "$log" "$@" > /dev/null 2> "$work/stderr") ||
    { cat "$work/stderr" >&2; fail "the emulated run of $* failed"; }
  awk '/^insns:/ { insns = $2 }
       /^core #/ { stats = 1; next }
       stats && $1 == "0" { dmiss = $3; imiss = $6; stats = 0 }
       END { if (insns == "" || dmiss == "") exit 1; print insns, dmiss, imiss }' "$log" ||
    fail "the plugins reported nothing for $*"
}
# Plain emulation, for the runs that only prepare.
emulated() { (cd "$runtime" && "${emulator[@]}" "$@" > /dev/null); }

# diff A B DIVISOR: the difference of two "insns dmiss imiss" triples.
diff() {
  awk -v a="$1" -v b="$2" -v d="$3" 'BEGIN { split(a, x, " "); split(b, y, " ");
    printf "%d %d %d", (x[1] - y[1]) / d, (x[2] - y[2]) / d, (x[3] - y[3]) / d }'
}
# ms "insns dmiss imiss": estimated milliseconds at 533 MHz.
ms() { awk -v t="$1" -v m="$miss" 'BEGIN { split(t, x, " "); printf "%.1f", (x[1] + m * (x[2] + x[3])) / 533000 }'; }
share() { awk -v t="$1" -v m="$miss" 'BEGIN { split(t, x, " "); printf "%.1f", 100 * (x[1] + m * (x[2] + x[3])) / (533000 * 16) }'; }
row() {  # label "insns dmiss imiss" [share]: one line of a table
  local t=($2)
  printf '%-10s %14d %10d %10d %9s' "$1" "${t[0]}" "${t[2]}" "${t[1]}" "$(ms "$2")"
  if [ -n "${3:-}" ]; then printf ' %9s\n' "$(share "$2")"; else echo; fi
}

fresh() { rm -rf "$work/card"; cp -a "$1" "$work/card"; }

echo "ARM926 under qemu-arm -cpu arm926 ($(basename "${emulator[0]}")), caches 16 KiB + 16 KiB, 4-way, 32-byte lines;"
echo "estimated ms at 533 MHz = (instructions + $miss x misses) / 533,000"
echo

if [[ " $parts " == *" frames "* ]]; then
  demo="$work/demo"
  emulated "$runtime/vyn-card" demo "$demo"
  echo "Per frame (demo card):"
  printf '%-10s %14s %10s %10s %9s %9s\n' scenario "instructions" "I misses" "D misses" "est. ms" "% of 16ms"
  for s in ${BENCH_SCENARIOS:-empty card browser editor keyboard menu turn flip shown turned}; do
    fresh "$demo"; a=$(counted "$frame_bench" "$s" 20 "$work/card")
    fresh "$demo"; b=$(counted "$frame_bench" "$s" 120 "$work/card")
    row "$s" "$(diff "$b" "$a" 100)" share
  done
  echo
fi

if [[ " $parts " == *" startup "* ]]; then
  echo "Start-up to the first frame, and the update import of the shown player (50 games):"
  printf '%-10s %14s %10s %10s %9s\n' players "instructions" "I misses" "D misses" "est. ms"
  mkdir -p "$work/empty"
  ready=$(counted "$card_bench" ready "$work/empty")
  for n in 1 10 100; do
    for kind in plain pending; do
      rm -rf "$work/gen"
      emulated "$card_bench" generate "$work/gen" "$n" 50 $([ $kind = pending ] && echo pending)
      fresh "$work/gen"
      result=$(diff "$(counted "$card_bench" startup "$work/card")" "$ready" 1)
      if [ $kind = plain ]; then plain=$result; else pending=$result; fi
    done
    row "$n" "$plain"
    row "  import" "$(diff "$pending" "$plain" 1)"
  done
fi

# Each call of the game kit on the ARM926 (scripts/bench-kit.sh).
if [[ " $parts " == *" kit "* ]]; then
  echo
  bash scripts/bench-kit.sh arm "$build"
fi
