# How the card before a write path is made, and how a card left by a power
# cut is judged, for the console double's power cuts (tests/vm/cuts.sh) and
# its crash states (tests/vm/crash-states.sh). Sourced; card_before reads
# $work/card-folder and $work/picture.bmp and needs vm_fail
# (tests/vm/vm.sh) and description (tests/crash/crash_game.sh); check_card
# reads $pathdir/old, $pathdir/new and $pathdir/snapshot; both run
# $host_driver, check_card $host_card and $states_tool too.

# cut_builds [FILE...]: the programs the cut cards need, from WIZBUILD and
# WIZHOSTBUILD (default build-wiz and build-wiz-host, made by `make
# console`): sets $wiz, $host, the host's card tool and write-path driver
# ($host_card, $host_driver), the crash states' tool ($states_tool) and the
# ARM driver ($arm_driver). Each of them,
# each FILE (below $host) and the package's card tool in $work's card
# folder must be there, or vm_fail names the first one missing.
cut_builds() {
  wiz=$(realpath -m "${WIZBUILD:-build-wiz}")
  host=$(realpath -m "${WIZHOSTBUILD:-build-wiz-host}")
  host_card=$host/runtime/vyn-card
  host_driver=$host/tests/arm/vyn-crash-driver
  arm_driver=$wiz/tests/arm/vyn-crash-driver
  states_tool=$host/tests/arm/replay/vyn-crash-states
  local f
  for f in "$host_card" "$host_driver" "$states_tool" "${@/#/$host/}" "$arm_driver" "$work/card-folder/game/vyn/vyn-card"; do
    [ -x "$f" ] || vm_fail "$f is missing: run 'make console' first"
  done
}

# card_before PATHDIR PATH: the card before PATH, in PATHDIR/folder: the
# package and the demo card as the path wants it (how: PATHDIR/prepare.txt),
# and the cut/ folder the kit's and the card tool's paths take their
# descriptions and picture from. VYN's snapshot of the card's profiles and
# games, which the next start is checked against, goes to PATHDIR/snapshot.
card_before() {
  local pathdir=$1 path=$2 folder=$1/folder
  cp -a "$work/card-folder" "$folder"
  "$host_driver" prepare "$folder/vyn" "$path" > "$pathdir/prepare.txt" 2>&1 ||
    vm_fail "vyn-crash-driver cannot prepare $path: $(head -2 "$pathdir/prepare.txt")"
  "$host_driver" snapshot "$folder/vyn" > "$pathdir/snapshot"
  mkdir -p "$folder/cut"
  description newgame > "$folder/cut/new.json"
  description mazerun > "$folder/cut/replace.json"
  cp "$work/picture.bmp" "$folder/cut/"
}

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
  # The unmount writes the boot sector's clean flag in one flush with what
  # was still waiting: the FSInfo sector, and the allocation table's sectors
  # that free the clusters of files let go since the last sync (a file
  # replaced or removed is held until its entry is on the card, and its
  # clusters go free with the next sync, here the unmount's). A card that
  # kept the flag and lost those has a clean flag beside a stale free count,
  # clusters nobody uses and a second table not yet like the first: what a
  # cut leaves at worst anywhere else too. Linux recounts without
  # `usefree`, and its 2.6.24 sets no flag at all, so the count is a hint
  # there too.
  if ! grep -q 'Dirty bit is set' "$2"; then
    grep -v -e '^fsck.fat' -e '^Free cluster summary wrong ([0-9]* vs. really [0-9]*)$' \
      -e '^  Auto-correcting.$' -e 'Leaving filesystem unchanged' -e '^$' -e 'files, .* clusters$' \
      -e '^Reclaimed [0-9]* unused clusters\? ([0-9]* bytes)\( in [0-9]* chains\?\)\?\.$' \
      -e '^FATs differ but appear to be intact\.' -e '^ *Using first FAT\.$' \
      "$2" | grep -q . && return 1
    return 0
  fi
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

# old_or_new CUT OLD NEW: every file of the data folder CUT the old or the
# new one (vyn-crash-states compare says which are not).
old_or_new() {
  "$states_tool" compare "$@"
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

