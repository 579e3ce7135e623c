# The machine as VYN finds it: the kernel, the display's geometry before and
# after the ioctl (the menu stand-in reports it), the devices, the card.
uname -a
cat /tmp/card.txt
ls /dev/fb0 /dev/GPIO /dev/dsp /dev/mixer /dev/input/ /dev/uinput
fbgeometry
dd if=/dev/GPIO bs=4 count=1 2>/dev/null | od -An -tx1
dd if=/dev/GPIO bs=4 count=1 skip=1 2>&1 | tail -1
ls /mnt/sd /mnt/sd/game /mnt/sd/vyn
free
