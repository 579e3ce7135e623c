#!/usr/bin/env bash
# The crash states' check catches a bad order: on a small FAT32 card, a new
# file written as b.new and renamed to b.txt (mtools makes the card before
# and after). vyn-crash-states makes a log of the sectors that differ, in two
# orders: the file's bytes first, each other sector after them one flush at
# a time (what a careful writer does), and the rename with its table before
# the file's bytes (the planted bad order). Every crash state of both is
# built and checked as the double's cut cards are (fsck.fat -n, then the
# card read out with mtools: every file the old or the new one, as
# vyn-crash-states compare says). The first
# must pass whole, the second must fail.
#
#   planted.sh VYN-CRASH-STATES
set -u
tool=$(realpath "${1:?usage: planted.sh VYN-CRASH-STATES}")
states_tool=$tool
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../card-check.sh"
for t in mkfs.fat fsck.fat mcopy mren python3; do
  command -v $t > /dev/null || { echo "$t is missing: run 'make setup' as root"; exit 1; }
done
work=$(mktemp -d /tmp/vyn-planted.XXXXXX)
trap 'rm -rf "$work"' EXIT
export MTOOLS_SKIP_CHECK=1
cd "$work" || exit 1

# A card in use: the kernel sets the dirty flag (boot sector byte 65) when it
# mounts one, and the check accepts what comes with it.
mkfs.fat -F 32 -s 1 -n PLANTED -C old.img $((64 * 1024)) > /dev/null || exit 1
printf '\001' | dd of=old.img bs=1 seek=65 conv=notrunc status=none
printf 'the first file\n' > a.txt
mmd -i old.img ::vyn && mcopy -i old.img a.txt ::vyn/ || exit 1
# Three sectors, each of its own bytes, so that the log can tell them.
python3 -c 'import sys; sys.stdout.buffer.write(b"".join(bytes([65 + i]) * 512 for i in range(3)))' > b.new
cp old.img new.img
mcopy -i new.img b.new ::vyn/ && mren -i new.img ::vyn/b.new ::vyn/b.txt || exit 1
read_out old.img old && read_out new.img new || { echo "mtools cannot read the cards"; exit 1; }

failed_in() {
  local order=$1 states=0 failed=0 name entries
  "$tool" from-images old.img new.img b.new "$order.log" "--$order" || return 2
  "$tool" plan "$order.log" > "$order.plan" || return 2
  while read -r name entries; do
    states=$((states + 1))
    "$tool" build old.img "$order.log" state.img "$entries" || return 2
    if ! fsck_ok state.img fsck.txt; then
      failed=$((failed + 1))
      echo "  $order $name: fsck.fat: $(grep -v -e '^fsck.fat' -e 'Dirty bit' -e 'boot sector' -e '^ *65:' fsck.txt | head -2 | tr '\n' ' ')"
    elif ! read_out state.img state || ! old_or_new state/vyn old/vyn new/vyn > why.txt; then
      failed=$((failed + 1))
      echo "  $order $name: $(head -1 why.txt 2>/dev/null)"
    fi
  done < "$order.plan"
  echo "$order: $states crash states, $failed failed"
  [ "$states" -gt 3 ] || return 2
  [ "$failed" -eq 0 ]
}

status=0
failed_in data-first || { echo "FAIL: the careful order fails the check"; status=1; }
failed_in data-last
case $? in
  0) echo "FAIL: the rename before its file's bytes passed the check"; status=1 ;;
  2) echo "FAIL: the bad order's states could not be built"; status=1 ;;
esac
exit $status
