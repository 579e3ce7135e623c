/* A stand-in for an X server that goes away while a program connects, as a
 * virtual server does when it resets after its last client left: it listens
 * where X display :N listens on this machine (/tmp/.X11-unix/XN), takes each
 * connection, reads the client's greeting if one comes at once, and closes
 * it without a word. Given a real display :R and a count K, it first passes
 * K connections through to that server, one after the other (a connection
 * waits until the one before it is closed), and hangs up on the rest: with
 * K = 1 a program finds a server that answers its first look and is gone
 * when it connects for good.
 *
 *   vyn-hangup-server N [R K]   (runs until killed; says "ready" on stdout
 *                                once it listens)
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

static int isNumber(const char* text)
{
    return *text && strspn(text, "0123456789") == strlen(text);
}

static int connectTo(const char* path)
{
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    struct sockaddr_un address;
    memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (connect(fd, (struct sockaddr*)&address, sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

/* Copies bytes both ways until either side closes. */
static void relay(int client, int server)
{
    struct pollfd ends[2] = {{client, POLLIN, 0}, {server, POLLIN, 0}};
    char buffer[4096];
    for (;;) {
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (int i = 0; i < 2; ++i) {
            if (!(ends[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            ssize_t n = read(ends[i].fd, buffer, sizeof buffer);
            if (n <= 0)
                return;
            const int to = ends[1 - i].fd;
            for (ssize_t done = 0; done < n;) {
                ssize_t w = write(to, buffer + done, (size_t)(n - done));
                if (w <= 0)
                    return;
                done += w;
            }
        }
    }
}

static void removeSocket(int number)
{
    (void)number;
    unlink(socketPath);
    _exit(0);
}

int main(int argc, char** argv)
{
    if ((argc != 2 && argc != 4) || !isNumber(argv[1]) || (argc == 4 && (!isNumber(argv[2]) || !isNumber(argv[3])))) {
        fprintf(stderr, "usage: vyn-hangup-server DISPLAY-NUMBER [REAL-DISPLAY-NUMBER PASSED-CONNECTIONS]\n");
        return 2;
    }
    char realPath[108] = "";
    long passed = 0;
    if (argc == 4) {
        snprintf(realPath, sizeof realPath, "/tmp/.X11-unix/X%s", argv[2]);
        passed = atol(argv[3]);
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
    signal(SIGPIPE, SIG_IGN);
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
        if (passed > 0) {
            --passed;
            int server = connectTo(realPath);
            if (server >= 0) {
                relay(client, server);
                close(server);
            }
            close(client);
            continue;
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
