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
. tests/vm/card-check.sh
cut_builds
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
  card_before "$pathdir" "$path"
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
