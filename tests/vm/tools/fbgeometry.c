/*
 * fbgeometry: prints the framebuffer's geometry as its ioctls report it and
 * how the display reads the memory (the double's model of the console's
 * driver keeps the geometry and changes only that), "WIDTHxHEIGHT MODE"
 * with MODE landscape or portrait, for the menu stand-in.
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
    const char *mode = "unknown";
    int direction = 0;
    FILE *f;
    int fd = open(device, O_RDONLY);
    if (fd < 0 || ioctl(fd, FBIOGET_VSCREENINFO, &var) != 0) {
        perror(device);
        return 1;
    }
    close(fd);
    f = fopen("/sys/module/drm_kms_helper/parameters/lcd_direction", "r");
    if (f) {
        if (fscanf(f, "%d", &direction) == 1)
            mode = direction == 5 ? "landscape" : direction == 6 ? "portrait" : "unknown";
        fclose(f);
    }
    printf("%ux%u %s\n", var.xres, var.yres, mode);
    return 0;
}
