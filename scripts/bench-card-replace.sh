#!/usr/bin/env bash
# What the card tool's `create --replace` costs on the demo card: the game
# "mazerun" of Alex replaced by the crash checks' description (three items,
# a picture, texts in two languages), for each vyn-card given, side by side.
# Counted by strace over the whole run, on the card's files and folders
# (the tool builds the new game in /tmp: "off card" counts the syncs there):
#   fsync        fsync and fdatasync calls
#   whole        syncfs and sync (each writes the whole card)
#   byte syncs   sync_file_range (a file's bytes alone)
#   mkdir        folders made on the card
#   rename       renames on the card
#   card bytes   bytes written into files on the card
#   off card     fsync, syncfs and sync_file_range on files outside the card
#   ms           wall time of the run (median of 5)
#
#   scripts/bench-card-replace.sh VYN-CARD...
set -eu
[ $# -gt 0 ] || { echo "usage: bench-card-replace.sh VYN-CARD..." >&2; exit 2; }
command -v strace >/dev/null || { echo "bench-card-replace: strace is missing (make setup)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
. "$(dirname "$0")/../tests/crash/crash_game.sh"
description mazerun > "$work/replace.json"

printf '%-44s %6s %6s %10s %6s %7s %11s %9s %6s\n' "vyn-card" fsync whole "byte syncs" mkdir rename "card bytes" "off card" ms
for card_tool in "$@"; do
  [ -x "$card_tool" ] || { echo "bench-card-replace: $card_tool is not a program" >&2; exit 1; }
  rm -rf "$work/card"
  "$card_tool" demo "$work/card" > /dev/null
  cp "$work/card/vyn_alex/mazerun/001" "$work/picture.bmp"
  cp -a "$work/card" "$work/template"
  strace -f -qq -y -o "$work/trace" -e trace=fsync,fdatasync,syncfs,sync,sync_file_range,mkdir,mkdirat,rename,renameat,renameat2,write \
    "$card_tool" create --replace --root "$work/card" --profile vyn_alex "$work/replace.json" > /dev/null
  counts=$(awk -v card="$work/card" '
    /^[0-9]+ +(fsync|fdatasync|syncfs|sync_file_range)\(/ && !index($0, card) { o++; next }
    /^[0-9]+ +(fsync|fdatasync)\(/ { f++ }
    /^[0-9]+ +(syncfs|sync)\(/ { w++ }
    /^[0-9]+ +sync_file_range\(/ { b++ }
    /^[0-9]+ +mkdir(at)?\(/ && index($0, card) { m++ }
    /^[0-9]+ +rename(at2?)?\(/ && index($0, card) { r++ }
    /^[0-9]+ +write\(/ && index($0, card) { n = $NF; if (n > 0) bytes += n }
    END { printf "%6d %6d %10d %6d %7d %11d %9d", f, w, b, m, r, bytes, o }' "$work/trace")
  times=()
  for run in 1 2 3 4 5; do
    rm -rf "$work/card"
    cp -a "$work/template" "$work/card"
    start=$(date +%s%N)
    "$card_tool" create --replace --root "$work/card" --profile vyn_alex "$work/replace.json" > /dev/null
    times+=($(( ($(date +%s%N) - start) / 1000000 )))
  done
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  printf '%-44s %s %6s\n' "$card_tool" "$counts" "$median"
  rm -rf "$work/template"
done
