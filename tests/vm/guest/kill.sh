# VYN killed while it runs: the launcher must bring the console's menu back.
. /test/common.sh
start_from_menu ""
frames 10 || return 1
kill -9 "$(pidof vyn)"
wait_menu 2 30 || { echo "@error the menu did not come back after VYN was killed"; return 1; }
menu_clean 2 || return 1
cat /tmp/gp2xmenu.txt
unmount_card
