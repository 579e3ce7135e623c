#!/usr/bin/env bash
# The console double's checks: the package on a real ARM926 kernel in
# qemu-system-arm -M versatilepb, the card as a FAT image, real power cuts.
#
#   tests/vm/run.sh [CHECK...]        (default: all of them, in this order)
#
#   boot      the machine boots, finds its devices and the card (its boot
#             time is printed)
#   walk      the menu stand-in starts VYN's launcher from the FAT card; the
#             walk through every screen with the host build's presses, each
#             picture of the board's display equal to the host build's;
#             a touch; the "next" sound on the board's sound output; VYN's
#             peak memory on the demo card; leaving writes the marker and
#             starts the menu, in portrait
#   seccomp   the same walk under the launcher that answers ENOSYS to every
#             system call newer than the console's Linux 2.6.24; its log
#             must show VYN's calls so answered (at least those the system
#             call audit finds), each one with a fallback in
#             tests/arm/syscalls.table; they are printed with counts
#   kill      VYN killed: the menu comes back
#   display   VYN's picture on the double's model of the console's display
#             driver (geometry fixed at 240 x 320, any command answered 0,
#             the scan-out following {5,0} and {6,0}): the default and the
#             portrait way upright, landscape upright, portrait turned the
#             other way upside down, and VYN made to choose wrongly (a
#             turned picture on a landscape scan-out) not upright
#   probe     vyn-probe driven by buttons: each of its display choices,
#             confirmed, is what it writes; none confirmed writes nothing
#             about the display
#   memory    VYN's peak memory on a card of 100 players with 50 games each
#   cuts      power cuts on FAT in every write path (tests/vm/cuts.sh), or
#             in those VYN_VM_CUT_PATHS names (e.g. "delete-game kit-open")
#   states    the crash states of every write path, from qemu's log of the
#             card's writes (tests/vm/crash-states.sh): every 25th state
#             and one started in the double per path unless
#             VYN_VM_STATES_EVERY and VYN_VM_STATES_STARTS say otherwise
#             (make console-crash-states checks them all); the paths
#             VYN_VM_STATES_PATHS names, or all.
#
# WIZBUILD and WIZHOSTBUILD name the console build's folders (default
# build-wiz and build-wiz-host, made by `make console`), VYN_WIZ_VM the
# double's cached kernel (made by `make console-setup`). Each check prints
# its run time; the exit status is 1 when any check failed.
set -u
cd "$(dirname "$0")/../.."
source=$PWD
wiz=$(realpath -m "${WIZBUILD:-build-wiz}")
host=$(realpath -m "${WIZHOSTBUILD:-build-wiz-host}")
checks=("$@")
[ ${#checks[@]} -gt 0 ] || checks=(boot walk display probe seccomp kill memory cuts states)

work=$(mktemp -d /tmp/vyn-vm.XXXXXX)
keep=${VYN_VM_KEEP:-0}
trap '[ "$keep" = 1 ] && echo "console-vm: kept $work" || rm -rf "$work"' EXIT
. tests/vm/vm.sh
vm_need
zip=$wiz/vyn-wiz.zip
host_card=$host/runtime/vyn-card
host_session=$host/tests/arm/vyn-session
compare=$host/tests/arm/vyn-fbcompare
for f in "$zip" "$host_card" "$host_session" "$compare"; do
  [ -e "$f" ] || vm_fail "$f is missing: run 'make console' first"
done

failed=0
fail() { echo "FAIL: $*"; failed=1; check_failed=1; }

vm_tools "$work/tools"
initramfs=$work/initramfs.gz
vm_initramfs "$initramfs" "$work/tools"
boot_start=$SECONDS

# The card as a player has it: the package unpacked at the root, the demo
# card's players in vyn/.
"$host_card" demo "$work/demo" > /dev/null || vm_fail "the host's vyn-card cannot write the demo card"
mkdir -p "$work/card-folder"
(cd "$work/card-folder" && cmake -E tar xf "$zip") || vm_fail "$zip does not unpack"
cp -a "$work/demo" "$work/card-folder/vyn"

# The host build's walk, the pictures the display must show.
reference_walk() {
  [ -d "$work/host-screens" ] && return
  cp -a "$work/demo" "$work/host-card"
  mkdir -p "$work/host-screens"
  (cd "$host/runtime" && "$host_session" "$work/host-card" "$work/host-screens" 100) > "$work/host-walk.txt" ||
    fail "the host build's walk did not reach every screen"
}

# The console log's lines that matter, for a failed check.
show_log() { grep -a -v '^$' "$1/console.log" | tail -${2:-15} | sed 's/^/    /'; }

# walk_check NAME [APPEND]: one walk; APPEND goes onto the kernel command line.
walk_check() {
  local name=$1 run=$work/$1
  reference_walk
  vm_card "$work/$name.img" "$work/card-folder"
  vm_append=${2:-} vm_start "$run" walk "$work/$name.img" -audiodev "wav,id=sound,path=$run/sound.wav"
  vm_serve 900
  local status=$?
  [ "$status" -eq 0 ] || { fail "$name: the walk inside ended with status $status"; show_log "$run"; }
  if grep -a -q '^@error' "$run/console.log"; then
    fail "$name: $(grep -a '^@error' "$run/console.log" | tr -d '\r' | sed 's/^@error //' | tr '\n' ';')"
  fi
  # Every picture of the display against the host build's screen of the step.
  local compared=0
  for want in "$work"/host-screens/*.bmp; do
    local step got out
    step=$(basename "$want" .bmp)
    got=$run/shots/$step.ppm
    if [ ! -f "$got" ]; then fail "$name: no picture of $step"; continue; fi
    if out=$("$compare" "$got" "$want" "$run/shots/$step.bmp"); then
      compared=$((compared + 1))
    else
      fail "$name: the display at $step is not the host build's screen: $out ($run/shots/$step.bmp)"
    fi
  done
  echo "$name: $compared of $(ls "$work"/host-screens/*.bmp | wc -l) pictures of the display equal the host build's screens"
  # Leaving: the marker on the card, the menu started again from
  # /usr/gp2x, with the display in portrait.
  local marker
  marker=$(MTOOLS_SKIP_CHECK=1 mtype -i "$work/$name.img" ::vyn/activevyn 2>/dev/null)
  [ -n "$marker" ] || fail "$name: leaving wrote no active-profile marker on the card"
  local menu
  menu=$(tr -d '\r' < "$run/console.log" | grep -a '^gp2xmenu started' | sed -n 2p)
  [ "$menu" = "gp2xmenu started in /usr/gp2x, display 240x320 portrait" ] ||
    fail "$name: the menu did not start again from /usr/gp2x in portrait (${menu:-it did not start again})"
  # The "next" sound (played at each step to the next profile) on the
  # board's AC97 output: qemu's wav back-end recorded it.
  local loud
  loud=$(od -An -v -t d2 -j 44 "$run/sound.wav" 2>/dev/null | tr -s ' ' '\n' | awk '$1 > 1000 || $1 < -1000' | wc -l)
  [ "$loud" -gt 100 ] || fail "$name: the board's sound output stayed silent ($loud loud samples in $run/sound.wav)"
  echo "$name: $loud loud samples on the board's sound output"
  tr -d '\r' < "$run/console.log" | sed -n 's/^@memory demo /VmHWM on the demo card (kB): /p'
  within_console_memory "$run" "$name"

  fsck.fat -n "$work/$name.img" > "$run/fsck.txt" 2>&1 || { fail "$name: fsck.fat finds faults on the card"; cat "$run/fsck.txt"; }
}

boot_check() {
  local run=$work/boot
  vm_card "$work/boot.img" "$work/card-folder"
  local start
  start=$(date +%s%N)
  vm_start "$run" boot "$work/boot.img"
  vm_wait_line '^@ready' 120 || { fail "boot: the machine did not come up"; show_log "$run" 30; vm_cut; return; }
  echo "boot: from qemu's start to the check's first line: $(( ($(date +%s%N) - start) / 1000000 )) ms"
  vm_serve 60
  local status=$?
  [ "$status" -eq 0 ] || fail "boot: the check inside ended with status $status"
  tr -d '\r' < "$run/console.log" | grep -v '^@' | sed 's/^/    /'
}

# The calls the seccomp launcher answered ENOSYS, from the walk's
# "@enosys PROGRAM NAME NUMBER COUNT THREADS" lines. VYN runs as vyn.real
# there; each of its calls must have a fallback in the syscall table, and
# those the system call audit finds VYN making (tests/arm/syscall-audit.sh,
# docs/console.md) must be among them. Other programs under the filter (the
# menu VYN execs when it ends) are shown, not judged: they stand in for the
# console's own.
enosys_expected="statx clock_gettime64"
enosys_check() {
  local run=$work/seccomp table=tests/arm/syscalls.table lines
  lines=$(tr -d '\r' < "$run/console.log" | grep -a '^@enosys')
  if grep -q '^@enosys-bad ' <<< "$lines"; then
    fail "seccomp: lines of the launcher's log not of the form 'TID NAME NUMBER PROGRAM': $(grep '^@enosys-bad ' <<< "$lines" | sed 's/^@enosys-bad //' | head -5 | tr '\n' ';')"
  fi
  local vyn
  vyn=$(awk '$1 == "@enosys" && $2 == "vyn.real"' <<< "$lines" | sort -k5,5nr)
  if [ -z "$vyn" ]; then
    fail "seccomp: the launcher's log shows no call of VYN's answered ENOSYS"
  else
    echo "seccomp: VYN's calls answered ENOSYS, with their fallbacks:"
  fi
  local tag program name number count threads fallback
  while read -r tag program name number count threads; do
    [ -n "$name" ] || continue
    fallback=$(awk -v n="$name" '$1 == n && NF >= 3 { $1 = ""; $2 = ""; sub(/^ +/, ""); print; exit }' "$table")
    printf '    %-22s %4s %7s calls from %s thread%s  %s\n' "$name" "$number" "$count" "$threads" \
      "$([ "$threads" = 1 ] || echo s)" "${fallback:-no fallback}"
    [ -n "$fallback" ] || fail "seccomp: VYN called $name ($number), which Linux 2.6.24 lacks, and $table names no fallback for it"
  done <<< "$vyn"
  local want
  for want in $enosys_expected; do
    awk -v n="$want" '$3 == n { found = 1 } END { exit !found }' <<< "$vyn" ||
      fail "seccomp: the launcher's log shows no $want from VYN, which the system call audit finds it calling"
  done
  local others
  others=$(awk '$1 == "@enosys" && $2 != "vyn.real" { printf "%s %s x%s; ", $2, $3, $5 }' <<< "$lines")
  [ -z "$others" ] || echo "seccomp: other programs' calls answered ENOSYS: $others"
}

kill_check() {
  local run=$work/kill
  vm_card "$work/kill.img" "$work/card-folder"
  vm_start "$run" kill "$work/kill.img"
  vm_serve 300
  local status=$?
  [ "$status" -eq 0 ] || { fail "kill: the check inside ended with status $status"; show_log "$run"; }
  tr -d '\r' < "$run/console.log" | grep -a '^gp2xmenu started' | sed -n 2p | grep -q 'display 240x320 portrait$' ||
    fail "kill: the menu did not come back in portrait after VYN was killed"
}

# check_inside CHECK SECONDS: the check CHECK inside the double, on a card
# of its own (the package and the demo card) in $work/CHECK.img, its run in
# $work/CHECK; SECONDS at the most. A status other than 0 fails it, with the
# console log's last lines, and so does each "@error" line of the check.
check_inside() {
  local check=$1 run=$work/$1
  vm_card "$work/$check.img" "$work/card-folder"
  vm_start "$run" "$check" "$work/$check.img"
  vm_serve "$2"
  local status=$?
  [ "$status" -eq 0 ] || { fail "$check: the check inside ended with status $status"; show_log "$run" 30; }
  if grep -a -q '^@error' "$run/console.log"; then
    fail "$check: $(grep -a '^@error' "$run/console.log" | tr -d '\r' | sed 's/^@error //' | tr '\n' ';')"
  fi
}

# The picture of the display at VYN's first screen under each way of
# showing it, against the host build's first screen.
display_check() {
  local run=$work/display
  reference_walk
  check_inside display 900
  local want=$work/host-screens/01-card.bmp shots=$run/shots out
  [ -f "$want" ] || { fail "display: the host build's walk drew no first screen"; return; }
  # Each way, in the order of the runs, and how its picture must stand.
  local n=0 way stand entry
  for entry in default:upright portrait:upright clockwise:upside-down landscape:upright wrong:wrong; do
    n=$((n + 1))
    way=${entry%%:*}
    stand=${entry#*:}
    local got
    got=$shots/$(printf '%02d' $n)-display-$way.ppm
    if [ ! -f "$got" ]; then fail "display: no picture of the display for the $way way"; continue; fi
    case $stand in
      upright)
        if out=$("$compare" "$got" "$want" "${got%.ppm}.bmp"); then
          echo "display: the $way way shows the host build's screen upright"
        else
          fail "display: the $way way does not show the host build's screen: $out (${got%.ppm}.bmp)"
        fi ;;
      upside-down)
        if out=$("$compare" --half-turn "$got" "$want" "${got%.ppm}.bmp"); then
          echo "display: the $way way shows the host build's screen upside down, as the public mapping says"
        else
          fail "display: the $way way does not show the screen upside down: $out (${got%.ppm}.bmp)"
        fi ;;
      wrong)
        # The comparison that passes the right ways must fail this one.
        if out=$("$compare" "$got" "$want" "${got%.ppm}.bmp"); then
          fail "display: VYN made to choose wrongly still shows the host build's screen: the double cannot tell right from wrong"
        else
          echo "display: VYN made to choose wrongly is told apart: $out"
        fi ;;
    esac
  done
  tr -d '\r' < "$run/console.log" | grep -a '^@display' | sed 's/^@/    /'
}

# The probe's display choices as the player confirms them.
probe_check() {
  local run=$work/probe
  check_inside probe 1500
  tr -d '\r' < "$run/console.log" | grep -a '^@probe' | sed 's/^@/    /'
}

memory_check() {
  local run=$work/memory folder=$work/big
  # 100 players with 50 games each, written by the card tool.
  mkdir -p "$folder"
  (cd "$work/card-folder" && cp -a game "$folder/")
  bash tests/vm/big-card.sh "$host_card" "$folder/vyn" 100 50 > "$work/big-card.txt" || fail "memory: cannot write the big card"
  vm_card "$work/memory.img" "$folder"
  vm_start "$run" memory "$work/memory.img"
  vm_serve 1200
  local status=$?
  [ "$status" -eq 0 ] || { fail "memory: the check inside ended with status $status"; show_log "$run"; }
  tr -d '\r' < "$run/console.log" | sed -n 's/^@memory \([a-z]*\) /VmHWM on 100 players x 50 games, \1 (kB): /p'
  within_console_memory "$run" memory
}

# The console leaves Linux about 42 MB of its 64: VYN's peak must stay
# well inside that: the kernel, its card cache and the launcher share it.
# Half of it is the bound, to flag a regression long before a player would.
within_console_memory() {
  local peak
  peak=$(tr -d '\r' < "$1/console.log" | sed -n 's/^@memory [a-z]* //p' | sort -n | tail -1)
  [ -n "$peak" ] || { fail "$2: no VmHWM reported"; return; }
  [ "$peak" -lt $((42 * 1024 / 2)) ] || fail "$2: VYN's peak resident memory $peak kB is over half of the 42 MB the console leaves Linux"
}

for check in "${checks[@]}"; do
  start=$SECONDS
  check_failed=0
  echo "== console double: $check"
  case $check in
    boot) boot_check ;;
    walk) walk_check walk ;;
    seccomp)
      walk_check seccomp "vyn.through=/bin/old-kernel,/etc/newer-syscalls,/tmp/enosys.log"
      enosys_check ;;
    kill) kill_check ;;
    display) display_check ;;
    probe) probe_check ;;
    memory) memory_check ;;
    cuts) bash tests/vm/cuts.sh "$work" ${VYN_VM_CUT_PATHS:-} || { failed=1; check_failed=1; } ;;
    states)
      VYN_VM_STATES_EVERY=${VYN_VM_STATES_EVERY:-25} VYN_VM_STATES_STARTS=${VYN_VM_STATES_STARTS:-1} \
        bash tests/vm/crash-states.sh "$work" ${VYN_VM_STATES_PATHS:-} || { failed=1; check_failed=1; } ;;
    *) vm_fail "unknown check '$check' (boot, walk, display, probe, seccomp, kill, memory, cuts, states)" ;;
  esac
  echo "== $check: $([ "$check_failed" = 0 ] && echo passed || echo FAILED) in $((SECONDS - start)) s"
done
exit $failed
