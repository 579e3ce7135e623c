# Helpers for the checks that run inside the console double.
gpio=/sys/module/vyn_gpio/parameters

bit() {
  case $1 in
    Up) echo 0 ;; Left) echo 2 ;; Down) echo 4 ;; Right) echo 6 ;; Menu) echo 8 ;; Select) echo 9 ;;
    L) echo 10 ;; R) echo 11 ;; A) echo 12 ;; B) echo 13 ;; X) echo 14 ;; Y) echo 15 ;;
    VolUp) echo 16 ;; VolDown) echo 17 ;;
  esac
}
hold() { echo "$1" > $gpio/buttons; }
# Waits until the program has read the buttons N more times: it reads them
# once a frame. False after $frames_limit rounds of 20 ms without them
# (30 s unless a check sets it).
frames() {
  want=$(( $(cat $gpio/reads) + $1 ))
  tries=0
  while [ "$(cat $gpio/reads)" -lt "$want" ]; do
    sleep 0.02
    tries=$((tries + 1))
    [ "$tries" -lt "${frames_limit:-1500}" ] || { echo "@error the program stopped reading the buttons"; tail -5 /tmp/session.txt; return 1; }
  done
}
press() {
  hold $((1 << $(bit "$1")))
  frames 2 || return 1
  hold 0
  frames 2
}
# Asks the host for a picture of the display (the monitor's screendump),
# once the screen has settled.
# Pictures are numbered as vyn-session numbers its screens.
shots=0
shot() {
  frames 30 || return 1
  shots=$((shots + 1))
  echo "@shot $(printf %02d $shots)-$1"
  read -r _answer
}
# A touch at screen pixel X, Y through the touchscreen (tools/touchpanel.c),
# lifted after a few frames.
touch_at() {
  echo "down $1 $2" > /tmp/touch
  frames 3 || return 1
  echo up > /tmp/touch
  frames 3
}
# VYN's peak resident memory so far, as "@memory LABEL KB".
report_memory() {
  pid=$(pidof vyn.real || pidof vyn) || { echo "@error no vyn process to measure"; return 1; }
  echo "@memory $1 $(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' /proc/$pid/status)"
}
# Tokens: a button name is pressed, =NAME takes the picture NAME.
walk() {
  for token in "$@"; do
    case $token in
      =*) shot "${token#=}" || return 1 ;;
      *) press "$token" || return 1 ;;
    esac
  done
}
# Starts the menu, which starts VYN's entry (through the program $1, if any).
start_from_menu() {
  if [ ! -p /tmp/touch ]; then
    mkfifo /tmp/touch
    touchpanel /tmp/touch &
    sleep 0.5
  fi
  echo "${menu_entry:-vyn.ini} $1" > /tmp/menu-queue
  # The firmware's menu runs with SDL variables of its own: the launcher
  # gets them, and the menu must get them back, no more.
  (cd /usr/gp2x && SDL_NOMOUSE=1 exec ./gp2xmenu) > /tmp/session.txt 2>&1 &
}
# The menu's start N as a check wants it: once (no start after it within a
# second), with the SDL variables the first menu gave the launcher, and
# under no shell of ours.
menu_clean() {
  sleep 1
  [ "$(menu_starts)" -eq "$1" ] || { echo "@error the menu started $(menu_starts) times, not $1"; return 1; }
  line=$(grep "^$1|" /tmp/gp2xmenu.env)
  sdl=$(echo "$line" | cut -d'|' -f2)
  parent=$(echo "$line" | cut -d'|' -f3)
  [ "$sdl" = "SDL_NOMOUSE=1 " ] || { echo "@error the menu's start $1 got the SDL variables '$sdl', the launcher 'SDL_NOMOUSE=1 '"; return 1; }
  case $parent in
    *.gpe*) echo "@error a launcher shell waits under the menu's start $1: $parent"; return 1 ;;
  esac
}
menu_starts() { cat /tmp/menu-starts 2>/dev/null || echo 0; }
# Waits up to N seconds for the menu's start number M.
wait_menu() {
  tries=0
  while [ "$(menu_starts)" -lt "$1" ]; do
    sleep 0.1
    tries=$((tries + 1))
    [ "$tries" -lt $(($2 * 10)) ] || return 1
  done
}

# Unmounts the card once the launcher's last processes have let go of it:
# the menu the launcher execs may still be leaving the card's folder when
# the check sees it start.
unmount_card() {
  cd / || return 1
  for _ in 1 2 3 4 5 6 7 8 9 10; do
    umount /mnt/sd 2>/dev/null && return 0
    sleep 1
  done
  umount /mnt/sd
}
