# How the card before a write path is made, and how a card left by a power
# cut is judged, for the console double's power cuts (tests/vm/cuts.sh) and
# its crash states (tests/vm/crash-states.sh). Sourced; card_before reads
# $work/card-folder and $work/picture.bmp and needs vm_fail
# (tests/vm/vm.sh) and description (tests/crash/crash_game.sh); check_card
# reads $pathdir/old, $pathdir/new and $pathdir/snapshot; both run
# $host_driver, check_card $host_card too.

# cut_builds [FILE...]: the programs the cut cards need, from WIZBUILD and
# WIZHOSTBUILD (default build-wiz and build-wiz-host, made by `make
# console`): sets $wiz, $host, the host's card tool and write-path driver
# ($host_card, $host_driver) and the ARM one ($arm_driver). Each of them,
# each FILE (below $host) and the package's card tool in $work's card
# folder must be there, or vm_fail names the first one missing.
cut_builds() {
  wiz=$(realpath -m "${WIZBUILD:-build-wiz}")
  host=$(realpath -m "${WIZHOSTBUILD:-build-wiz-host}")
  host_card=$host/runtime/vyn-card
  host_driver=$host/tests/arm/vyn-crash-driver
  arm_driver=$wiz/tests/arm/vyn-crash-driver
  local f
  for f in "$host_card" "$host_driver" "${@/#/$host/}" "$arm_driver" "$work/card-folder/game/vyn/vyn-card"; do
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

