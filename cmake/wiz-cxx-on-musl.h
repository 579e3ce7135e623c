/* Forced into every C++ file of the console build (see scripts/console-libs.sh).
 *
 * The console programs link musl's C library with the C++ library of
 * Debian's ARM cross compiler, whose headers were configured for GNU libc.
 * Those headers ask for three GNU libc names that musl does not define:
 * a version test macro, the name of the locale handle type, and the bits of
 * the character class table (GNU libc's little-endian layout, which musl's
 * own compatibility table __ctype_b_loc() uses as well). */
#ifndef VYN_WIZ_CXX_ON_MUSL_H
#define VYN_WIZ_CXX_ON_MUSL_H
#include <locale.h>
#define __GLIBC_PREREQ(major, minor) 0
typedef locale_t __locale_t;
#define _ISbit(bit) ((bit) < 8 ? ((1 << (bit)) << 8) : ((1 << (bit)) >> 8))
enum {
    _ISupper = _ISbit(0), _ISlower = _ISbit(1), _ISalpha = _ISbit(2), _ISdigit = _ISbit(3),
    _ISxdigit = _ISbit(4), _ISspace = _ISbit(5), _ISprint = _ISbit(6), _ISgraph = _ISbit(7),
    _ISblank = _ISbit(8), _IScntrl = _ISbit(9), _ISpunct = _ISbit(10), _ISalnum = _ISbit(11)
};

/* The C++ headers' timed waits on a chosen clock (std::mutex and
 * std::condition_variable with steady_clock) call two GNU libc functions;
 * here they wait on the real-time clock for the same span. */
#include <pthread.h>
#include <time.h>
static inline struct timespec vyn_realtime_deadline(clockid_t clock, const struct timespec* deadline)
{
    struct timespec now_on_clock, now, at;
    long long ns;
    clock_gettime(clock, &now_on_clock);
    clock_gettime(CLOCK_REALTIME, &now);
    ns = (long long)(deadline->tv_sec - now_on_clock.tv_sec) * 1000000000LL + (deadline->tv_nsec - now_on_clock.tv_nsec);
    if (ns < 0)
        ns = 0;
    ns += now.tv_nsec;
    at.tv_sec = now.tv_sec + (time_t)(ns / 1000000000LL);
    at.tv_nsec = (long)(ns % 1000000000LL);
    return at;
}
static inline int pthread_cond_clockwait(pthread_cond_t* cond, pthread_mutex_t* mutex, clockid_t clock,
                                         const struct timespec* deadline)
{
    struct timespec at = vyn_realtime_deadline(clock, deadline);
    return pthread_cond_timedwait(cond, mutex, &at);
}
static inline int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const struct timespec* deadline)
{
    struct timespec at = vyn_realtime_deadline(clock, deadline);
    return pthread_mutex_timedlock(mutex, &at);
}
static inline int pthread_rwlock_clockrdlock(pthread_rwlock_t* lock, clockid_t clock, const struct timespec* deadline)
{
    struct timespec at = vyn_realtime_deadline(clock, deadline);
    return pthread_rwlock_timedrdlock(lock, &at);
}
static inline int pthread_rwlock_clockwrlock(pthread_rwlock_t* lock, clockid_t clock, const struct timespec* deadline)
{
    struct timespec at = vyn_realtime_deadline(clock, deadline);
    return pthread_rwlock_timedwrlock(lock, &at);
}
#endif
