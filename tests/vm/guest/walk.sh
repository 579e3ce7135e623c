# The walk through every screen, as the host build's vyn-session walks it,
# with the same presses, started by the menu through VYN's launcher on the
# card (through $through, the seccomp launcher, when the host asks for it);
# then leaving through VYN's own menu. The host compares the pictures and
# reads the card.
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
cat /tmp/gp2xmenu.txt
cat /tmp/session.txt
unmount_card
