# VYN's picture on the double's model of the console's display driver, one
# start a way of showing it (vyn-wiz.cfg beside the program): the picture
# of the display at the first screen each time, which the host compares
# with the host build's screen. Last, VYN made to choose wrongly: the
# display left reading landscape lines by the run before, and VYN told to
# send no command, so that it trusts the geometry the driver reports
# (portrait) and turns its picture: that picture must not pass.
. /test/common.sh
cfg=/mnt/sd/game/vyn/vyn-wiz.cfg
starts=1
display_run() {  # NAME CFG-LINES...
  name=$1
  shift
  printf '%s\r\n' "$@" > "$cfg"
  start_from_menu ""
  wait_menu "$starts" 30 || { echo "@error the menu did not start for $name"; return 1; }
  frames 5 || return 1
  echo "@display $name $(fbgeometry)"
  shot "display-$name" || return 1
  walk Menu Down Down B || return 1
  hold $((1 << $(bit B)))
  starts=$((starts + 1))
  wait_menu "$starts" 30 || { echo "@error the menu did not come back after $name"; return 1; }
  hold 0
  menu_clean "$starts" || return 1
  echo "@display-after $name $(fbgeometry)"
  starts=$((starts + 1))
}
display_run default || return 1
display_run portrait lcd_start=portrait rotation=anticlockwise || return 1
display_run clockwise lcd_start=portrait rotation=clockwise || return 1
display_run landscape lcd_start=landscape lcd_exit=none || return 1
display_run wrong lcd_start=none rotation=anticlockwise || return 1
rm -f "$cfg"
unmount_card
