/* What Debian's ARM C++ library (built against GNU libc) needs from the C
 * library beyond what musl offers under the same names. Linked into every
 * console program by the compiler wrappers of scripts/console-libs.sh.
 *
 * Locale handles. The C++ library reads three fields of a GNU libc locale
 * object directly (the character class table and the upper and lower case
 * tables, after thirteen category pointers), and hands the same object to
 * the C library's locale functions. musl's locale object is only its six
 * category pointers. So the handles the C++ library gets are GNU-shaped:
 * musl's six pointers first (musl reads nothing else), then the tables at
 * GNU libc's offsets, filled from musl's GNU-compatible tables. The linker
 * routes the C++ library's calls here (--wrap); everything else in the
 * program calls musl directly. */
#include <fcntl.h>
#include <locale.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct vyn_gnu_locale {
    const void* categories[13]; /* musl uses the first six */
    const unsigned short* ctype_b;
    const int32_t* ctype_tolower;
    const int32_t* ctype_toupper;
    const char* names[13];
};

const unsigned short** __ctype_b_loc(void);
const int32_t** __ctype_tolower_loc(void);
const int32_t** __ctype_toupper_loc(void);
locale_t __real___newlocale(int mask, const char* name, locale_t base);
void __real___freelocale(locale_t loc);

#define VYN_MUSL_CATEGORIES 6

locale_t __wrap___newlocale(int mask, const char* name, locale_t base)
{
    struct vyn_gnu_locale* loc;
    locale_t musl_loc;
    /* GNU libc's "every category" is 1 << LC_ALL; musl's is LC_ALL_MASK. */
    if (mask == (1 << LC_ALL))
        mask = LC_ALL_MASK;
    /* A base is one of ours, which musl counts as allocated and changes in
     * place (its first six pointers only). */
    if (base)
        return __real___newlocale(mask, name, base);
    musl_loc = __real___newlocale(mask, name, NULL);
    if (!musl_loc)
        return NULL;
    loc = calloc(1, sizeof *loc);
    if (loc) {
        memcpy(loc->categories, musl_loc, VYN_MUSL_CATEGORIES * sizeof(void*));
        loc->ctype_b = *__ctype_b_loc();
        loc->ctype_tolower = *__ctype_tolower_loc();
        loc->ctype_toupper = *__ctype_toupper_loc();
    }
    /* Frees musl's handle only if musl allocated it; its category data stays. */
    __real___freelocale(musl_loc);
    return (locale_t)loc;
}

locale_t __wrap___duplocale(locale_t loc)
{
    struct vyn_gnu_locale* copy;
    if (loc == LC_GLOBAL_LOCALE)
        return __wrap___newlocale(LC_ALL_MASK, "", NULL);
    copy = malloc(sizeof *copy);
    if (copy)
        memcpy(copy, loc, sizeof *copy);
    return (locale_t)copy;
}

void __wrap___freelocale(locale_t loc)
{
    if (loc != LC_GLOBAL_LOCALE)
        free(loc);
}

/* The C++ library asks this to skip atomic operations in single-threaded
 * programs; 0 keeps them always on (SDL starts threads of its own). */
char __libc_single_threaded = 0;

/* std::random_device's source in the C++ library. */
uint32_t arc4random(void)
{
    uint32_t value = 0;
    int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        if (read(fd, &value, sizeof value) != (ssize_t)sizeof value)
            value = 0;
        close(fd);
    }
    return value;
}
