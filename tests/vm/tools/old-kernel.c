/*
 * old-kernel: runs a program as the handheld's Linux 2.6.24 would: every
 * system call that kernel did not have answers ENOSYS, so the C library's
 * fallbacks after ENOSYS run for real; and each call so answered is written
 * to a log, so that the run shows which fallbacks were taken.
 *
 *   old-kernel LIST LOG PROGRAM [ARG...]
 *
 * LIST holds the ARM EABI numbers of the newer calls with their names,
 * "NUMBER NAME" a line. Futex operations newer than 2.6.24 (the bitset waits
 * of 2.6.25, the priority-inheritance requeues and FUTEX_CLOCK_REALTIME of
 * 2.6.29 and later) answer ENOSYS too; the older ones and
 * FUTEX_PRIVATE_FLAG (2.6.22) pass.
 *
 * LOG gets one line per answered call, appended as it happens:
 *
 *   TID NAME NUMBER PROGRAM
 *
 * (the calling thread, the call's name from LIST or futex:OPERATION, its
 * number, and the calling program's name from /proc/TID/comm, which tells
 * a program from what it execs).
 *
 * The seccomp filter hands those calls to a supervisor process
 * (SECCOMP_RET_USER_NOTIF), which logs each and answers ENOSYS. The
 * supervisor is started before the filter is installed, sharing the file
 * table so that it finds the filter's listener, and then takes a table of
 * its own: it runs unfiltered, so its own calls never wait on itself, and
 * it does not count as a user of the filter, so the kernel tells it
 * (POLLHUP) when the last process under the filter, the program or
 * anything it started or exec'd, has gone. It is nobody's child but init's
 * and holds none of the program's files, so it never keeps the program's
 * caller waiting. Should it die first, the kernel answers the filtered
 * calls ENOSYS itself: the program sees the same answers, only the log
 * misses them.
 */
#define _GNU_SOURCE
#include <errno.h>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/futex.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#define MAX_CALLS 512

struct call {
    unsigned int number;
    char name[40];
};

static struct call calls[MAX_CALLS];
static unsigned int count;

static const char* const futexOperations[] = {
    "FUTEX_WAIT", "FUTEX_WAKE", "FUTEX_FD", "FUTEX_REQUEUE", "FUTEX_CMP_REQUEUE",
    "FUTEX_WAKE_OP", "FUTEX_LOCK_PI", "FUTEX_UNLOCK_PI", "FUTEX_TRYLOCK_PI",
    "FUTEX_WAIT_BITSET", "FUTEX_WAKE_BITSET", "FUTEX_WAIT_REQUEUE_PI",
    "FUTEX_CMP_REQUEUE_PI", "FUTEX_LOCK_PI2",
};

/* The name the log gives a call: as syscalls.table names it. */
static void callName(const struct seccomp_data* data, char* out, size_t size)
{
    unsigned int i;

    if (data->nr == __NR_futex) {
        unsigned int operation = (unsigned int)data->args[1];
        unsigned int command = operation & FUTEX_CMD_MASK;
        if (operation & FUTEX_CLOCK_REALTIME)
            snprintf(out, size, "futex:FUTEX_CLOCK_REALTIME");
        else if (command < sizeof futexOperations / sizeof futexOperations[0])
            snprintf(out, size, "futex:%s", futexOperations[command]);
        else
            snprintf(out, size, "futex:%u", command);
        return;
    }
    for (i = 0; i < count; ++i) {
        if (calls[i].number == (unsigned int)data->nr) {
            snprintf(out, size, "%s", calls[i].name);
            return;
        }
    }
    snprintf(out, size, "unknown");
}

/* The calling thread's program name, without spaces, so that the log's
   lines stay four words. */
static void programName(int tid, char* out, size_t size)
{
    char path[40];
    ssize_t got = -1;
    int fd, i;

    snprintf(path, sizeof path, "/proc/%d/comm", tid);
    fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        got = read(fd, out, size - 1);
        close(fd);
    }
    if (got <= 0) {
        snprintf(out, size, "?");
        return;
    }
    out[got] = '\0';
    for (i = 0; out[i]; ++i) {
        if (out[i] == '\n')
            out[i] = '\0';
        else if (out[i] == ' ' || out[i] == '\t')
            out[i] = '_';
    }
}

static void logLine(int log, const char* text)
{
    size_t left = strlen(text);
    while (left > 0) {
        ssize_t wrote = write(log, text, left);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return;
        text += wrote;
        left -= (size_t)wrote;
    }
}

/* The supervisor: logs each call the filter hands over and answers
   ENOSYS, until no process is left under the filter. */
static int supervise(int ready, int log)
{
    struct seccomp_notif request;
    struct seccomp_notif_resp response;
    struct pollfd wait;
    char name[48], program[24], line[128];
    int listener = -1, fd, i;
    ssize_t got;

    do
        got = read(ready, &listener, sizeof listener);
    while (got < 0 && errno == EINTR);
    if (got != (ssize_t)sizeof listener || listener < 0)
        return 1;
    /* Its own file table from here on, holding the listener and the log
       only: a caller reading the program's output sees it end when the
       program ends, not when the supervisor does. */
    if (unshare(CLONE_FILES) != 0)
        return 1;
    for (i = 3; i < 1024; ++i) {
        if (i != listener && i != log)
            close(i);
    }
    fd = open("/dev/null", O_RDWR);
    for (i = 0; i < 3; ++i) {
        if (fd < 0)
            close(i);
        else if (fd != i)
            dup2(fd, i);
    }
    if (fd > 2 && fd != listener && fd != log)
        close(fd);
    if (chdir("/") != 0) {
        /* Only the card's folder would be held; nothing to do about it. */
    }

    for (;;) {
        wait.fd = listener;
        wait.events = POLLIN;
        wait.revents = 0;
        if (poll(&wait, 1, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (wait.revents & POLLIN) {
            memset(&request, 0, sizeof request);
            if (ioctl(listener, SECCOMP_IOCTL_NOTIF_RECV, &request) != 0) {
                /* ENOENT: the caller went away (a signal) before we took it. */
                if (errno == EINTR || errno == ENOENT)
                    continue;
                snprintf(line, sizeof line, "old-kernel: the supervisor stopped: %s\n", strerror(errno));
                logLine(log, line);
                return 1;
            }
            callName(&request.data, name, sizeof name);
            programName((int)request.pid, program, sizeof program);
            snprintf(line, sizeof line, "%d %s %d %s\n", (int)request.pid, name, request.data.nr, program);
            logLine(log, line);
            memset(&response, 0, sizeof response);
            response.id = request.id;
            response.error = -ENOSYS;
            /* ENOENT here too when the caller went away meanwhile. */
            ioctl(listener, SECCOMP_IOCTL_NOTIF_SEND, &response);
            continue;
        }
        if (wait.revents & (POLLHUP | POLLERR | POLLNVAL))
            break;
    }
    return 0;
}

/* A process that shares this one's file table (fork with CLONE_FILES). */
static long forkSharingFiles(void)
{
    return syscall(SYS_clone, CLONE_FILES | SIGCHLD, 0, 0, 0, 0);
}

int main(int argc, char** argv)
{
    static struct sock_filter code[MAX_CALLS * 2 + 32];
    unsigned int i, n = 0, lines = 0;
    char line[128];
    struct sock_fprog program;
    int ready[2], log, listener, status;
    long child;
    FILE* list;

    if (argc < 4) {
        fprintf(stderr, "usage: old-kernel LIST LOG PROGRAM [ARG...]\n");
        return 2;
    }
    list = fopen(argv[1], "r");
    if (!list) {
        perror(argv[1]);
        return 2;
    }
    while (fgets(line, sizeof line, list)) {
        char extra;
        ++lines;
        if (count == MAX_CALLS
            || sscanf(line, "%u %39s %c", &calls[count].number, calls[count].name, &extra) != 2) {
            fprintf(stderr, "old-kernel: %s, line %u: not \"NUMBER NAME\" (or past %d calls)\n", argv[1], lines,
                MAX_CALLS);
            return 2;
        }
        ++count;
    }
    fclose(list);
    if (count == 0) {
        fprintf(stderr, "old-kernel: %s names no system call\n", argv[1]);
        return 2;
    }
    log = open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (log < 0) {
        perror(argv[2]);
        return 2;
    }
    if (pipe2(ready, O_CLOEXEC) != 0) {
        perror("old-kernel: pipe");
        return 2;
    }

    /* The supervisor, through a child that ends at once: init adopts it. */
    child = forkSharingFiles();
    if (child < 0) {
        perror("old-kernel: starting the supervisor");
        return 2;
    }
    if (child == 0) {
        long supervisor = forkSharingFiles();
        if (supervisor == 0)
            _exit(supervise(ready[0], log));
        _exit(supervisor < 0 ? 1 : 0);
    }
    if (waitpid((pid_t)child, &status, 0) != (pid_t)child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "old-kernel: cannot start the supervisor\n");
        return 2;
    }

#define PUT(statement) (code[n++] = (struct sock_filter)statement)
    /* Only ARM EABI calls are expected; anything else ends the program. */
    PUT(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)));
    PUT(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_ARM, 1, 0));
    PUT(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    PUT(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)));
    for (i = 0; i < count; ++i) {
        PUT(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, calls[i].number, 0, 1));
        PUT(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    }
    /* futex: the operation is the low word of the second argument. */
    PUT(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_futex, 1, 0));
    PUT(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    PUT(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[1])));
    PUT(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, FUTEX_CLOCK_REALTIME, 2, 0));
    PUT(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, FUTEX_CMD_MASK));
    PUT(BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, FUTEX_TRYLOCK_PI, 0, 1));
    PUT(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_USER_NOTIF));
    PUT(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
#undef PUT

    program.len = (unsigned short)n;
    program.filter = code;
    listener = -1;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0)
        listener = (int)syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, SECCOMP_FILTER_FLAG_NEW_LISTENER, &program);
    if (listener < 0)
        perror("old-kernel: installing the filter");
    /* The supervisor waits for this, and stops on -1. */
    if (write(ready[1], &listener, sizeof listener) != (ssize_t)sizeof listener) {
        perror("old-kernel: starting the supervisor");
        return 2;
    }
    if (listener < 0)
        return 2;
    execv(argv[3], argv + 3);
    perror(argv[3]);
    return 127;
}
