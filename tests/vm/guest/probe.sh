# vyn-probe started from the menu through its launcher, driven by buttons:
# for each of its four ways of showing the picture, B pressed while that
# way is shown must write it into vyn-wiz.cfg; a run with no way confirmed
# (each shown its few seconds, twice) must write nothing about the display.
# The touchscreen step is skipped (select); menu + select ends the last
# step and B the last screen; then the menu comes back, once and clean.
. /test/common.sh
folder=/mnt/sd/game/vyn
report=$folder/vyn-probe.txt
frames_limit=3000
starts=1
# Waits up to N seconds for a line of the probe's report that starts so.
wait_report() {
  tries=0
  until grep -q "^$1" "$report" 2>/dev/null; do
    sleep 0.1
    tries=$((tries + 1))
    [ "$tries" -lt $(($2 * 10)) ] || { echo "@error the probe's report has no line '$1' after $2 s"; tail -3 "$report"; return 1; }
  done
}
probe_run() {  # CHOICE (0: none confirmed) EXPECTED-DISPLAY-LINES
  choice=$1
  rm -f "$report" "$folder/vyn-wiz.cfg"
  menu_entry=vyn-probe.ini start_from_menu ""
  if [ "$choice" -gt 0 ]; then
    wait_report "display choice $choice of 4" 120 || return 1
    press B || return 1
    wait_report "display found" 30 || return 1
    echo "@probe-display $choice $(fbgeometry)"
    shot "probe-choice-$choice" || return 1
  else
    wait_report "display: no way confirmed" 180 || return 1
  fi
  wait_report "/dev/input: " 30 || return 1
  press Select || return 1
  wait_report "press buttons, touch the screen" 60 || return 1
  hold $(( (1 << $(bit Menu)) | (1 << $(bit Select)) ))
  wait_report "ended by menu + select" 30 || return 1
  hold 0
  frames 3 || return 1
  # B ends the last screen and the probe with it: held until the menu is back.
  hold $((1 << $(bit B)))
  starts=$((starts + 1))
  wait_menu "$starts" 60 || { echo "@error the menu did not come back after the probe"; return 1; }
  hold 0
  menu_clean "$starts" || return 1
  starts=$((starts + 1))
  got=$(tr -d '\r' < "$folder/vyn-wiz.cfg" | grep -E '^(lcd_start|rotation)=' | tr '\n' ' ')
  echo "@probe-wrote $choice $got"
  [ "$got" = "$2" ] || { echo "@error the probe confirmed at choice $choice wrote '$got', not '$2'"; return 1; }
}
probe_run 1 "lcd_start=none rotation=anticlockwise " || return 1
probe_run 2 "lcd_start=landscape rotation=none " || return 1
probe_run 3 "lcd_start=portrait rotation=anticlockwise " || return 1
probe_run 4 "lcd_start=portrait rotation=clockwise " || return 1
probe_run 0 "" || return 1
rm -f "$folder/vyn-wiz.cfg"
unmount_card
