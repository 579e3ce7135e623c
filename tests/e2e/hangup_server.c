/* A stand-in for an X server that goes away while a program connects, as a
 * virtual server does when it resets after its last client left: it listens
 * where X display :N listens on this machine (/tmp/.X11-unix/XN), takes each
 * connection, reads the client's greeting if one comes at once, and closes
 * it without a word.
 *
 *   vyn-hangup-server N     (runs until killed; says "ready" on stdout
 *                            once it listens)
 */
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

static char socketPath[108];

static void removeSocket(int number)
{
    (void)number;
    unlink(socketPath);
    _exit(0);
}

int main(int argc, char** argv)
{
    if (argc != 2 || strspn(argv[1], "0123456789") != strlen(argv[1]) || !*argv[1]) {
        fprintf(stderr, "usage: vyn-hangup-server DISPLAY-NUMBER\n");
        return 2;
    }
    mkdir("/tmp/.X11-unix", 01777);
    snprintf(socketPath, sizeof socketPath, "/tmp/.X11-unix/X%s", argv[1]);

    int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    if (listener < 0) {
        perror("socket");
        return 1;
    }
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, socketPath, sizeof address.sun_path - 1);
    if (bind(listener, (struct sockaddr*)&address, sizeof address) != 0) {
        fprintf(stderr, "vyn-hangup-server: cannot listen on %s: %s\n", socketPath, strerror(errno));
        return 1;
    }
    signal(SIGTERM, removeSocket);
    signal(SIGINT, removeSocket);
    if (listen(listener, 16) != 0) {
        perror("listen");
        unlink(socketPath);
        return 1;
    }
    printf("ready\n");
    fflush(stdout);

    for (;;) {
        int client = accept(listener, NULL, NULL);
        if (client < 0) {
            if (errno == EINTR)
                continue;
            perror("accept");
            break;
        }
        /* The greeting, if the client sends it within a moment; then the
         * line goes dead. */
        struct pollfd wait = {client, POLLIN, 0};
        if (poll(&wait, 1, 200) > 0) {
            char greeting[64];
            ssize_t ignored = read(client, greeting, sizeof greeting);
            (void)ignored;
        }
        close(client);
    }
    unlink(socketPath);
    return 1;
}
