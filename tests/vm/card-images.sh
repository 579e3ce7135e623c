#!/usr/bin/env bash
# Card images as players' cards come: made with mkfs.fat and filled with
# mtools, never mounted, so any user can make them. Each holds FOLDER's
# contents at its root (the package's game/ and the players' vyn/), file
# times kept (the ranking orders by them).
#
#   tests/vm/card-images.sh KIND IMAGE FOLDER
#   tests/vm/card-images.sh --kinds          the kinds, one a line
#
# Kinds:
#   double       FAT32, 512 MB, 4 KB clusters: the console double's own card
#   fat32-32k    FAT32, 4 GB, 32 KB clusters, as Windows formats such a card
#   fat16        FAT16 on a 64 MB card (2 KB clusters), as cards of the
#                console's time came
#   free1        the double's layout on a 280 MB card filled up to 1 free
#                cluster (a filler file at the root, written after FOLDER)
#   free0        the same, 0 free clusters
#   fragmented   the double's card used for years: 3,000 one-cluster files
#                written, every other one removed, then FOLDER, then every
#                other one of the rest removed, and the free-cluster hint
#                (FSInfo's next free cluster) set low, so that Linux puts
#                new clusters into the holes in front of VYN's folders
#
# Images are sparse where the kind allows (cp --sparse=always keeps them so).
# Exit status 2 with a message when a tool fails or the result is not what
# the kind promises.
set -u

kinds="double fat32-32k fat16 free1 free0 fragmented"

card_fail() { echo "card-images: $*" >&2; exit 2; }

if [ "${1:-}" = --kinds ]; then
  printf '%s\n' $kinds
  exit 0
fi
[ $# -eq 3 ] || card_fail "usage: card-images.sh KIND IMAGE FOLDER (or --kinds)"
kind=$1 image=$(realpath -m "$2") folder=$3
[ -d "$folder" ] || card_fail "$folder is not a folder"
for tool in mkfs.fat mcopy mdel mdir python3; do
  command -v $tool > /dev/null || card_fail "$tool is missing: run 'make console-setup' as root"
done
export MTOOLS_SKIP_CHECK=1

# format FAT_BITS SECTORS_PER_CLUSTER SIZE_KB
format() {
  rm -f "$image"
  mkfs.fat -F "$1" -s "$2" -n VYNCARD -C "$image" "$3" > /dev/null 2>&1 || card_fail "mkfs.fat failed on $image"
}

fill() {
  # Hidden entries (none in the package) are left out with the glob.
  (cd "$folder" && mcopy -s -m -i "$image" ./* ::/) || card_fail "mcopy could not fill $image"
}

free_bytes() { mdir -i "$image" :: | sed -n 's/^ *\([0-9 ]*\) bytes free.*/\1/p' | tr -d ' '; }
cluster_bytes() { minfo -i "$image" :: | awk '/^cluster size:/ { c = $3 } /^sector size:/ { s = $3 } END { print c * s }'; }

# fill_up N: a filler file at the root leaves exactly N free clusters.
fill_up() {
  local want=$1 cluster free size
  cluster=$(cluster_bytes)
  free=$(free_bytes)
  [ -n "$free" ] && [ "$cluster" -gt 0 ] || card_fail "cannot read the free room of $image"
  size=$((free - want * cluster))
  [ "$size" -gt 0 ] || card_fail "$image has less than $want free clusters before filling"
  head -c "$size" /dev/zero > "$image.filler"
  mcopy -i "$image" "$image.filler" ::/FILLER.BIN || { rm -f "$image.filler"; card_fail "mcopy could not write the filler"; }
  rm -f "$image.filler"
  free=$(free_bytes)
  [ "$free" -eq $((want * cluster)) ] || card_fail "$image has $free bytes free, not $want clusters of $cluster"
}

# holes COUNT: COUNT one-cluster files in ::/HOLES, as a card's old saves.
holes() {
  local dir
  dir=$(mktemp -d)
  mkdir "$dir/HOLES"
  python3 - "$dir/HOLES" "$1" <<'PY'
import os, sys
for n in range(int(sys.argv[2])):
    with open(os.path.join(sys.argv[1], 'H%05d.SAV' % n), 'wb') as f:
        f.write(b'old save %d\n' % n)
PY
  mcopy -s -i "$image" "$dir/HOLES" ::/ || { rm -rf "$dir"; card_fail "mcopy could not write the hole files"; }
  rm -rf "$dir"
}

# remove_holes STEP REST COUNT: removes ::/HOLES/H<n>.SAV for n % STEP == REST.
remove_holes() {
  local names
  names=$(awk -v s="$1" -v r="$2" -v c="$3" 'BEGIN { for (n = 0; n < c; n++) if (n % s == r) printf "::/HOLES/H%05d.SAV\n", n }')
  # In batches: one mdel per name would take minutes.
  echo "$names" | xargs -n 500 mdel -i "$image" || card_fail "mdel could not remove the hole files"
}

# low_hint: FSInfo's next free cluster (offset 492 of the sector the boot
# sector names at offset 48) set to 2, where a fresh card has it: the kernel
# looks for free clusters from there.
low_hint() {
  python3 - "$image" <<'PY' || card_fail "cannot set the free-cluster hint of $image"
import struct, sys
with open(sys.argv[1], 'r+b') as f:
    boot = f.read(512)
    sector = struct.unpack_from('<H', boot, 48)[0]
    f.seek(sector * 512)
    info = bytearray(f.read(512))
    if info[0:4] != b'RRaA' or info[484:488] != b'rrAa':
        sys.exit('no FSInfo sector')
    struct.pack_into('<I', info, 492, 2)
    f.seek(sector * 512)
    f.write(info)
PY
}

case $kind in
  double) format 32 8 $((512 * 1024)); fill ;;
  fat32-32k) format 32 64 $((4 * 1024 * 1024)); fill ;;
  fat16) format 16 4 $((64 * 1024)); fill ;;
  free1) format 32 8 $((280 * 1024)); fill; fill_up 1 ;;
  free0) format 32 8 $((280 * 1024)); fill; fill_up 0 ;;
  fragmented)
    format 32 8 $((512 * 1024))
    holes 3000
    remove_holes 2 0 3000
    fill
    remove_holes 4 1 3000
    low_hint ;;
  *) card_fail "unknown kind '$kind' ($kinds)" ;;
esac
