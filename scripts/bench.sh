#!/usr/bin/env bash
# Instructions per frame of each screen, counted by callgrind: each scenario
# runs twice (A and B frames) and the difference is divided by B - A, so the
# start-up drops out. Usage: scripts/bench.sh BUILD_DIR [DATA_ROOT]
set -eu
build=${1:?usage: bench.sh BUILD_DIR [DATA_ROOT]}
root=${2:-$build/democard}
runtime="$build/runtime"
bench="$build/frame_bench"
[ -x "$bench" ] || { echo "bench: $bench is missing; build first (make build)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "bench: valgrind is missing (make setup)" >&2; exit 1; }
[ -d "$root" ] || bash "$(dirname "$0")/demo-card.sh" "$build" "$root"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$root" "$work/card"
a=20 b=120
count() {  # scenario frames
  (cd "$runtime" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
     valgrind --tool=callgrind --callgrind-out-file=/dev/null "$bench" "$1" "$2" "$work/card" 2>&1 >/dev/null) |
    sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
printf '%-10s %15s %12s\n' scenario instr/frame "% of 16 ms"
for s in ${BENCH_SCENARIOS:-empty card browser editor keyboard menu}; do
  ia=$(count "$s" $a); ib=$(count "$s" $b)
  per=$(( (ib - ia) / (b - a) ))
  # The console's ARM9 at 533 MHz runs about 533,000 instructions in 1 ms
  # at one instruction per cycle: a 16 ms frame is 8.5 million.
  share=$(awk -v p="$per" 'BEGIN { printf "%.1f", 100 * p / (533000 * 16) }')
  printf '%-10s %15d %12s\n' "$s" "$per" "$share"
done
