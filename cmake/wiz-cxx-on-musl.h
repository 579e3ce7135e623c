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
#endif
