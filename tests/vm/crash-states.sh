#!/usr/bin/env bash
# Every crash state of each write path, not a sample of moments. The path
# runs once inside the console double with qemu's blklogwrites driver
# between the card and its image, which logs every write and flush the
# card receives. Then, on this machine, vyn-crash-states builds from the
# card before the path and that log every card a power cut could leave:
# every prefix of the writes in the order they were sent, and in each window
# between two flushes the subsets of its writes a card's cache could still
# have reordered (every subset of a window of up to VYN_VM_STATES_ALL writes,
# default 8; for a larger one each write alone, each left out, and
# VYN_VM_STATES_SAMPLE random subsets, default 64, seeded by VYN_VM_SEED).
# Each state is checked as a cut card is (tests/vm/card-check.sh: fsck.fat,
# every file old or new, validate, the next start, the game reopened), and
# VYN_VM_STATES_STARTS of them a path (default 3, seeded) are also started in
# the double: VYN's start-up and the game reopened there, then the host's
# checks once more. So are the first VYN_VM_STATES_FAILED_STARTS (default 3)
# of a path's states that fail, to show what a console would make of them.
#
#   tests/vm/crash-states.sh WORK [PATH...]
#
# Paths: the power cuts' (tests/vm/cuts.sh) and example-game, the first
# start of the example game of docs/record-format.md. VYN_VM_STATES_EVERY=N
# checks every Nth state only (make console-vm-test's sample).
# VYN_VM_STATES_CARDS names the card images (tests/vm/card-images.sh's
# kinds; default: double, the double's own).
set -u
work=${1:?usage: crash-states.sh WORK [PATH...]}
shift
cd "$(dirname "$0")/../.."
. tests/vm/vm.sh
. tests/crash/crash_game.sh
. tests/vm/card-check.sh
cut_builds
all_up_to=${VYN_VM_STATES_ALL:-8}
sample=${VYN_VM_STATES_SAMPLE:-64}
every=${VYN_VM_STATES_EVERY:-1}
starts=${VYN_VM_STATES_STARTS:-3}
failed_starts=${VYN_VM_STATES_FAILED_STARTS:-3}
seed=${VYN_VM_SEED:-1}
cards=(${VYN_VM_STATES_CARDS:-double})
paths=("$@")
[ ${#paths[@]} -gt 0 ] || paths=(save-new save-existing delete-profile delete-game import shutdown-marker
  kit-open kit-define kit-achieve kit-text kit-picture card-create card-create-replace card-achieve example-game)

# The runs carry the ARM write-path driver and the example game, built as
# its page says (the kit's source compiled in), in their initramfs.
tools=$work/state-tools
mkdir -p "$tools"
cp "$work"/tools/* "$tools/"
arm-linux-gnueabi-strip -o "$tools/vyn-crash-driver" "$arm_driver"
awk '/^### A whole example game/ { found = 1 } found && /^```c$/ { code = 1; next }
     code && /^```$/ { exit } code' docs/record-format.md > "$work/starfall.c"
[ -s "$work/starfall.c" ] || vm_fail "no example game in docs/record-format.md"
arm-linux-gnueabi-gcc -static -O2 -std=c89 -Wall -Wextra -Werror -Isdk -o "$tools/starfall" \
  "$work/starfall.c" sdk/vyn_sdk.c || vm_fail "the example game does not build for ARM"
initramfs=$work/initramfs-states.gz
vm_initramfs "$initramfs" "$tools"

cp "$(ls "$work"/demo/vyn_*/*/001 | head -1)" "$work/picture.bmp"

# Picks N of the plan's states, seeded, as "NAME ENTRIES" lines.
pick_states() {
  awk -v n="$1" -v seed="$seed" 'BEGIN { srand(seed) } { line[NR] = $0 }
    END { for (i = NR; i > 1; --i) { j = int(rand() * i) + 1; t = line[i]; line[i] = line[j]; line[j] = t }
          for (i = 1; i <= n && i <= NR; ++i) print line[i] }' "$2"
}

# next_start NAME ENTRIES: builds the crash state and starts it in the
# double (VYN's start-up and the game reopened, tests/vm/guest/next.sh), then
# checks the card once more here; prints why it fails, nothing when it
# passes. The image is kept when it fails.
next_start() {
  local name=$1 entries=$2 image=$pathdir/next-$1.img status why="" out
  "$states_tool" build "$pathdir/before.img" "$pathdir/card.log" "$image" "$entries" ||
    vm_fail "$card $path: cannot build $name"
  vm_append="vyn.path=$path" vm_start "$pathdir/next-$name" next "$image" < /dev/null > /dev/null
  vm_serve 300
  status=$?
  if [ "$status" -ne 0 ]; then
    why="the next start inside ended with status $status: $(grep -a 'crash-check\|@error\|@kernel' "$pathdir/next-$name/console.log" | head -3 | tr -d '\r' | tr '\n' ' ')"
  elif grep -a -q '^@kernel' "$pathdir/next-$name/console.log"; then
    why="the kernel: $(grep -a '^@kernel' "$pathdir/next-$name/console.log" | head -2 | tr -d '\r' | tr '\n' ' ')"
  elif ! fsck_ok "$image" "$pathdir/next-$name.fsck"; then
    why="fsck.fat after the next start: $(grep -v -e '^fsck.fat' -e 'boot sector' -e '^ *[0-9]*:' "$pathdir/next-$name.fsck" | head -3 | tr '\n' ' ')"
  elif ! read_out "$image" "$pathdir/next-read"; then
    why="mtools cannot read the card after the next start"
  elif ! out=$("$host_card" validate "$pathdir/next-read/vyn" 2>&1); then
    why="validate after the next start: $(echo "$out" | grep '^error' | head -3)"
  fi
  [ -n "$why" ] || rm -f "$image"
  rm -rf "$pathdir/next-read"
  echo "$why"
}

total_states=0
total_failed=0
total_starts=0
total_start_failed=0
summary=""
for card in "${cards[@]}"; do
  for path in "${paths[@]}"; do
    begun=$SECONDS
    pathdir=$work/states/$card/$path
    rm -rf "$pathdir"
    mkdir -p "$pathdir"
    # The card before the path, as tests/vm/cuts.sh makes it; the snapshot
    # of its profiles and games rides along for the next starts inside.
    folder=$pathdir/folder
    card_before "$pathdir" "$path"
    cp "$pathdir/snapshot" "$folder/cut/snapshot"
    vm_card "$pathdir/before.img" "$folder" "$card"
    read_out "$pathdir/before.img" "$pathdir/old-read" || vm_fail "$card: mtools cannot read the card made"
    mv "$pathdir/old-read/vyn" "$pathdir/old"

    # The logged run. Inside, the card is synced before "@start": the
    # entries the log holds then are the mount's.
    cp --sparse=always "$pathdir/before.img" "$pathdir/logged.img"
    vm_card_log=$pathdir/card.log vm_append="vyn.path=$path" vm_start "$pathdir/logged" cut "$pathdir/logged.img"
    vm_wait_line '^@start' 120 || { vm_cut; vm_fail "$card $path: the machine did not start the path: $(tail -3 "$pathdir/logged/console.log")"; }
    from=$(od -An -t u8 -j 16 -N 8 "$pathdir/card.log" | tr -d ' ')
    vm_wait_line '^@end' 600 || { vm_cut; vm_fail "$card $path: the path did not end"; }
    vm_serve 60
    status=$?
    # A path may refuse on a card (a full one): what it leaves is checked
    # all the same.
    refused=""
    if [ "$status" -ne 0 ]; then
      end=$(tr -d '\r' < "$pathdir/logged/console.log" | sed -n 's/^@end //p')
      [ -n "$end" ] && [ "$end" != 0 ] ||
        vm_fail "$card $path: the logged run ended with status $status: $(tail -5 "$pathdir/logged/console.log")"
      refused=" (refused, status $end)"
      echo "  $card $path: the path refused: $(tr -d '\r' < "$pathdir/logged/console.log" | grep -a -v '^@' | tail -2 | tr '\n' ' ')"
    fi
    read_out "$pathdir/logged.img" "$pathdir/new-read" || vm_fail "$card $path: mtools cannot read the card after the path"
    mv "$pathdir/new-read/vyn" "$pathdir/new"
    why=$(check_card "$pathdir/logged.img" "$pathdir/logged-read" "$path") ||
      vm_fail "$card $path: the uncut run leaves a bad card: $why"
    "$states_tool" list "$pathdir/card.log" > "$pathdir/entries.txt" || vm_fail "$card $path: the write log does not read"
    writes=$(awk -v from="$from" 'NR > 1 && $1 >= from && $2 !~ /mark/ && $4 > 0' "$pathdir/entries.txt" | wc -l)
    flushes=$(awk -v from="$from" 'NR > 1 && $1 >= from && $2 ~ /flush/' "$pathdir/entries.txt" | wc -l)

    "$states_tool" plan "$pathdir/card.log" --from "$from" --all-up-to "$all_up_to" --sample "$sample" \
      --seed "$seed" > "$pathdir/plan.all" || vm_fail "$card $path: no plan of its crash states"
    awk -v every="$every" -v at=$((seed % every)) 'NR % every == at' "$pathdir/plan.all" > "$pathdir/plan"
    planned=$(wc -l < "$pathdir/plan.all")

    states=0
    failed=0
    while read -r name entries <&3; do
      states=$((states + 1))
      "$states_tool" build "$pathdir/before.img" "$pathdir/card.log" "$pathdir/state.img" "$entries" ||
        vm_fail "$card $path: cannot build $name"
      if ! check_card "$pathdir/state.img" "$pathdir/state-read" "$path" > "$pathdir/why-$name" < /dev/null; then
        failed=$((failed + 1))
        echo "  $card $path: crash state $name leaves a bad card (its entries: $pathdir/plan.all):"
        head -4 "$pathdir/why-$name"
        cp --sparse=always "$pathdir/state.img" "$pathdir/failed-$name.img"
      else
        rm -f "$pathdir/why-$name"
      fi
      rm -rf "$pathdir/state-read"
    done 3< "$pathdir/plan"

    # A few of them started in the double.
    started=0
    start_failed=0
    while read -r name entries <&3; do
      started=$((started + 1))
      why=$(next_start "$name" "$entries") || exit 2
      if [ -n "$why" ]; then
        start_failed=$((start_failed + 1))
        echo "  $card $path: crash state $name started in the double: $why"
      fi
    done 3< <(pick_states "$starts" "$pathdir/plan.all")
    # And the first few that failed, for what a console's next start makes
    # of them (they count as failed already).
    shown=0
    while [ "$shown" -lt "$failed_starts" ] && read -r name entries <&3; do
      [ -f "$pathdir/why-$name" ] || continue
      shown=$((shown + 1))
      why=$(next_start "$name" "$entries") || exit 2
      echo "  $card $path: crash state $name started in the double: ${why:-no word from the kernel, fsck.fat or validate}"
    done 3< "$pathdir/plan"

    rm -f "$pathdir/state.img" "$pathdir/logged.img"
    line=$(printf '%-10s %-19s %4d writes %3d flushes: %5d states, %5d checked, %3d failed; started inside %d, %d failed (%d s)%s' \
      "$card" "$path" "$writes" "$flushes" "$planned" "$states" "$failed" "$started" "$start_failed" $((SECONDS - begun)) "$refused")
    echo "$line"
    summary+="$line"$'\n'
    total_states=$((total_states + states))
    total_failed=$((total_failed + failed))
    total_starts=$((total_starts + started))
    total_start_failed=$((total_start_failed + start_failed))
  done
done
echo "crash states: $total_states checked, $total_failed failed; $total_starts started in the double, $total_start_failed failed (seed $seed)"
[ "$total_failed" -eq 0 ] && [ "$total_start_failed" -eq 0 ]
