#!/usr/bin/env bash
# What each call of the game kit costs, one call a run of bench/kit_bench on
# a card made for it, less a run that only opens the game (the description
# on an empty card less an open of the empty card):
#   system calls  all of them (strace here; qemu's -strace on ARM)
#   fsync         fsync and fdatasync calls
#   whole syncs   syncfs and sync: each writes the whole card
#   byte syncs    sync_file_range: a file's bytes alone
#   2.6.24 syncs  what the console's kernel makes of them: it has no syncfs
#                 (the kit then takes sync, with no flush after it), and
#                 there each fsync on FAT writes every changed block of the
#                 card and waits, as sync does. Counted (fsync + sync) in a
#                 second run here whose syncfs strace answers ENOSYS; the
#                 ARM side shows the host's figure.
#   bytes         bytes written into the card's files
#   instructions  callgrind here; on ARM the console's ARM926 under qemu
#                 (its libinsn plugin, as scripts/bench-console.sh counts)
#
#   scripts/bench-kit.sh host BUILD_DIR
#   scripts/bench-kit.sh arm WIZ_BUILD_DIR   (VYN_QEMU_PLUGINS as for
#                                             bench-console.sh)
set -eu
side=${1:?usage: bench-kit.sh host|arm BUILD_DIR}
build=$(realpath -m "${2:?usage: bench-kit.sh host|arm BUILD_DIR}")
say() { echo "bench-kit: $*" >&2; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

program=$(find "$build" -maxdepth 2 -type f -name kit_bench -perm -u+x | head -1)
[ -n "$program" ] || { say "no kit_bench in $build: build it first"; exit 1; }
if [ "$side" = arm ]; then
  plugins=${VYN_QEMU_PLUGINS:-/opt/vyn-qemu-plugins}
  [ -f "$build/emulator.txt" ] || { say "$build is not a console build"; exit 1; }
  mapfile -t emulator < "$build/emulator.txt"
  [ -x "$plugins/qemu-arm" ] && emulator[0]="$plugins/qemu-arm"
  [ -f "$plugins/libinsn.so" ] || { say "$plugins/libinsn.so is missing: run 'make console-setup'"; exit 1; }
  runner=("${emulator[@]}")
else
  command -v strace >/dev/null && command -v valgrind >/dev/null ||
    { say "strace and valgrind are needed (make setup)"; exit 1; }
  runner=()
fi

# calls: "call state" (the state of the card it runs on).
calls=(
  "open described"
  "describe empty"
  "describe described"
  "achieve described"
  "achieve-again achieved"
  "achieve-two-and-score described"
  "add-score described"
  "text described"
  "text-unchanged described"
  "title-unchanged described"
  "picture-unchanged described"
  "score-unchanged described"
  "get-item described"
  "get-summary described"
)

card() {  # state: a fresh card in $work/card
  rm -rf "$work/card"
  if [ ! -d "$work/$1" ]; then
    "${runner[@]}" "$program" prepare "$work/$1" "$1" >/dev/null
  fi
  cp -a "$work/$1" "$work/card"
}

# counts CALL STATE: "syscalls fsyncs wholesyncs bytesyncs bytes instructions
# old-kernel-syncs old-kernel-syncs-at-close"
counts() {
  local call=$1 state=$2
  if [ "$side" = host ]; then
    card "$state"
    strace -f -qq -y -o "$work/trace" "$program" run "$work/card" "$call" >/dev/null
    card "$state"
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$program" run "$work/card" "$call" \
      >/dev/null 2>"$work/cg"
    insns=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/cg")
    awk -v card="$work/card" -v insns="$insns" '
      /^[0-9]* *[a-z_0-9]+\(/ || /^[a-z_0-9]+\(/ {
        line = $0; sub(/^[0-9]+ +/, "", line)
        name = substr(line, 1, index(line, "(") - 1)
        calls++
        if (line ~ /^write\(2[<,].*, 0\) += 0$/) closing = 1
        if (closing) next
        if (name == "fsync" || name == "fdatasync") fsyncs++
        if (name == "syncfs" || name == "sync") whole++
        if (name ~ /^sync_file_range/) ranges++
        if ((name == "write" || name == "pwrite64") && index(line, "<" card "/") && match(line, /= [0-9]+$/))
          bytes += substr(line, RSTART + 2)
      }
      END { printf "%d %d %d %d %d %d ", calls, fsyncs, whole, ranges, bytes, insns }' "$work/trace"
    card "$state"
    strace -f -qq -e inject=syncfs:error=ENOSYS -o "$work/trace" "$program" run "$work/card" "$call" >/dev/null
    awk '/^[0-9]* *write\(2,.*, 0\) += 0$/ { closing = 1 }
         /^[0-9]* *(fsync|fdatasync|sync)\(/ && !/= -1/ { n[closing + 0]++ }
         END { print n[0] + 0, n[1] + 0 }' "$work/trace"
  else
    card "$state"
    (cd "$work" && "${runner[@]}" -strace "$program" run "$work/card" "$call" >/dev/null 2>"$work/trace")
    card "$state"
    rm -f "$work/plugin.log"
    "${runner[@]}" -plugin "$plugins/libinsn.so,inline=on" -d plugin -D "$work/plugin.log" \
      "$program" run "$work/card" "$call" >/dev/null
    insns=$(awk '/^insns:/ { print $2 }' "$work/plugin.log")
    # qemu's -strace: "PID name(args) = result"; a write's first argument
    # is its descriptor, which the card's files hold from 3 on. qemu names
    # not ARM's sync_file_range2 (341).
    awk -v insns="$insns" '
      /^[0-9]+ Unknown syscall 341$/ && !closing { calls++; ranges++ }
      /^[0-9]+ [a-z_0-9]+\(/ && !closing {
        name = $2; sub(/\(.*/, "", name)
        if ($2 ~ /^write\(2,/ && $0 ~ /,0\) = 0$/) { closing = 1; next }
        calls++
        if (name == "fsync" || name == "fdatasync") fsyncs++
        if (name == "syncfs" || name == "sync") whole++
        if (name == "write" && $2 !~ /^write\([012],/ && match($0, /= [0-9]+$/))
          bytes += substr($0, RSTART + 2)
      }
      END { printf "%d %d %d %d %d %d -1 -1\n", calls, fsyncs, whole, ranges, bytes, insns }' "$work/trace"
  fi
}

echo "Each kit call ($side$([ "$side" = arm ] && echo ", ARM926 under qemu")), less a run that only opens the game:"
printf '%-24s %-10s %8s %6s %11s %10s %12s %8s %8s %14s\n' call card syscalls fsync "whole syncs" "byte syncs" \
  "2.6.24 syncs" "at close" bytes instructions
read -r -a open_described <<<"$(counts open described)"
read -r -a open_empty <<<"$(counts open empty)"
for entry in "${calls[@]}"; do
  read -r call state <<<"$entry"
  read -r -a got <<<"$(counts "$call" "$state")"
  if [ "$call" = open ]; then
    # Opening itself, less the process with no kit call at all: shown whole.
    base=(0 0 0 0 0 0 0 0)
  elif [ "$state" = empty ]; then
    base=("${open_empty[@]}")
  else
    base=("${open_described[@]}")
  fi
  old_kernel=$([ "$side" = host ] && echo $((got[6] - base[6])) || echo "(host)")
  at_close=$([ "$side" = host ] && echo $((got[7] - base[7])) || echo "(host)")
  for k in 0 1 2 3 4 5; do got[k]=$((got[k] - base[k])); done
  printf '%-24s %-10s %8d %6d %11d %10d %12s %8s %8d %14d\n' "$call" "$state" "${got[0]}" "${got[1]}" "${got[2]}" \
    "${got[3]}" "$old_kernel" "$at_close" "${got[4]}" "${got[5]}"
done
