#!/usr/bin/env bash
# Builds the console double's kernel, device tree and button-device module
# into a cached folder (default /opt/vyn-wiz-vm, or $VYN_WIZ_VM):
#
#   zImage           Linux 6.1 from Debian's linux-source-6.1, cross-built with
#                    Debian's ARM compiler for qemu's Versatile/PB board, with
#                    our small configuration (scripts/console-vm/kernel.config)
#                    and the console's framebuffer driver as its public source
#                    behaves (scripts/console-vm/fb-ioctl90.patch: fixed
#                    geometry, ioctl 90, the scan-out modes)
#   versatile-vyn.dtb the board with one 320 x 240 panel
#   vyn_gpio.ko      /dev/GPIO (scripts/console-vm/vyn_gpio.c)
#   build-time       how long the last fresh build of each part took
#
# Safe to run again: each part carries a stamp of everything it is built from
# and is rebuilt only when that changed, so a second run builds nothing.
# The build runs niced, with $JOBS jobs (default 2).
set -eu
cd "$(dirname "$0")/.."
repo=$PWD
here=$repo/scripts/console-vm
vm=${VYN_WIZ_VM:-/opt/vyn-wiz-vm}
jobs=${JOBS:-2}
tarball=/usr/src/linux-source-6.1.tar.xz
cross=arm-linux-gnueabi-

say() { echo "console-vm-build: $*"; }
fail() { echo "console-vm-build: $*" >&2; exit 1; }

[ -f "$tarball" ] || fail "$tarball is missing: run 'make console-setup' as root (package linux-source-6.1)"
command -v ${cross}gcc >/dev/null || fail "${cross}gcc is missing: run 'make console-setup' as root"
for tool in flex bison bc cpio; do
  command -v $tool >/dev/null || fail "$tool is missing: run 'make console-setup' as root"
done
mkdir -p "$vm" || fail "cannot make $vm (run as root, or set VYN_WIZ_VM to a writable folder)"

src=$vm/src/linux-source-6.1
obj=$vm/obj
kmake() { nice -n 5 make -s -C "$src" O="$obj" ARCH=arm CROSS_COMPILE=$cross -j"$jobs" "$@"; }

source_stamp_text() {
  dpkg-query -W -f='${Version}\n' linux-source-6.1
  sha256sum < "$here/fb-ioctl90.patch"
}
kernel_stamp_text() {
  dpkg-query -W -f='${Version}\n' linux-source-6.1
  ${cross}gcc -dumpfullversion
  cat "$here/kernel.config" "$here/fb-ioctl90.patch" "$here/versatile-vyn.dts" | sha256sum
}
module_stamp_text() {
  kernel_stamp_text
  cat "$here/vyn_gpio.c" | sha256sum
}

# The kernel and the device tree. The source's stamp counts too: the kernel
# stamp is written after the build, and a patch changed while a build ran
# must not pass for the one that was compiled.
if [ -f "$vm/zImage" ] && [ -f "$vm/versatile-vyn.dtb" ] \
   && [ "$(cat "$vm/kernel.stamp" 2>/dev/null)" = "$(kernel_stamp_text)" ] \
   && [ "$(cat "$vm/src.stamp" 2>/dev/null)" = "$(source_stamp_text)" ]; then
  say "the kernel in $vm is up to date"
else
  start=$(date +%s)
  # The patched source: unpacked afresh only when the package changed. When
  # only the patch changed, the files either patch touches are taken again
  # from the tarball and the new patch applied to them, so every other file
  # keeps its time and only what changed is compiled again (the object
  # folder stays). A fresh tree is made aside and moved in place, so a
  # cut-off run leaves no half-unpacked tree behind.
  package_version=$(dpkg-query -W -f='${Version}' linux-source-6.1)
  applied=$vm/src/applied.patch
  if [ -d "$src" ] && [ "$(head -1 "$vm/src.stamp" 2>/dev/null)" = "$package_version" ] \
     && [ "$(cat "$vm/src.stamp" 2>/dev/null)" != "$(source_stamp_text)" ]; then
    say "the patch changed: taking its files again from $tarball"
    rm -f "$vm/src.stamp"
    touched=$( { cat "$here/fb-ioctl90.patch"; cat "$applied" 2>/dev/null; } |
      sed -n 's|^+++ b/\([^[:space:]]*\).*|linux-source-6.1/\1|p' | sort -u)
    # (A tree unpacked before applied.patch was kept had only fbmem.c
    # patched, a file today's patch names too.)
    tar -xJf "$tarball" -C "$vm/src" $touched || fail "cannot take $touched from $tarball"
    patch -s -p1 -d "$src" < "$here/fb-ioctl90.patch" ||
      fail "fb-ioctl90.patch does not apply to $tarball"
    cp "$here/fb-ioctl90.patch" "$applied"
    source_stamp_text > "$vm/src.stamp"
  fi
  if [ ! -d "$src" ] || [ "$(cat "$vm/src.stamp" 2>/dev/null)" != "$(source_stamp_text)" ]; then
    say "unpacking $tarball"
    rm -rf "$vm/src" "$vm/src.new"
    mkdir -p "$vm/src.new"
    tar -xJf "$tarball" -C "$vm/src.new"
    [ -d "$vm/src.new/linux-source-6.1" ] || fail "$tarball did not hold linux-source-6.1/"
    patch -s -p1 -d "$vm/src.new/linux-source-6.1" < "$here/fb-ioctl90.patch" ||
      fail "fb-ioctl90.patch does not apply to $tarball"
    cp "$here/fb-ioctl90.patch" "$vm/src.new/applied.patch"
    mv "$vm/src.new" "$vm/src"
    source_stamp_text > "$vm/src.stamp"
  fi
  cmp -s "$here/versatile-vyn.dts" "$src/arch/arm/boot/dts/versatile-vyn.dts" ||
    cp "$here/versatile-vyn.dts" "$src/arch/arm/boot/dts/"
  mkdir -p "$obj"
  say "configuring (versatile_defconfig + scripts/console-vm/kernel.config)"
  kmake versatile_defconfig
  ( cd "$src" && ARCH=arm CROSS_COMPILE=$cross scripts/kconfig/merge_config.sh -m -O "$obj" \
      "$obj/.config" "$here/kernel.config" >/dev/null )
  kmake olddefconfig
  # Every line of ours must have taken effect; Kconfig drops silently what
  # another option's dependencies do not allow.
  while IFS= read -r line; do
    case $line in
      CONFIG_*=*) grep -qxF "$line" "$obj/.config" || fail "kernel.config: '$line' did not take effect" ;;
      "# CONFIG_"*" is not set")
        name=${line#\# }; name=${name%% *}
        ! grep -q "^$name=" "$obj/.config" || fail "kernel.config: '$line' did not take effect" ;;
    esac
  done < "$here/kernel.config"
  say "building the kernel ($jobs jobs, niced; about 15 minutes on two busy cores)"
  kmake zImage modules versatile-vyn.dtb > "$vm/kernel-build.log" 2>&1 \
    || { tail -30 "$vm/kernel-build.log" >&2; fail "the kernel build failed (log: $vm/kernel-build.log)"; }
  cp "$obj/arch/arm/boot/zImage" "$vm/zImage"
  cp "$obj/arch/arm/boot/dts/versatile-vyn.dtb" "$vm/versatile-vyn.dtb"
  kernel_stamp_text > "$vm/kernel.stamp"
  echo "kernel $(( $(date +%s) - start )) s ($(date -u +%F), $jobs jobs, load $(cut -d' ' -f1-3 /proc/loadavg))" > "$vm/build-time.kernel"
  say "kernel built in $(( $(date +%s) - start )) s"
fi

# The button device, built against that kernel.
if [ -f "$vm/vyn_gpio.ko" ] && [ "$(cat "$vm/module.stamp" 2>/dev/null)" = "$(module_stamp_text)" ]; then
  say "the module in $vm is up to date"
else
  start=$(date +%s)
  rm -rf "$vm/module"
  mkdir -p "$vm/module"
  cp "$here/vyn_gpio.c" "$vm/module/"
  echo 'obj-m := vyn_gpio.o' > "$vm/module/Kbuild"
  nice -n 5 make -s -C "$obj" ARCH=arm CROSS_COMPILE=$cross M="$vm/module" modules > "$vm/module-build.log" 2>&1 \
    || { cat "$vm/module-build.log" >&2; fail "the module build failed"; }
  cp "$vm/module/vyn_gpio.ko" "$vm/vyn_gpio.ko"
  module_stamp_text > "$vm/module.stamp"
  echo "module $(( $(date +%s) - start )) s" > "$vm/build-time.module"
  say "module built in $(( $(date +%s) - start )) s"
fi

# The console's user land in the initramfs: Debian's static busybox for
# armel, taken from its package as it is.
busybox_version=$(apt-cache policy busybox-static:armel 2>/dev/null | sed -n 's/^ *Candidate: //p')
[ -n "$busybox_version" ] && [ "$busybox_version" != "(none)" ] ||
  fail "apt knows no busybox-static:armel: run 'make console-setup' as root (it enables armel)"
if [ -f "$vm/busybox" ] && [ "$(cat "$vm/busybox.stamp" 2>/dev/null)" = "$busybox_version" ]; then
  say "busybox $busybox_version for armel is in $vm"
else
  download=$(mktemp -d)
  (cd "$download" && apt-get download -q "busybox-static:armel=$busybox_version" > /dev/null) ||
    fail "cannot download busybox-static:armel $busybox_version"
  dpkg-deb -x "$download"/busybox-static_*_armel.deb "$download/x"
  cp "$download/x/bin/busybox" "$vm/busybox"
  rm -rf "$download"
  echo "$busybox_version" > "$vm/busybox.stamp"
  say "busybox $busybox_version for armel is in $vm"
fi
