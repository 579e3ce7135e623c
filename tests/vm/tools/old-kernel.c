/*
 * old-kernel: runs a program as the handheld's Linux 2.6.24 would: a
 * seccomp filter answers ENOSYS to every system call that kernel did not
 * have, so the C library's fallbacks after ENOSYS run for real.
 *
 *   old-kernel LIST PROGRAM [ARG...]
 *
 * LIST holds the ARM EABI numbers of the newer calls, one a line. Futex
 * operations newer than 2.6.24 (the bitset waits of 2.6.25, the
 * priority-inheritance requeues and FUTEX_CLOCK_REALTIME of 2.6.29 and
 * later) answer ENOSYS too; the older ones and FUTEX_PRIVATE_FLAG (2.6.22)
 * pass.
 */
#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/futex.h>
#include <linux/seccomp.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#define MAX_CALLS 512

int main(int argc, char **argv)
{
    static struct sock_filter code[MAX_CALLS * 2 + 32];
    unsigned int numbers[MAX_CALLS];
    unsigned int count = 0, i, n = 0;
    struct sock_fprog program;
    FILE *list;

    if (argc < 3) {
        fprintf(stderr, "usage: old-kernel LIST PROGRAM [ARG...]\n");
        return 2;
    }
    list = fopen(argv[1], "r");
    if (!list) {
        perror(argv[1]);
        return 2;
    }
    while (count < MAX_CALLS && fscanf(list, "%u", &numbers[count]) == 1)
        ++count;
    fclose(list);
    if (count == 0) {
        fprintf(stderr, "old-kernel: %s names no system call\n", argv[1]);
        return 2;
    }

#define PUT(statement) (code[n++] = (struct sock_filter)statement)
    /* Only ARM EABI calls are expected; anything else ends the program. */
    PUT(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, arch)));
    PUT(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_ARM, 1, 0));
    PUT(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    PUT(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, nr)));
    for (i = 0; i < count; ++i) {
        PUT(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, numbers[i], 0, 1));
        PUT(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
    }
    /* futex: the operation is the low word of the second argument. */
    PUT(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_futex, 1, 0));
    PUT(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    PUT(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(struct seccomp_data, args[1])));
    PUT(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, FUTEX_CLOCK_REALTIME, 2, 0));
    PUT(BPF_STMT(BPF_ALU | BPF_AND | BPF_K, FUTEX_CMD_MASK));
    PUT(BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, FUTEX_TRYLOCK_PI, 0, 1));
    PUT(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | ENOSYS));
    PUT(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
#undef PUT

    program.len = (unsigned short)n;
    program.filter = code;
    if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0
        || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        perror("old-kernel: installing the filter");
        return 2;
    }
    execv(argv[2], argv + 2);
    perror(argv[2]);
    return 127;
}
