#!/usr/bin/env bash
# The crash-state check: every write path of VYN, its game kit and its card
# tool is run once under strace to record its file-changing system calls;
# then, for every k, the run is repeated on a fresh card and killed just
# before call k, and the card left behind is checked:
#   - vyn-card validate finds no error in it;
#   - at the next start every profile that was there is listed with its own
#     name, every game that was there is listed (so it can be deleted) or
#     gone, and every profile's totals are its games' sums once a recount
#     that a marker asks for has run (vyn-crash-driver check);
#   - vyn-card validate still finds no error after that start;
#   - that start changed no byte of any game's files (they are the games'),
#     except where it puts in place a replacement the card tool had staged;
#   - for the kit's and the card tool's paths, the game then opens again
#     through the kit, which mends its own summary a cut left behind its
#     items and touches no other game (vyn-crash-driver reopen);
#   - after create --replace the game is the old one or the new one, whole.
# kit-first-start is the first start of the example game of
# docs/record-format.md, built from the document: at every cut, and with the
# card full from several of its writes on, the program shows the game not at
# all or with all its items, never with more points than the run gives; and
# the game's next start ends with its whole description.
#
#   crash_check.sh BUILD_DIR [--every N] [PATH...]
#
# --every N tries every N-th cut point of each path (and its last) instead
# of all of them. PATH names limit the run to those write paths. Exit status
# 1 when any cut point fails.
set -u

build=${1:?usage: crash_check.sh BUILD_DIR [--every N] [PATH...]}
shift
every=1
if [ "${1:-}" = "--every" ]; then
  every=${2:?--every needs a number}
  shift 2
fi

driver="$build/tests/crash/vyn-crash-driver"
card_tool="$build/runtime/vyn-card"
for program in "$driver" "$card_tool"; do
  [ -x "$program" ] || { echo "crash-check: $program is missing: build the tests first" >&2; exit 2; }
done
command -v strace >/dev/null || { echo "crash-check: strace is missing: run scripts/setup.sh as root" >&2; exit 2; }

all_paths=(import save-new save-existing shutdown-marker delete-profile delete-game
  kit-open kit-title kit-define kit-redefine kit-achieve kit-unachieve kit-favourite kit-add-favourite
  kit-text kit-default-text kit-language kit-picture kit-picture-data kit-icon kit-icon-data
  kit-first-start card-create card-create-replace card-achieve)
paths=("$@")
[ ${#paths[@]} -gt 0 ] || paths=("${all_paths[@]}")

# Leak checking stops the world with ptrace, which strace already holds.
export ASAN_OPTIONS=detect_leaks=0
work=$(mktemp -d /tmp/vyn-crash.XXXXXX)
trap 'rm -rf "$work"' EXIT
card="$work/card"
template="$work/template"
changing='open,openat,creat,write,writev,pwrite64,rename,renameat,renameat2,unlink,unlinkat,mkdir,mkdirat,rmdir,link,linkat,symlink,symlinkat,truncate,ftruncate,chmod,fchmod,fchmodat'

"$card_tool" demo "$work/demo" >/dev/null || { echo "crash-check: cannot write the demo card" >&2; exit 2; }
cp "$work/demo/vyn_alex/mazerun/001" "$work/picture.bmp"
. "$(dirname "$0")/crash_game.sh"
description newgame >"$work/new.json"
description mazerun >"$work/replace.json"
# The document's example game, as a developer builds it.
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
sed -n '/^```c$/,/^```$/p' "$source_dir/docs/record-format.md" | sed '1d;$d' >"$work/starfall.c"
cc -O2 -I "$source_dir/sdk" -o "$work/starfall" "$work/starfall.c" "$source_dir/sdk/vyn_sdk.c" ||
  { echo "crash-check: the document's example game does not build" >&2; exit 2; }
# What the example's first start gives: 2 items worth 50, item 1 (10 points)
# achieved.
first_start_shown="starfall 2 50 10"

command_of() {
  case "$1" in
    card-create) echo "$card_tool create --root $card --profile vyn_alex $work/new.json" ;;
    card-create-replace) echo "$card_tool create --replace --root $card --profile vyn_alex $work/replace.json" ;;
    card-achieve) echo "$card_tool achieve --root $card --profile vyn_alex mazerun 4 6" ;;
    kit-first-start) echo "$work/starfall $card" ;;
    *) echo "$driver run $card $1" ;;
  esac
}

fresh_card() {
  rm -rf "$card"
  cp -a "$template" "$card"
}

# Every file in a game folder (a profile folder's sub-folders), with a
# digest of its bytes; a folder a deletion marked (vyn.removing) is VYN's to
# finish removing, not a game's any more.
game_files() {
  local marked
  marked=$(cd "$card" && find . -path './vyn_*' -name vyn.removing -type f | sed 's|vyn\.removing$||')
  (cd "$card" && find . -mindepth 3 -path './vyn_*' -type f -print0 | sort -z | xargs -0 -r md5sum) |
    awk -v marked="$marked" 'BEGIN { n = split(marked, m, "\n") }
      { for (i = 1; i <= n; i++) if (index($2, m[i]) == 1) next; print }'
}

# The example game's files, as the next start leaves them: every byte but
# the play count in the summary (one or two plays, by where the cut came).
starfall_digest() {
  (cd "$card/vyn_alex/starfall" 2>/dev/null || exit 0
   for f in $(ls -A | sort); do
     if [ "$f" = vyn.summary ]; then echo "$(head -c 16 "$f" | md5sum | cut -c1-32)  $f"; else md5sum "$f"; fi
   done)
}

# Checks the card a run left; prints why not and returns 1 when it fails.
check_card() {
  local path=$1 out
  if [ "$path" = kit-first-start ] && ! out=$("$driver" shown "$card" $first_start_shown 2>&1); then
    echo "    as the program shows it: $(echo "$out" | head -3)"
    return 1
  fi
  if ! out=$("$card_tool" validate "$card" 2>&1); then
    echo "    as left: $(echo "$out" | grep '^error' | head -3)"
    return 1
  fi
  game_files >"$work/games-before"
  if ! out=$("$driver" check "$card" "$path" "$work/snapshot" 2>&1); then
    echo "    at the next start: $(echo "$out" | head -3)"
    return 1
  fi
  if [ "$path" != card-create-replace ] && ! game_files | cmp -s - "$work/games-before"; then
    echo "    the next start changed a game's files: $(game_files | diff "$work/games-before" - | head -3)"
    return 1
  fi
  if ! out=$("$card_tool" validate "$card" 2>&1); then
    echo "    after the next start: $(echo "$out" | grep '^error' | head -3)"
    return 1
  fi
  if ! out=$("$driver" reopen "$card" "$path" 2>&1); then
    echo "    when the game opens again: $(echo "$out" | head -3)"
    return 1
  fi
  if [ "$path" = kit-first-start ]; then
    "$work/starfall" "$card" >/dev/null 2>"$work/again.err"
    if [ "$(starfall_digest)" != "$(cat "$work/described.digest")" ]; then
      echo "    the game's next start leaves another description: $(head -2 "$work/again.err")"
      starfall_digest | diff "$work/described.digest" - | head -4 | sed 's/^/      /'
      return 1
    fi
  fi
  if [ "$path" = card-create-replace ] && [ -s "$work/replaced.digest" ]; then
    out=$(cd "$card/vyn_alex/mazerun" 2>/dev/null && find . -type f -print0 | sort -z | xargs -0 -r md5sum)
    if [ "$out" != "$(cat "$work/replaced.digest")" ] && [ "$out" != "$(cat "$work/original.digest")" ]; then
      echo "    vyn_alex/mazerun is neither the old game nor the new one: $(ls "$card/vyn_alex/mazerun" 2>&1 | head -5 | tr '\n' ' ')"
      return 1
    fi
  fi
  return 0
}

total_tried=0
total_failed=0
summary=""
for path in "${paths[@]}"; do
  rm -rf "$template"
  cp -a "$work/demo" "$template"
  "$driver" prepare "$template" "$path" || exit 2
  # A first start is one on a card without the game (its totals recounted).
  if [ "$path" = kit-first-start ]; then
    rm -rf "$template/vyn_alex/starfall"
    : >"$template/vyn_alex/update"
    "$driver" run "$template" import || exit 2
  fi
  "$driver" snapshot "$template" >"$work/snapshot" || exit 2
  cmd=$(command_of "$path")

  rm -f "$work/replaced.digest"
  (cd "$template/vyn_alex/mazerun" && find . -type f -print0 | sort -z | xargs -0 -r md5sum) >"$work/original.digest"

  # The whole run, recorded.
  fresh_card
  if ! strace -o "$work/trace" -qq -y -e trace="$changing" $cmd >/dev/null 2>"$work/run.err"; then
    echo "crash-check: $path does not run through: $(head -3 "$work/run.err")" >&2
    exit 2
  fi
  # The example game's whole description, after a second start.
  if [ "$path" = kit-first-start ]; then
    rm -rf "$work/described"
    cp -a "$card" "$work/described"
    "$work/starfall" "$work/described" >/dev/null 2>&1
    (card="$work/described"; starfall_digest) >"$work/described.digest"
  fi
  # What the uncut run made of the game, once a start has looked at it.
  if [ "$path" = card-create-replace ]; then
    "$driver" check "$card" "$path" "$work/snapshot" >/dev/null 2>&1
    (cd "$card/vyn_alex/mazerun" && find . -type f -print0 | sort -z | xargs -0 -r md5sum) >"$work/replaced.digest"
  fi
  if ! check_card "$path" >"$work/why"; then
    echo "crash-check: $path leaves a bad card even uncut:" >&2
    cat "$work/why" >&2
    exit 1
  fi
  # The file-changing calls on the card: "name occurrence" per line, where
  # occurrence counts every call of that name so far (strace's own count
  # for inject's "when").
  awk -v root="$card" '
    /^[a-z0-9_]+\(/ {
      name = substr($0, 1, index($0, "(") - 1)
      seen[name]++
      if (index($0, root) == 0) next
      if (name == "open" || name == "openat" || name == "creat") {
        if (name != "creat" && $0 !~ /O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/) next
      } else if (name ~ /^(write|writev|pwrite64|ftruncate|fchmod)$/) {
        if (index(substr($0, 1, index($0, ",")), root) == 0) next
      }
      print name, seen[name]
    }' "$work/trace" >"$work/cuts"
  count=$(wc -l <"$work/cuts")

  tried=0
  failed=0
  k=0
  while read -r name occurrence; do
    k=$((k + 1))
    if [ "$every" -gt 1 ] && [ $((k % every)) -ne 1 ] && [ "$k" -ne "$count" ]; then
      continue
    fi
    tried=$((tried + 1))
    fresh_card
    # (in a command substitution, so the shell does not announce the kill)
    { status=$(strace -o /dev/null -qq -e trace="$name" -e inject="$name:signal=KILL:when=$occurrence" \
        $cmd >/dev/null 2>&1; echo $?); } 2>/dev/null
    if [ "$status" -ne 137 ]; then
      failed=$((failed + 1))
      echo "  $path: cut $k of $count (before $name #$occurrence) was not reached (status $status)"
      continue
    fi
    if ! check_card "$path" >"$work/why"; then
      failed=$((failed + 1))
      echo "  $path: cut $k of $count (before $name #$occurrence) leaves a bad card:"
      cat "$work/why"
    fi
  done <"$work/cuts"
  # A full card: every write from the k-th on fails, at a few k.
  if [ "$path" = kit-first-start ]; then
    writes=$(awk '$1 == "write" { print $2 }' "$work/cuts")
    nwrites=$(echo "$writes" | wc -l)
    for at in 1 $((nwrites / 3)) $((2 * nwrites / 3)) "$nwrites"; do
      [ "$at" -ge 1 ] || continue
      occurrence=$(echo "$writes" | sed -n "${at}p")
      tried=$((tried + 1))
      fresh_card
      strace -o /dev/null -qq -e trace=write -e inject="write:error=ENOSPC:when=$occurrence+" $cmd >/dev/null 2>&1
      if ! check_card "$path" >"$work/why"; then
        failed=$((failed + 1))
        echo "  $path: the card full from write #$occurrence on leaves a bad card:"
        cat "$work/why"
      fi
    done
  fi
  line=$(printf '%-22s %4d cut points, %4d tried, %3d failed' "$path" "$count" "$tried" "$failed")
  echo "$line"
  summary+="$line"$'\n'
  total_tried=$((total_tried + tried))
  total_failed=$((total_failed + failed))
done

echo "crash-check: $total_tried cut points tried, $total_failed failed"
[ "$total_failed" -eq 0 ]
