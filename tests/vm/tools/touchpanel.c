/*
 * touchpanel: a touchscreen for the console double, made through uinput as
 * an input-event device with absolute X and Y axes (0 to 4095 each) and
 * BTN_TOUCH, the form VYN reads from /dev/input/event*. It reads commands
 * from a named pipe, one a line, and sends them as a panel would:
 *
 *   down X Y     the pen touches at screen pixel X, Y (320 x 240): five
 *                reports 10 ms apart, as a panel reports a held pen
 *   up           the pen leaves
 *
 *   touchpanel FIFO
 */
#include <fcntl.h>
#include <linux/uinput.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <unistd.h>

static int panel;

static void send(unsigned short type, unsigned short code, int value)
{
    struct input_event event;
    memset(&event, 0, sizeof event);
    event.type = type;
    event.code = code;
    event.value = value;
    if (write(panel, &event, sizeof event) != (ssize_t)sizeof event)
        perror("touchpanel: write");
}

/* The middle of the device range that a pixel covers. */
static int axis(int pixel, int pixels)
{
    return (pixel * 4096 + 2048) / pixels;
}

int main(int argc, char **argv)
{
    struct uinput_user_dev device;
    char line[128];
    FILE *commands;

    if (argc < 2) {
        fprintf(stderr, "usage: touchpanel FIFO\n");
        return 2;
    }
    panel = open("/dev/uinput", O_WRONLY);
    if (panel < 0) {
        perror("touchpanel: /dev/uinput");
        return 1;
    }
    ioctl(panel, UI_SET_EVBIT, EV_SYN);
    ioctl(panel, UI_SET_EVBIT, EV_KEY);
    ioctl(panel, UI_SET_EVBIT, EV_ABS);
    ioctl(panel, UI_SET_KEYBIT, BTN_TOUCH);
    ioctl(panel, UI_SET_ABSBIT, ABS_X);
    ioctl(panel, UI_SET_ABSBIT, ABS_Y);
    memset(&device, 0, sizeof device);
    strcpy(device.name, "touchpanel");
    device.id.bustype = BUS_VIRTUAL;
    device.absmax[ABS_X] = 4095;
    device.absmax[ABS_Y] = 4095;
    if (write(panel, &device, sizeof device) != (ssize_t)sizeof device || ioctl(panel, UI_DEV_CREATE) != 0) {
        perror("touchpanel: creating the device");
        return 1;
    }
    for (;;) {
        /* Reopened after each writer, so that any number of them can come. */
        commands = fopen(argv[1], "r");
        if (!commands) {
            perror(argv[1]);
            return 1;
        }
        while (fgets(line, sizeof line, commands)) {
            int x, y;
            if (sscanf(line, "down %d %d", &x, &y) == 2) {
                int report;
                /* One device step apart, within the pixel: the input core
                   passes no report that repeats the last one. */
                for (report = 0; report < 5; ++report) {
                    send(EV_ABS, ABS_X, axis(x, 320) + (report & 1));
                    send(EV_ABS, ABS_Y, axis(y, 240) + (report & 1));
                    send(EV_KEY, BTN_TOUCH, 1);
                    send(EV_SYN, SYN_REPORT, 0);
                    usleep(10000);
                }
            } else if (strncmp(line, "up", 2) == 0) {
                send(EV_KEY, BTN_TOUCH, 0);
                send(EV_SYN, SYN_REPORT, 0);
            }
        }
        fclose(commands);
    }
}
