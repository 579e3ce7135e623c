/*
 * fbgeometry: prints the framebuffer's geometry as its ioctls report it,
 * "WIDTHxHEIGHT", for the menu stand-in (the menu expects portrait).
 *
 *   fbgeometry [DEVICE]        (default /dev/fb0)
 */
#include <fcntl.h>
#include <linux/fb.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    struct fb_var_screeninfo var;
    const char *device = argc > 1 ? argv[1] : "/dev/fb0";
    int fd = open(device, O_RDONLY);
    if (fd < 0 || ioctl(fd, FBIOGET_VSCREENINFO, &var) != 0) {
        perror(device);
        return 1;
    }
    printf("%ux%u\n", var.xres, var.yres);
    close(fd);
    return 0;
}
