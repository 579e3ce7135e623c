#!/usr/bin/env bash
# Power cuts on FAT: every write path of VYN, its game kit and its card tool
# runs inside the console double on a FAT card image, and the whole machine
# is stopped (SIGKILL to qemu) at seeded moments spread over the path's run
# and the kernel's write-back after it. What the guest kernel had not yet
# written is lost, as in a power cut. Then the image is checked:
#   - fsck.fat -n finds nothing worse than the dirty flag (and the free
#     cluster count that comes with it, below);
#   - on a copy read out with mtools, every record file is the old or the
#     new one (the card before the path, and after an uncut run);
#   - vyn-card validate finds no error, and at the next start every profile
#     that was there is listed with its name and every game listed or gone
#     (vyn-crash-driver check), and validate still finds none after it;
#   - the game a kit or card tool path wrote opens again through the kit,
#     which mends a summary the cut left behind its items (vyn-crash-driver
#     reopen).
#
#   tests/vm/cuts.sh WORK [PATH...]
#
# VYN_VM_CUTS cut moments per path (default 30), VYN_VM_SEED the seed
# (default 1): the same seed gives the same moments for the same run time.
# VYN_VM_WINDOW_CUTS more moments per path (default 10) drawn from 40 to
# 200 ms after the path starts: where a player's probe, pressing the
# confirming B by hand, cut the deletions. VYN_VM_CARDS the card images
# (tests/vm/card-images.sh's kinds, default "double"; "all" for every one):
# on the cards with 1 and 0 free clusters only the paths that must work on
# a full card run (the deletions), unless PATH names others.
# Sourced helpers and the built programs come from tests/vm/run.sh's WORK.
set -u
work=${1:?usage: cuts.sh WORK [PATH...]}
shift
cd "$(dirname "$0")/../.."
. tests/vm/vm.sh
. tests/crash/crash_game.sh
wiz=$(realpath -m "${WIZBUILD:-build-wiz}")
host=$(realpath -m "${WIZHOSTBUILD:-build-wiz-host}")
host_card=$host/runtime/vyn-card
host_driver=$host/tests/arm/vyn-crash-driver
arm_driver=$wiz/tests/arm/vyn-crash-driver
for f in "$host_card" "$host_driver" "$arm_driver" "$work/card-folder/game/vyn/vyn-card"; do
  [ -x "$f" ] || vm_fail "$f is missing: run 'make console' first"
done
cuts=${VYN_VM_CUTS:-30}
window_cuts=${VYN_VM_WINDOW_CUTS:-10}
seed=${VYN_VM_SEED:-1}
cards=${VYN_VM_CARDS:-double}
[ "$cards" = all ] && cards=$(bash tests/vm/card-images.sh --kinds)
named_paths=("$@")
all_paths=(save-new save-existing delete-profile delete-game import shutdown-marker
  kit-open kit-define kit-achieve kit-text kit-picture card-create card-create-replace card-achieve)
# A full card refuses every path that needs room, openly: those are the
# host tests' (tests/test_hostile_cards.cpp); here the deletions, which must
# make room.
full_card_paths=(delete-profile delete-game)

# The cut runs carry the ARM write-path driver in their initramfs.
mkdir -p "$work/cut-tools"
cp "$work"/tools/* "$work/cut-tools/"
arm-linux-gnueabi-strip -o "$work/cut-tools/vyn-crash-driver" "$arm_driver"
initramfs=$work/initramfs-cuts.gz
vm_initramfs "$initramfs" "$work/cut-tools"

cp "$(ls "$work"/demo/vyn_*/*/001 | head -1)" "$work/picture.bmp"

# Reads the card's vyn/ folder out of IMAGE into FOLDER with mtools.
read_out() {
  rm -rf "$2"
  mkdir -p "$2"
  MTOOLS_SKIP_CHECK=1 mcopy -s -m -n -i "$1" ::vyn "$2/" 2> "$2.err"
}

# fsck.fat -n: nothing worse than the dirty flag (a card not unmounted).
# With it comes the free cluster count of the FSInfo sector: the kernel
# writes that count only when the card is unmounted or synced whole, and
# FAT defines it as a hint that a reader recounts after an unclean
# shutdown (Linux does); no order of writes can keep it exact across a cut.
# So is a second copy of the table not yet written like the first (FAT32
# keeps two and the kernel writes the copy after the first, which alone it
# reads), and so are clusters nobody uses, which fsck gives back: between any two writes
# a change of FAT needs (the entry and the allocation table) a cut leaves
# either those or an entry at free clusters, and VYN's order makes it those.
# Anything else is a finding: an entry at a free cluster, clusters shared,
# a folder's first entries missing.
fsck_ok() {
  fsck.fat -n "$1" > "$2" 2>&1 && return 0
  grep -q 'Dirty bit is set' "$2" || return 1
  # The boot sector's byte 65 is the dirty flag, which its backup lacks.
  grep -v -e '^fsck.fat' -e '^There are differences between boot sector' -e 'Dirty bit is set' \
    -e 'Automatically removing dirty bit' -e 'Leaving filesystem unchanged' -e '^ *65:01/00$' -e 'mostly harmless' \
    -e '^  Differences' -e 'Not automatically fixing this' -e '^$' -e 'files, .* clusters$' \
    -e '^Free cluster summary wrong ([0-9]* vs. really [0-9]*)$' -e '^  Auto-correcting.$' \
    -e '^Reclaimed [0-9]* unused clusters\? ([0-9]* bytes)\( in [0-9]* chains\?\)\?\.$' \
    -e '^FATs differ but appear to be intact\.' -e '^ *Using first FAT\.$' \
    "$2" | grep -q . && return 1
  return 0
}

# records_old_or_new SIZE CUT OLD NEW: CUT is whole records of SIZE bytes,
# no more than OLD or NEW has, each the one at its place in OLD or in NEW.
records_old_or_new() {
  python3 - "$@" <<'PY'
import sys
size = int(sys.argv[1])
def load(p):
    try:
        return open(p, 'rb').read()
    except OSError:
        return b''
cut, old, new = (load(p) for p in sys.argv[2:5])
if len(cut) % size or len(cut) > max(len(old), len(new)):
    sys.exit(1)
for at in range(0, len(cut), size):
    r = cut[at:at + size]
    if r != old[at:at + size] and r != new[at:at + size]:
        sys.exit(1)
PY
}

# Every file in CUT that is also in OLD or NEW is the one or the other, byte
# for byte; a file in both OLD and NEW may not be missing. Temporaries
# (".new", the removal folder) are VYN's own business at the next start.
old_or_new() {
  local cut=$1 old=$2 new=$3 bad=0 f
  while IFS= read -r f; do
    case $f in *.new|*/vyn.removing/*|vyn.removing/*) continue ;; esac
    # A game the path builds (the card tool's create: one kit call after
    # another) has whole states between old and new; validate and the
    # next start judge those.
    case $f in vyn_*/*/*) [ -d "$old/${f%/*}" ] || continue ;; esac
    if [ -f "$old/$f" ] && cmp -s "$cut/$f" "$old/$f"; then continue; fi
    if [ -f "$new/$f" ] && cmp -s "$cut/$f" "$new/$f"; then continue; fi
    [ -f "$old/$f" ] || [ -f "$new/$f" ] || continue
    # A path of several kit calls (the card tool's achieve: one item, then
    # the next) passes whole states between old and new: in the item and
    # text files each record is the old or the new one. The kit writes a
    # game's items and then its summary, so a cut between leaves the
    # summary one call behind (as it leaves the old summary beside new
    # items in a single call): validate judges its form, and the kit must
    # mend it when the game opens again (check_card).
    case $f in
      */vyn.dat) records_old_or_new 16 "$cut/$f" "$old/$f" "$new/$f" && continue ;;
      */vyn.desc.*) records_old_or_new 128 "$cut/$f" "$old/$f" "$new/$f" && continue ;;
      */vyn.summary) continue ;;
    esac
    echo "    $f is neither the old nor the new one"
    bad=1
  done < <(cd "$cut" && find . -type f | sed 's|^\./||')
  while IFS= read -r f; do
    [ -f "$new/$f" ] && [ ! -f "$cut/$f" ] && { echo "    $f is lost"; bad=1; }
  done < <(cd "$old" && find . -type f | sed 's|^\./||')
  return $bad
}

# check_card IMAGE FOLDER PATH: prints why not and returns 1 when it fails.
check_card() {
  local image=$1 out=$2 path=$3 why
  if ! fsck_ok "$image" "$out.fsck"; then
    echo "    fsck.fat: $(grep -v -e '^fsck.fat' -e 'boot sector' -e 'mostly harmless' -e '^ *[0-9]*:' -e 'Not automatically' "$out.fsck" | head -4 | tr '\n' ' ')"
    return 1
  fi
  if ! read_out "$image" "$out"; then
    echo "    mtools cannot read the card: $(head -2 "$out.err")"
    return 1
  fi
  old_or_new "$out/vyn" "$pathdir/old" "$pathdir/new" || return 1
  if ! why=$("$host_card" validate "$out/vyn" 2>&1); then
    echo "    as left: $(echo "$why" | grep '^error' | head -3)"
    return 1
  fi
  if ! why=$("$host_driver" check "$out/vyn" "$path" "$pathdir/snapshot" 2>&1); then
    echo "    at the next start: $(echo "$why" | head -3)"
    return 1
  fi
  if ! why=$("$host_card" validate "$out/vyn" 2>&1); then
    echo "    after the next start: $(echo "$why" | grep '^error' | head -3)"
    return 1
  fi
  # The game opens again through the kit, which mends its summary and
  # touches no other game (for the kit's and the card tool's paths).
  if ! why=$("$host_driver" reopen "$out/vyn" "$path" 2>&1); then
    echo "    when the game opens again: $(echo "$why" | head -3)"
    return 1
  fi
}

# Seconds, with 3 decimals, from the host's clock.
now() { date +%s.%N | cut -c1-14; }

RANDOM=$seed
total_tried=0
total_failed=0
summary=""
for card in $cards; do
paths=("${named_paths[@]}")
if [ ${#paths[@]} -eq 0 ]; then
  case $card in
    free0|free1) paths=("${full_card_paths[@]}") ;;
    *) paths=("${all_paths[@]}") ;;
  esac
fi
for path in "${paths[@]}"; do
  pathdir=$work/cuts/$card/$path
  mkdir -p "$pathdir"
  # The card before the path: the package, the demo card as the path wants it.
  folder=$pathdir/folder
  cp -a "$work/card-folder" "$folder"
  "$host_driver" prepare "$folder/vyn" "$path" > "$pathdir/prepare.txt" 2>&1 ||
    vm_fail "vyn-crash-driver cannot prepare $path: $(head -2 "$pathdir/prepare.txt")"
  "$host_driver" snapshot "$folder/vyn" > "$pathdir/snapshot"
  mkdir -p "$folder/cut"
  description newgame > "$folder/cut/new.json"
  description mazerun > "$folder/cut/replace.json"
  cp "$work/picture.bmp" "$folder/cut/"
  cp -a "$folder/vyn" "$pathdir/old"
  vm_card "$pathdir/before.img" "$folder" "$card"
  # fsck.fat and mcopy see the card as made: the reference for "old".
  read_out "$pathdir/before.img" "$pathdir/old-read" && rm -rf "$pathdir/old" && mv "$pathdir/old-read/vyn" "$pathdir/old"

  # The uncut run: the new card, and how long the path takes.
  cp --sparse=always "$pathdir/before.img" "$pathdir/uncut.img"
  vm_append="vyn.path=$path" vm_start "$pathdir/uncut" cut "$pathdir/uncut.img"
  vm_wait_line '^@start' 120 || { show=$(tail -5 "$pathdir/uncut/console.log"); vm_cut; vm_fail "$path: the machine did not start the path: $show"; }
  t0=$(now)
  vm_wait_line '^@end' 600 || { vm_cut; vm_fail "$path: the path did not end uncut"; }
  t1=$(now)
  vm_serve 60
  status=$?
  [ "$status" -eq 0 ] || vm_fail "$path: the uncut run ended with status $status: $(tail -5 "$pathdir/uncut/console.log")"
  read_out "$pathdir/uncut.img" "$pathdir/new-read" || vm_fail "$path: mtools cannot read the uncut card"
  mv "$pathdir/new-read/vyn" "$pathdir/new"
  why=$(check_card "$pathdir/uncut.img" "$pathdir/uncut-read" "$path") ||
    vm_fail "$path: the uncut run leaves a bad card: $why"
  # The span cut over: the path's run and 1.5 s of the kernel's write-back
  # after it (the card's dirty data is written after 1 s inside).
  span_ms=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%d", (b - a) * 1000 + 1500 }')

  tried=0
  failed=0
  for k in $(seq 1 $((cuts + window_cuts))); do
    if [ "$k" -le "$cuts" ]; then
      # One moment in each of $cuts equal slices of the span.
      at_ms=$(( (k - 1) * span_ms / cuts + RANDOM % (span_ms / cuts + 1) ))
    else
      # The probe's window: 40 to 200 ms after the confirming B.
      at_ms=$(( 40 + RANDOM % 161 ))
    fi
    image=$pathdir/cut-$k.img
    cp --sparse=always "$pathdir/before.img" "$image"
    vm_append="vyn.path=$path" vm_start "$pathdir/run-$k" cut "$image"
    if ! vm_wait_line '^@start' 120; then
      vm_cut
      echo "  $path: cut $k: the machine did not start the path"
      failed=$((failed + 1))
      continue
    fi
    sleep "$(awk -v ms="$at_ms" 'BEGIN { printf "%.3f", ms / 1000 }')"
    vm_cut
    tried=$((tried + 1))
    where="before the end"
    grep -q '^@end' "$pathdir/run-$k/console.log" && where="after the end"
    if ! check_card "$image" "$pathdir/read-$k" "$path" > "$pathdir/why-$k"; then
      failed=$((failed + 1))
      echo "  $card $path: cut $k at ${at_ms} ms ($where) leaves a bad card:"
      cat "$pathdir/why-$k"
      cp "$image" "$pathdir/failed-$k.img"
    fi
    rm -f "$image"
    rm -rf "$pathdir/read-$k"
  done
  line=$(printf '%-10s %-18s run %5d ms, %3d cuts over %5d ms, %3d failed' "$card" "$path" "$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%d", (b - a) * 1000 }')" "$tried" "$span_ms" "$failed")
  echo "$line"
  summary+="$line"$'\n'
  total_tried=$((total_tried + tried))
  total_failed=$((total_failed + failed))
done
done
echo "power cuts: $total_tried tried, $total_failed failed (seed $seed)"
[ "$total_failed" -eq 0 ]
