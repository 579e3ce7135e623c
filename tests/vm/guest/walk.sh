# The walk through every screen, as the host build's vyn-session walks it,
# with the same presses, started by the menu through VYN's launcher on the
# card (through $through, the seccomp launcher, when the host asks for it);
# then leaving through VYN's own menu. The host compares the pictures and
# reads the card, and the seccomp launcher's log of the calls it answered
# ENOSYS, summed up here.
. /test/common.sh
through=$(sed -n 's/.*vyn\.through=\([^ ]*\).*/\1/p' /proc/cmdline | tr , ' ')
if [ -n "$through" ]; then
  # Only VYN runs under it: the launcher's shell here is Debian's busybox,
  # whose C library has no fallback where 2.6.24 lacks a call (pipe2); the
  # console's own shell is of its kernel's age.
  cd /mnt/sd/game/vyn && mv vyn vyn.real && printf '#!/bin/sh\nexec %s ./vyn.real "$@"\n' "$through" > vyn && cd / || return 1
fi
start_from_menu ""
frames 5 || return 1
walk =card
for _ in /mnt/sd/vyn/vyn_*/; do walk Right =card-next || return 1; done
walk Menu =card-menu B =card-picture B || return 1
# The touchscreen instead of Right, Down: a touch on the second cell of the
# second row must select it as those presses do.
walk B =browser || return 1
touch_at 72 72 || return 1
walk =browser-item R =browser-next L L =browser-back Menu =browser-menu B =browser-picture B || return 1
walk Y =card-again || return 1
walk X =editor Down Right Down Right Right Down Right Right Down Right Right =editor-changed X =card-edited || return 1
walk Y =new-profile Up Up Up Up Up Up Up Up Up Up Up Up Right =keyboard || return 1
walk Down X Right Right X Down Right X =keyboard-typed || return 1
walk Down Left Left X Up Right Right Right Right Right Right Right Right Right Right X =keyboard-closed || return 1
walk Down Down Right X =card-new || return 1
report_memory demo || return 1
walk Menu Down Down B =farewell || return 1
hold $((1 << $(bit B)))
wait_menu 2 30 || { echo "@error the menu did not come back after leaving"; return 1; }
hold 0
menu_clean 2 || return 1
cat /tmp/gp2xmenu.txt
cat /tmp/session.txt
unmount_card || return 1
# The seccomp launcher's log (the host names it /tmp/enosys.log), complete
# once its supervisor has ended: it ends when no process under the filter is
# left. One line a program, call and number: "@enosys PROGRAM NAME NUMBER
# COUNT THREADS"; a line of any other form comes back as "@enosys-bad".
supervising() {
  for pid in $(pidof old-kernel); do
    grep -q '^State:[[:space:]]*[^Z[:space:]]' "/proc/$pid/status" 2>/dev/null && return 0
  done
  return 1
}
if [ -n "$through" ]; then
  tries=0
  while supervising; do
    sleep 0.1
    tries=$((tries + 1))
    [ "$tries" -lt 100 ] || { echo "@error the seccomp launcher's supervisor did not end after the program"; return 1; }
  done
  [ -f /tmp/enosys.log ] || { echo "@error the seccomp launcher wrote no log"; return 1; }
  awk 'NF == 4 && $1 ~ /^[0-9]+$/ && $3 ~ /^[0-9]+$/ {
         k = $4 " " $2 " " $3; n[k]++
         if (!((k, $1) in seen)) { seen[k, $1] = 1; threads[k]++ }
         next }
       { print "@enosys-bad " $0 }
       END { for (k in n) print "@enosys " k " " n[k] " " threads[k] }' /tmp/enosys.log
fi
