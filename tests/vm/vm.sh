# The console double on this machine's side: the initramfs, the card image,
# a run of the machine (qemu-system-arm -M versatilepb) and the talk with the
# checks inside it over the serial console. Sourced by tests/vm/run.sh.
#
# Inside, /init (tests/vm/guest/init) runs /test/CHECK.sh and speaks in lines
# that start with "@": "@shot NAME" asks for a picture of the display (the
# monitor's screendump, answered with a line on the serial console), "@start"
# and "@end" bracket a write path, "@done STATUS" ends the run.

vm_dir=${VYN_WIZ_VM:-/opt/vyn-wiz-vm}
vm_here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# The card's bus: the PCI SCSI disk (the SD slot, VYN_VM_CARD_BUS=sd, shows no
# card to 6.1's PL181 driver on qemu 7.2's board).
vm_card_bus=${VYN_VM_CARD_BUS:-scsi}

vm_fail() { echo "console-vm: $*" >&2; exit 2; }

vm_need() {
  for f in zImage versatile-vyn.dtb vyn_gpio.ko busybox; do
    [ -f "$vm_dir/$f" ] || vm_fail "$vm_dir/$f is missing: run 'make console-setup' as root (it builds the console double)"
  done
  for tool in qemu-system-arm mkfs.fat fsck.fat mcopy cpio arm-linux-gnueabi-gcc; do
    command -v $tool >/dev/null || vm_fail "$tool is missing: run 'make console-setup' as root"
  done
}

# The ARM EABI numbers of the system calls Linux 2.6.24 did not have, with
# their names ("NUMBER NAME" a line), for the seccomp launcher: each call the
# syscall table dates after 2.6.24, and every number above 352 (fallocate,
# the last call of 2.6.24's ARM table) and 350 (timerfd_create: the number
# was unwired in 2.6.24), and the ARM-private calls after set_tls.
vm_newer_calls() {
  local unistd=/usr/arm-linux-gnueabi/include/asm/unistd-eabi.h
  [ -f "$unistd" ] || vm_fail "$unistd is missing: run 'make console-setup' as root"
  local table=$vm_here/../arm/syscalls.table
  {
    awk '!/^#/ && NF >= 2 && $1 !~ /:/ {
           split($2, v, "."); n = v[1] * 1000000 + v[2] * 1000 + v[3]
           if (n > 2006024) print $1 }' "$table" |
      while read -r name; do
        sed -n "s/^#define __NR_$name[[:space:]]*(__NR_SYSCALL_BASE + \([0-9]*\))$/\1 $name/p" "$unistd"
      done
    sed -n 's/^#define __NR_\([a-z0-9_]*\)[[:space:]]*(__NR_SYSCALL_BASE + \([0-9]*\))$/\2 \1/p' "$unistd" |
      awk '$1 == 350 || $1 > 352'
    # __ARM_NR_get_tls and later private calls (0x0f0006 on).
    echo "$((0x0f0006)) get_tls"
  } | sort -n -u -k1,1
}

# vm_initramfs OUT TOOLS_DIR: the console's user land: busybox, our /init,
# the checks, the button module, the menu stand-in and the helpers.
vm_initramfs() {
  local out=$1 tools=$2 root
  root=$(mktemp -d "$work/initramfs.XXXXXX")
  mkdir -p "$root/bin" "$root/lib" "$root/test" "$root/usr/gp2x" "$root/etc"
  cp "$vm_dir/busybox" "$root/bin/busybox"
  cp "$vm_here/guest/init" "$root/init"
  cp "$vm_here"/guest/*.sh "$root/test/"
  cp "$vm_here/guest/gp2xmenu" "$root/usr/gp2x/gp2xmenu"
  cp "$vm_dir/vyn_gpio.ko" "$root/lib/"
  cp "$tools"/* "$root/bin/"
  vm_newer_calls > "$root/etc/newer-syscalls"
  chmod 755 "$root/init" "$root/usr/gp2x/gp2xmenu" "$root/bin"/*
  (cd "$root" && find . | cpio -o -H newc --quiet | gzip -1) > "$out"
  rm -rf "$root"
}

# vm_tools DIR: the helpers that run inside, built static for ARM.
vm_tools() {
  mkdir -p "$1"
  for tool in old-kernel touchpanel fbgeometry; do
    arm-linux-gnueabi-gcc -static -O2 -Wall -Wextra -Werror -o "$1/$tool" "$vm_here/tools/$tool.c" ||
      vm_fail "cannot build $tool for ARM"
  done
}

# vm_card IMAGE FOLDER [KIND]: a card image holding FOLDER's contents at its
# root, file times kept (the ranking orders by them); KIND is one of
# tests/vm/card-images.sh's, by default the double's own (FAT32, 512 MB,
# sparse, 4 KB clusters as on cards of the console's time).
vm_card() {
  bash "$vm_here/card-images.sh" "${3:-double}" "$1" "$2" || vm_fail "cannot make the card image $1 (${3:-double})"
}

# vm_start RUN CHECK IMAGE [QEMU ARGS...]: boots the machine in the
# background with the initramfs $initramfs; its serial console is logged to
# $RUN/console.log. Sets vm_pid.
vm_start() {
  local run=$1 check=$2 image=$3
  shift 3
  mkdir -p "$run"
  rm -f "$run"/serial.* "$run"/mon.*
  mkfifo "$run/serial.in" "$run/serial.out" "$run/mon.in" "$run/mon.out"
  local drive card="format=raw,file=$image"
  # With vm_card_log=FILE, qemu's blklogwrites driver sits between the card
  # and its image and logs every write, flush and FUA into FILE (the format
  # of Linux's dm-log-writes), counting each entry in its header at once.
  if [ -n "${vm_card_log:-}" ]; then
    : > "$vm_card_log"
    card="driver=blklogwrites,file.driver=file,file.filename=$image,log.driver=file,log.filename=$vm_card_log,log-super-update-interval=1"
  fi
  case $vm_card_bus in
    sd) drive=(-drive "if=sd,$card") ;;
    scsi) drive=(-drive "if=scsi,$card") ;;
    *) vm_fail "VYN_VM_CARD_BUS must be sd or scsi" ;;
  esac
  # Sound goes nowhere unless the check records it.
  [[ " $* " == *" -audiodev "* ]] || set -- "$@" -audiodev none,id=sound
  qemu-system-arm -M versatilepb -m 64 -no-reboot -display none \
    -kernel "$vm_dir/zImage" -dtb "$vm_dir/versatile-vyn.dtb" -initrd "$initramfs" \
    -append "console=ttyAMA0 rdinit=/init quiet vyn.check=$check ${vm_append:-}" \
    -chardev "pipe,id=serial,path=$run/serial" -serial chardev:serial \
    -chardev "pipe,id=monitor,path=$run/mon" -mon chardev=monitor,mode=readline \
    "${drive[@]}" "$@" > "$run/qemu.txt" 2>&1 &
  vm_pid=$!
  # (the guest's tty ends its lines with CR LF)
  cat "$run/serial.out" > "$run/console.log" &
  cat "$run/mon.out" > "$run/monitor.log" &
  vm_run_dir=$run
}

# vm_wait_line PATTERN SECONDS: waits until the console shows a line that
# matches; false when the machine stopped or the time ran out.
vm_wait_line() {
  local tries=0
  while ! grep -q -- "$1" "$vm_run_dir/console.log" 2>/dev/null; do
    kill -0 "$vm_pid" 2>/dev/null || return 1
    sleep 0.05
    tries=$((tries + 1))
    [ "$tries" -lt $(($2 * 20)) ] || return 1
  done
}

# vm_serve SECONDS: answers the checks' requests until "@done"; returns the
# status the check inside reported (3 when the machine stopped without it,
# 4 on a time-out).
vm_serve() {
  local limit=$1 seen=0 line start=$SECONDS
  while :; do
    local count
    count=$(wc -l < "$vm_run_dir/console.log")
    while [ "$seen" -lt "$count" ]; do
      seen=$((seen + 1))
      line=$(sed -n "${seen}p" "$vm_run_dir/console.log" | tr -d '\r')
      case $line in
        "@shot "*)
          local name=${line#@shot } file
          file="$vm_run_dir/shots/$name.ppm"
          mkdir -p "$vm_run_dir/shots"
          echo "screendump $file" > "$vm_run_dir/mon.in"
          # A 320 x 240 P6 picture is 230,415 bytes when complete.
          for _ in $(seq 200); do
            [ "$(stat -c %s "$file" 2>/dev/null || echo 0)" -ge 230415 ] && break
            sleep 0.05
          done
          echo ok > "$vm_run_dir/serial.in" ;;
        "@done "*)
          wait "$vm_pid" 2>/dev/null
          return "${line#@done }" ;;
      esac
    done
    if ! kill -0 "$vm_pid" 2>/dev/null; then
      wait "$vm_pid" 2>/dev/null
      # Its last lines may have come after the count above.
      sleep 0.3
      line=$(tr -d '\r' < "$vm_run_dir/console.log" | grep -a '^@done ' | tail -1)
      [ -n "$line" ] && return "${line#@done }"
      return 3
    fi
    if [ $((SECONDS - start)) -ge "$limit" ]; then
      kill -9 "$vm_pid" 2>/dev/null
      wait "$vm_pid" 2>/dev/null
      return 4
    fi
    sleep 0.05
  done
}

# vm_cut: the power cut: the whole machine stops at once; what its kernel
# had not yet written to the card is lost.
vm_cut() {
  kill -9 "$vm_pid" 2>/dev/null
  wait "$vm_pid" 2>/dev/null || true
}
