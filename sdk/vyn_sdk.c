/* VYN game kit: see vyn_sdk.h. This file holds the byte formats of the
 * card and the rules for reading and writing its files (both shared with
 * VYN and its card tool), and the checks of what a game hands the kit. */
#define _POSIX_C_SOURCE 200809L

#include "vyn_sdk.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif
#ifdef SYS_syncfs
/* POSIX leaves it out; C libraries too old to have syncfs() have this. */
long syscall(long number, ...);
#endif

/* In the X/Open part of POSIX, not the part asked for above; every C
 * library has it. */
void sync(void);

#if defined(__linux__) && defined(__GNUC__)
#define VYN_HAVE_SYNC_FILE_RANGE 1
/* Linux's own call (since 2.6.17; sync_file_range2 on ARM, which the C
 * library picks); both C libraries the kit is built with have it, with
 * 64-bit offsets, and declare it only for _GNU_SOURCE. */
#ifndef SYNC_FILE_RANGE_WRITE
__extension__ typedef long long VynFileOffset;
int sync_file_range(int fd, VynFileOffset offset, VynFileOffset count, unsigned int flags);
#define SYNC_FILE_RANGE_WAIT_BEFORE 1
#define SYNC_FILE_RANGE_WRITE 2
#define SYNC_FILE_RANGE_WAIT_AFTER 4
#endif
#endif

/* A C library too old to know O_NOFOLLOW: the console's FAT card has no
 * links to follow anyway. Nor O_CLOEXEC: the kit starts no programs. */
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_DIRECTORY
#define O_DIRECTORY 0
#endif

#define VYN_INT32_MAX 2147483647L

/* ==== Byte formats ======================================================= */

int32_t vynReadLE32(const unsigned char* b)
{
    unsigned long v = (unsigned long)b[0] | ((unsigned long)b[1] << 8) | ((unsigned long)b[2] << 16) |
                      ((unsigned long)b[3] << 24);
    /* Back to a signed value without relying on how a cast of a value too
     * large for int32_t behaves. */
    if (v & 0x80000000UL)
        return (int32_t)(-(long)((~v & 0x7FFFFFFFUL)) - 1);
    return (int32_t)v;
}

void vynWriteLE32(unsigned char* b, int32_t value)
{
    unsigned long v = (unsigned long)value & 0xFFFFFFFFUL;
    b[0] = (unsigned char)(v & 0xFF);
    b[1] = (unsigned char)((v >> 8) & 0xFF);
    b[2] = (unsigned char)((v >> 16) & 0xFF);
    b[3] = (unsigned char)((v >> 24) & 0xFF);
}

static int32_t fieldAt(const unsigned char* bytes, size_t size, size_t offset)
{
    return size < offset + 4 ? 0 : vynReadLE32(bytes + offset);
}

void vynDecodeSummary(const unsigned char* bytes, size_t size, VynSummary* s)
{
    s->achievedCount = fieldAt(bytes, size, 0);
    s->itemCount = fieldAt(bytes, size, 4);
    s->points = fieldAt(bytes, size, 8);
    s->maxPoints = fieldAt(bytes, size, 12);
    s->favouriteScore = fieldAt(bytes, size, 16);
}

void vynEncodeSummary(const VynSummary* s, unsigned char bytes[VYN_SUMMARY_BYTES])
{
    vynWriteLE32(bytes, s->achievedCount);
    vynWriteLE32(bytes + 4, s->itemCount);
    vynWriteLE32(bytes + 8, s->points);
    vynWriteLE32(bytes + 12, s->maxPoints);
    vynWriteLE32(bytes + 16, s->favouriteScore);
}

void vynDecodeItem(const unsigned char bytes[VYN_ITEM_BYTES], VynItem* item)
{
    item->number = vynReadLE32(bytes);
    item->points = vynReadLE32(bytes + 4);
    item->secret = vynReadLE32(bytes + 8);
    item->achieved = vynReadLE32(bytes + 12);
}

void vynEncodeItem(const VynItem* item, unsigned char bytes[VYN_ITEM_BYTES])
{
    vynWriteLE32(bytes, item->number);
    vynWriteLE32(bytes + 4, item->points);
    vynWriteLE32(bytes + 8, item->secret);
    vynWriteLE32(bytes + 12, item->achieved);
}

/* A text record: the number, the title field, the description field, two
 * bytes nobody uses. */
#define TITLE_AT 4
#define DESCRIPTION_AT (TITLE_AT + VYN_TEXT_TITLE_FIELD)
#define RESERVED_AT (DESCRIPTION_AT + VYN_TEXT_DESCRIPTION_FIELD)

void vynDecodeTextRecord(const unsigned char bytes[VYN_TEXT_RECORD_BYTES], VynTextRecord* r)
{
    r->number = vynReadLE32(bytes);
    memcpy(r->title, bytes + TITLE_AT, VYN_TEXT_TITLE_FIELD);
    memcpy(r->description, bytes + DESCRIPTION_AT, VYN_TEXT_DESCRIPTION_FIELD);
    memcpy(r->reserved, bytes + RESERVED_AT, 2);
}

void vynEncodeTextRecord(const VynTextRecord* r, unsigned char bytes[VYN_TEXT_RECORD_BYTES])
{
    vynWriteLE32(bytes, r->number);
    memcpy(bytes + TITLE_AT, r->title, VYN_TEXT_TITLE_FIELD);
    memcpy(bytes + DESCRIPTION_AT, r->description, VYN_TEXT_DESCRIPTION_FIELD);
    memcpy(bytes + RESERVED_AT, r->reserved, 2);
}

static void copyCut(unsigned char* field, size_t fieldSize, const char* text)
{
    size_t n = text ? strlen(text) : 0;
    if (n > fieldSize)
        n = fieldSize;
    memset(field, 0, fieldSize);
    if (n > 0)
        memcpy(field, text, n);
}

void vynMakeTextRecord(int32_t number, const char* title, const char* description, VynTextRecord* r)
{
    r->number = number;
    copyCut(r->title, VYN_TEXT_TITLE_FIELD, title);
    copyCut(r->description, VYN_TEXT_DESCRIPTION_FIELD, description);
    r->reserved[0] = 0;
    r->reserved[1] = 0;
}

/* Rotate left by three bits, then flip the bits of 0xA5: a zero byte is
 * stored as 0xA5, so a stored text never shows where it ends. */
unsigned char vynScrambleByte(unsigned char plain)
{
    unsigned char rotated = (unsigned char)(((plain << 3) | (plain >> 5)) & 0xFF);
    return (unsigned char)(rotated ^ 0xA5);
}

unsigned char vynUnscrambleByte(unsigned char stored)
{
    unsigned char rotated = (unsigned char)(stored ^ 0xA5);
    return (unsigned char)(((rotated >> 3) | (rotated << 5)) & 0xFF);
}

void vynScrambleTextRecord(VynTextRecord* r)
{
    size_t i;
    for (i = 0; i < VYN_TEXT_TITLE_FIELD; ++i)
        r->title[i] = vynScrambleByte(r->title[i]);
    for (i = 0; i < VYN_TEXT_DESCRIPTION_FIELD; ++i)
        r->description[i] = vynScrambleByte(r->description[i]);
}

void vynUnscrambleTextRecord(VynTextRecord* r)
{
    size_t i;
    for (i = 0; i < VYN_TEXT_TITLE_FIELD; ++i)
        r->title[i] = vynUnscrambleByte(r->title[i]);
    for (i = 0; i < VYN_TEXT_DESCRIPTION_FIELD; ++i)
        r->description[i] = vynUnscrambleByte(r->description[i]);
}

size_t vynFirstLineLength(const char* bytes, size_t size)
{
    size_t n = 0;
    while (n < size && n < VYN_MAX_LINE_BYTES && bytes[n] != '\n')
        ++n;
    return n;
}

/* ==== Windows BMP, as SDL 1.2 loads it ==================================
 * SDL 1.2 reads BMPs of 1, 4, 8, 16, 24 and 32 bits without compression;
 * "bit fields" only tell it where to find colour masks. It refuses every
 * compressed kind (RLE8, RLE4, JPEG, PNG) and fails on pixel rows cut short.
 * It knows two headers: the 12-byte one of OS/2, and the 40 bytes that
 * begin every Windows header, after which it reads the palette, or the
 * colour masks of 16 and 32 bits, without looking at the header's size.
 * So a palette, or masks, behind a larger header are read from the wrong
 * place: such a file loads with wrong colours. */

#define FILE_HEADER_BYTES 14
#define WINDOWS_HEADER_BYTES 40
#define MAX_BMP_SIDE 32768L

static unsigned long u16At(const unsigned char* b, size_t at)
{
    return (unsigned long)b[at] | ((unsigned long)b[at + 1] << 8);
}

static unsigned long u32At(const unsigned char* b, size_t at)
{
    return u16At(b, at) | (u16At(b, at + 2) << 16);
}

/* Whether the colour masks SDL takes for a 16 or 32-bit picture describe
 * its pixels: the masks given with bit fields, or for a plain picture the
 * ones that come with it (5-5-5, or 8-8-8), when SDL reads masks at all. */
static int masksFit(const unsigned char* b, size_t size, const VynBmpInfo* info)
{
    unsigned long red, green, blue;
    int readsMasks = info->compression == 3 ||
                     (unsigned long)info->pixelOffset != FILE_HEADER_BYTES + (unsigned long)info->headerSize;
    if (!readsMasks)
        return 1;
    if (size < FILE_HEADER_BYTES + WINDOWS_HEADER_BYTES + 12)
        return 0;
    red = u32At(b, FILE_HEADER_BYTES + WINDOWS_HEADER_BYTES);
    green = u32At(b, FILE_HEADER_BYTES + WINDOWS_HEADER_BYTES + 4);
    blue = u32At(b, FILE_HEADER_BYTES + WINDOWS_HEADER_BYTES + 8);
    /* No masks at all: SDL falls back to 8-8-8, right for 32 bits only. */
    if (red == 0 && green == 0 && blue == 0)
        return info->depth == 32;
    if (info->compression == 3)
        return red != 0 && green != 0 && blue != 0 && !(red & green) && !(green & blue) && !(red & blue);
    if (info->depth == 16)
        return red == 0x7C00 && green == 0x03E0 && blue == 0x001F;
    return red == 0xFF0000UL && green == 0xFF00 && blue == 0xFF;
}

VynResult vynCheckBmp(const void* data, size_t size, VynBmpInfo* out)
{
    const unsigned char* b = (const unsigned char*)data;
    VynBmpInfo info;
    unsigned long headerSize, offset, rowBytes, colours = 0, headersEnd;
    long width, height, rows;

    memset(&info, 0, sizeof info);
    if (out)
        *out = info;
    if (!b || size < FILE_HEADER_BYTES + 4 || b[0] != 'B' || b[1] != 'M')
        return VynErrorNotBmp;
    offset = u32At(b, 10);
    headerSize = u32At(b, 14);
    if ((headerSize != 12 && headerSize < WINDOWS_HEADER_BYTES) || headerSize > 4096 ||
        size < FILE_HEADER_BYTES + headerSize)
        return VynErrorNotBmp;
    if (headerSize == 12) {
        width = (long)u16At(b, 18);
        height = (long)u16At(b, 20);
        info.depth = (int32_t)u16At(b, 24);
    } else {
        width = (long)vynReadLE32(b + 18);
        height = (long)vynReadLE32(b + 22);
        info.depth = (int32_t)u16At(b, 28);
        info.compression = vynReadLE32(b + 30);
        colours = u32At(b, 46);
    }
    info.headerSize = (int32_t)headerSize;
    info.width = (int32_t)width;
    info.height = (int32_t)height;
    info.pixelOffset = offset > (unsigned long)VYN_INT32_MAX ? -1 : (int32_t)offset;
    if (out)
        *out = info;

    switch (info.depth) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return VynErrorBmpDepth;
    }
    if (info.compression != 0 && info.compression != 3)
        return VynErrorBmpCompression;
    /* Bounded before it is negated: -INT32_MIN does not fit a 32-bit long. */
    if (width <= 0 || width > MAX_BMP_SIDE || height == 0 || height > MAX_BMP_SIDE || height < -MAX_BMP_SIDE)
        return VynErrorNotBmp;
    rows = height < 0 ? -height : height;

    headersEnd = FILE_HEADER_BYTES + headerSize;
    if (info.depth <= 8) {
        unsigned long most = 1UL << info.depth;
        if (colours == 0)
            colours = most;
        if (colours > most || headerSize > WINDOWS_HEADER_BYTES)
            return VynErrorNotBmp;
        headersEnd += colours * (headerSize == 12 ? 3 : 4);
    } else if (info.depth != 24) {
        if (headerSize == 12 || !masksFit(b, size, &info))
            return VynErrorNotBmp;
        if (info.compression == 3 && headerSize == WINDOWS_HEADER_BYTES)
            headersEnd += 12;
    }
    if (offset < headersEnd || offset >= size)
        return VynErrorNotBmp;
    rowBytes = ((unsigned long)width * (unsigned long)info.depth + 31) / 32 * 4;
    if ((size - offset) / rowBytes < (unsigned long)rows)
        return VynErrorNotBmp;
    return VynOk;
}

/* ==== Card files =========================================================
 * The rules for every file on the card, written once here: the kit uses
 * them, and VYN and its card tool reach them through their C++ face
 * (sdk/files.h), so that all three see a card alike. sdk/card_files.h
 * declares the same for them. */

#define VYN_FILE_READ 0
#define VYN_FILE_CUT 1
#define VYN_FILE_MISSING 2
#define VYN_FILE_UNREADABLE 3
#define VYN_FILE_NO_MEMORY 4

#define VYN_WHOLE_NONE 0
#define VYN_WHOLE_SIZE_16 1
#define VYN_WHOLE_SIZE_20 2
#define VYN_WHOLE_RECORDS_16 3
#define VYN_WHOLE_RECORDS_128 4
#define VYN_WHOLE_ENDS_IN_LINE 5
#define VYN_WHOLE_NOT_EMPTY 6

int vynCardRead(const char* path, size_t limit, int whole, unsigned char** data, size_t* size);
int vynCardFileExists(const char* path, int whole);
VynResult vynCardWrite(const char* path, const void* data, size_t size);
int vynCardMakeFolder(const char* path, unsigned int mode);
int vynCardMove(const char* from, const char* to);
int vynCardRemove(const char* path);
int vynCardRemoveFolder(const char* path);
int vynCardCreateEmpty(const char* path);
int vynCardSyncWhole(int fd);

/* a + b + c in a new string; null when out of memory. */
static char* joined(const char* a, const char* b, const char* c)
{
    size_t na = strlen(a), nb = strlen(b), nc = strlen(c);
    char* out = (char*)malloc(na + nb + nc + 1);
    if (!out)
        return 0;
    memcpy(out, a, na);
    memcpy(out + na, b, nb);
    memcpy(out + na + nb, c, nc + 1);
    return out;
}

static int entryExists(const char* path)
{
    struct stat st;
    return lstat(path, &st) == 0;
}

static int isFolder(const char* path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

/* Reads at most limit bytes of the file open as fd (closed here), st its
 * status. The block grows as the file does, so a small file under a large
 * limit costs little. */
static int readOpenFile(int fd, const struct stat* st, size_t limit, unsigned char** data, size_t* size)
{
    size_t capacity = limit;
    int state = VYN_FILE_READ;
    unsigned char spare;
    ssize_t got;

    /* A pipe or a device is never read: reading one could wait for ever. */
    if (!S_ISREG(st->st_mode)) {
        close(fd);
        return S_ISDIR(st->st_mode) ? VYN_FILE_UNREADABLE : VYN_FILE_MISSING;
    }
    /* Room for the whole file and the end of it, when the limit allows. */
    if (st->st_size >= 0 && (unsigned long)st->st_size < (unsigned long)capacity)
        capacity = (size_t)st->st_size + 1;
    if (capacity < 256)
        capacity = limit < 256 ? limit : 256;
    *data = (unsigned char*)malloc(capacity > 0 ? capacity : 1);
    if (!*data) {
        close(fd);
        return VYN_FILE_NO_MEMORY;
    }
    for (;;) {
        if (*size == capacity) {
            unsigned char* larger;
            if (capacity == limit)
                break;
            capacity = limit - capacity < capacity ? limit : 2 * capacity;
            larger = (unsigned char*)realloc(*data, capacity);
            if (!larger) {
                state = VYN_FILE_NO_MEMORY;
                break;
            }
            *data = larger;
        }
        got = read(fd, *data + *size, capacity - *size);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            state = VYN_FILE_UNREADABLE;
            break;
        }
        if (got == 0)
            break;
        *size += (size_t)got;
    }
    /* At the limit: one byte more tells a file that goes on from one that
     * ends there. */
    while (state == VYN_FILE_READ && *size == limit) {
        got = read(fd, &spare, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            state = VYN_FILE_UNREADABLE;
        else if (got > 0)
            state = VYN_FILE_CUT;
        break;
    }
    close(fd);
    if (state != VYN_FILE_READ && state != VYN_FILE_CUT) {
        free(*data);
        *data = 0;
        *size = 0;
    }
    return state;
}

/* Whether a leftover, open as fd with status st, is whole by the rule. An
 * empty one never is: a cut between creating the temporary and writing
 * into it leaves that, whatever the file was to hold. */
static int leftoverIsWhole(int fd, const struct stat* st, int whole)
{
    unsigned char last;
    if (!S_ISREG(st->st_mode) || st->st_size <= 0)
        return 0;
    switch (whole) {
    case VYN_WHOLE_SIZE_16: return st->st_size == 16;
    case VYN_WHOLE_SIZE_20: return st->st_size == 20;
    case VYN_WHOLE_RECORDS_16: return st->st_size % 16 == 0;
    case VYN_WHOLE_RECORDS_128: return st->st_size % 128 == 0;
    case VYN_WHOLE_ENDS_IN_LINE: return pread(fd, &last, 1, st->st_size - 1) == 1 && last == '\n';
    case VYN_WHOLE_NOT_EMPTY: return 1;
    default: return 0;
    }
}

/* Opens path's leftover "<path>.new" when it is whole: its descriptor and
 * status, or -1 (nothing usable there) or -2 (out of memory). */
static int openWholeLeftover(const char* path, int whole, struct stat* st)
{
    char* leftover;
    int fd;
    if (whole == VYN_WHOLE_NONE)
        return -1;
    leftover = joined(path, ".new", "");
    if (!leftover)
        return -2;
    fd = open(leftover, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    free(leftover);
    if (fd < 0)
        return -1;
    if (fstat(fd, st) != 0 || !leftoverIsWhole(fd, st, whole)) {
        close(fd);
        return -1;
    }
    return fd;
}

int vynCardRead(const char* path, size_t limit, int whole, unsigned char** data, size_t* size)
{
    struct stat st;
    int fd;
    *data = 0;
    *size = 0;
    /* O_NONBLOCK: opening a named pipe must not wait for a writer. */
    fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = openWholeLeftover(path, whole, &st);
        if (fd == -2)
            return VYN_FILE_NO_MEMORY;
        return fd < 0 ? VYN_FILE_MISSING : readOpenFile(fd, &st, limit, data, size);
    }
    if (fd < 0)
        return errno == ENOTDIR || errno == ENXIO ? VYN_FILE_MISSING : VYN_FILE_UNREADABLE;
    if (fstat(fd, &st) != 0) {
        close(fd);
        return VYN_FILE_UNREADABLE;
    }
    return readOpenFile(fd, &st, limit, data, size);
}

int vynCardFileExists(const char* path, int whole)
{
    struct stat st;
    int fd;
    if (stat(path, &st) == 0)
        return 1;
    fd = openWholeLeftover(path, whole, &st);
    if (fd < 0)
        return 0;
    close(fd);
    return 1;
}

/* The length of the folder part of path: up to and with the slash before
 * its last name (trailing slashes ignored); 0 for a bare name. */
static size_t folderPartLength(const char* path)
{
    size_t end = strlen(path);
    while (end > 1 && path[end - 1] == '/')
        --end;
    while (end > 0 && path[end - 1] != '/')
        --end;
    return end;
}

/* Makes sure the entry list of the folder that holds path (the last name
 * of path) reaches the card: the place for every sync of a folder after a
 * change of its entries. On FAT it writes the allocation table too, and
 * ends in a flush of the card's cache. 0, or -1 when the folder could not
 * be synced; errno is kept for the caller either way. */
static int syncFolderOf(const char* path)
{
    size_t end = folderPartLength(path);
    char* folder = (char*)malloc(end + 2);
    int fd, saved = errno, synced = -1;
    if (!folder)
        return -1;
    if (end == 0) {
        folder[0] = '.';
        folder[1] = 0;
    } else {
        memcpy(folder, path, end);
        folder[end] = 0;
    }
    fd = open(folder, O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        synced = fsync(fd);
        close(fd);
    }
    free(folder);
    errno = saved;
    return synced;
}

/* Syncs the entry at path itself (a file or a folder; a link is left).
 * 0, or -1 when it could not be synced; errno is kept. */
static int syncEntry(const char* path)
{
    int saved = errno, synced = -1;
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        synced = fsync(fd);
        close(fd);
    }
    errno = saved;
    return synced;
}

/* Writes the bytes of an open file to the card and nothing else: the
 * file's entry (its first cluster, its size) stays on the card as it was,
 * for a new temporary the empty entry it was made with. */
static int syncBytesOnly(int fd)
{
#ifdef VYN_HAVE_SYNC_FILE_RANGE
    if (sync_file_range(fd, 0, 0,
                        SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER) == 0)
        return 0;
    if (errno != ENOSYS)
        return -1;
#endif
    return fsync(fd);
}

/* On a FAT card a change of entries touches places written back
 * separately: the folder's entry, the allocation table and, for a file,
 * its bytes. Left to the kernel, a power cut can find the table already
 * saying a file's clusters are free while its entry still points at them
 * (or an entry pointing at a folder whose first cluster was never
 * written), and the next program to grow a file hands those clusters out a
 * second time. A card may also keep writes in its cache and store them in
 * any order until it is sent a flush: Linux's FAT sends one at the end of
 * every fsync, and none with syncfs or sync (FAT has no hook for them). So
 * every change reaches the card in steps, each ended by an fsync, in an
 * order that leaves at worst clusters nobody uses (which is all a cut
 * between any two writes of FAT can be made to leave, and what the card's
 * check gives back).
 *
 * A folder made, or an empty file created, has its entry whole from the
 * start (a new folder's points at its first cluster), and Linux lists the
 * new folder's first blocks with its parent's, ahead of the entry. So the
 * new folder or file is synced first, which, as it is clean, writes just
 * the allocation table (taking the cluster), and then the parent, whose
 * sync writes the new cluster and then the entry. Syncing the whole card
 * there instead writes in block order, where the entry tends to come
 * before the new cluster; and the parent's sync is also what lets go of
 * the new folder's blocks, which until then are the parent's to sync,
 * not the new folder's own. The new cluster and the entry still go in the
 * parent's one sync, before one flush: a card that reorders what it was
 * sent between two flushes (or 2.6.24, which writes in block order) can
 * keep the entry alone, and no call a program can make writes the two
 * apart (docs/console.md).
 *
 * A file written whole (vynCardWrite; the kit's changes too) goes to a new
 * temporary "<name>.new" first. Its bytes alone are written out
 * (syncBytesOnly), then a folder's fsync writes the allocation table
 * taking its clusters and flushes, while the temporary's entry on the card
 * is still the empty one it was made with, or not there at all: a
 * temporary's entry is filled in only when its file is synced, and it
 * never is. Only then is the temporary renamed over the name and the
 * name's entry, now pointing at the new clusters, synced. As no entry on
 * the card but the name's ever points at the new clusters, no order of the
 * blocks can leave two names on one chain (the rename writes the
 * temporary's removal and the name's entry, which may lie in two blocks),
 * and the entry reaches the card only after what it points at. The file
 * replaced is held open until then, so that its clusters stay taken; they
 * go free with the next sync (a cut first leaves them taken by no name).
 * A cut leaves the old file or the new one, and at worst an empty
 * leftover temporary, which no reader takes for whole. On a kernel that
 * sends no flush (the console's 2.6.24, whose MMC driver has none) each
 * fsync on FAT writes every changed block of the card and waits for
 * them: there a file written costs two such syncs.
 *
 * Anything else moved to a new name (a folder) is written with the whole
 * card at once: the kernel fills in every changed entry first and then
 * writes the blocks (syncfs), and a fsync of the moved entry sends the
 * flush. A kernel without syncfs (before 2.6.39, the console's) writes
 * the whole card at every fsync on FAT anyway, after filling in the entry
 * synced. */

int vynCardSyncWhole(int fd)
{
#if defined(__linux__) && defined(SYS_syncfs)
    static int missing = 0;
    int saved = errno;
    if (missing)
        return -1;
    if (syscall(SYS_syncfs, fd) == 0) {
        /* The flush, which FAT's syncfs leaves out. */
        if (fsync(fd) == 0)
            return 0;
    } else if (errno == ENOSYS) {
        missing = 1;
    }
    errno = saved;
    return -1;
#else
    (void)fd;
    return -1;
#endif
}

/* Syncs a name just moved to: the whole card where the kernel can, else
 * the moved entry itself (its folders are then the caller's). 1 when the
 * whole card went. */
static int syncNewName(const char* path)
{
    int whole = 0, saved = errno;
    int fd = open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        whole = vynCardSyncWhole(fd) == 0;
        if (!whole)
            fsync(fd);
        close(fd);
    }
    errno = saved;
    return whole;
}

int vynCardMakeFolder(const char* path, unsigned int mode)
{
    if (mkdir(path, (mode_t)mode) != 0)
        return -1;
    syncEntry(path);
    syncFolderOf(path);
    return 0;
}

/* Holds the regular file at path open, or -1. */
static int holdReplaced(const char* path)
{
    struct stat st;
    if (lstat(path, &st) == 0 && S_ISREG(st.st_mode))
        return open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    return -1;
}

static int sameFolder(const char* a, const char* b)
{
    size_t n = folderPartLength(a);
    return n == folderPartLength(b) && strncmp(a, b, n) == 0;
}

/* A file moved over another, when the moved file's entry on the card may
 * already point at its clusters (a leftover of a cut write put in place):
 * the file it replaces is held open meanwhile, so that its clusters stay
 * allocated until the entries are on the card. First the folders: the
 * moved file's old entry goes while the name still points at the old
 * file; then the name's entry, pointing at the new clusters; last the old
 * file is let go and the folder synced once more, which writes its
 * clusters free. Syncing the name's entry first would for a moment have
 * both names point at the same clusters; letting the old file go first
 * would have the name point at free ones. Anything moved to a new name (a
 * folder too, and into another folder) is a new name: see above. */
int vynCardMove(const char* from, const char* to)
{
    struct stat st;
    int held = -1;
    if (lstat(from, &st) == 0 && S_ISREG(st.st_mode))
        held = holdReplaced(to);
    if (rename(from, to) != 0) {
        int saved = errno;
        if (held >= 0)
            close(held);
        errno = saved;
        return -1;
    }
    if (held < 0 && syncNewName(to))
        return 0;
    syncFolderOf(to);
    if (!sameFolder(from, to))
        syncFolderOf(from);
    if (held >= 0) {
        syncEntry(to);
        close(held);
        syncFolderOf(to);
    }
    return 0;
}

/* A removal is held open across its folder's sync: Linux frees a FAT
 * file's clusters (in the allocation table, which a sync writes with the
 * folder) only once the last holder lets it go, so the entry's removal
 * reaches the card before the table counts its clusters free; the other
 * way round a cut could leave the entry pointing at free clusters. The
 * clusters go free with the next sync (a cut first leaves them taken by no
 * name). */
static void letGo(int held)
{
    int saved = errno;
    if (held >= 0)
        close(held);
    errno = saved;
}

int vynCardRemove(const char* path)
{
    int held = holdReplaced(path);
    if (unlink(path) != 0) {
        letGo(held);
        return -1;
    }
    syncFolderOf(path);
    letGo(held);
    return 0;
}

int vynCardRemoveFolder(const char* path)
{
    int held = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (rmdir(path) != 0) {
        letGo(held);
        return -1;
    }
    syncFolderOf(path);
    letGo(held);
    return 0;
}

int vynCardCreateEmpty(const char* path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    int synced;
    if (fd < 0)
        return -1;
    synced = fsync(fd);
    if (close(fd) != 0)
        synced = -1;
    syncFolderOf(path);
    return synced == 0 ? 0 : -1;
}

static int writeAll(int fd, const unsigned char* data, size_t size)
{
    while (size > 0) {
        ssize_t put = write(fd, data, size);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return 0;
        data += put;
        size -= (size_t)put;
    }
    return 1;
}

/* Makes the temporary at path: a leftover of a cut write (or anything
 * planted there) goes first, so that O_EXCL can refuse to reuse whatever
 * stands at the name and O_NOFOLLOW refuse a link: the bytes can only land
 * in a new file. Writes the bytes and syncs them alone (see above). 1 when
 * done; else 0 with errno, and no temporary left. */
static int writeTemporary(const char* path, const unsigned char* data, size_t size)
{
    int fd, ok, saved;
    if (unlink(path) != 0 && errno != ENOENT)
        return 0;
    fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return 0;
    ok = writeAll(fd, data, size) && syncBytesOnly(fd) == 0;
    saved = errno;
    ok = close(fd) == 0 && ok;
    if (!ok) {
        unlink(path);
        errno = saved;
    }
    return ok;
}

VynResult vynCardWrite(const char* path, const void* data, size_t size)
{
    char* temporary = joined(path, ".new", "");
    int held, ok, isNew;
    if (!temporary)
        return VynErrorOutOfMemory;
    if (!writeTemporary(temporary, (const unsigned char*)data, size)) {
        free(temporary);
        return VynErrorWrite;
    }
    /* The allocation table taking the temporary's clusters, then the
     * rename, then the name's entry. */
    ok = syncFolderOf(temporary) == 0;
    held = ok ? holdReplaced(path) : -1;
    isNew = ok && held < 0 && !entryExists(path);
    if (ok && rename(temporary, path) != 0)
        ok = 0;
    if (ok) {
        ok = syncEntry(path) == 0;
        /* A new name's long-name slots may lie in the block before its
         * entry, and the temporary's removal in another. */
        if (isNew && syncFolderOf(path) != 0)
            ok = 0;
    } else {
        int saved = errno;
        unlink(temporary);
        errno = saved;
    }
    letGo(held);
    free(temporary);
    return ok ? VynOk : VynErrorWrite;
}

/* ---- the kit's own use of them ---- */

/* Bytes read from a file, owned by the caller. */
typedef struct Buffer {
    unsigned char* data;
    size_t size;
} Buffer;

static void freeBuffer(Buffer* buffer)
{
    free(buffer->data);
    buffer->data = 0;
    buffer->size = 0;
}

/* Reads at most limit bytes of a file, by the card's rules. A missing file,
 * and a pipe or a device, read as empty: games start from nothing. A
 * folder, or a file that is there but cannot be read, is VynErrorRead, so
 * that no write replaces records it never saw; one longer than limit is
 * VynErrorTooLarge when refuseLonger is set, and is cut at limit otherwise. */
static VynResult readLimited(const char* path, size_t limit, int whole, int refuseLonger, Buffer* out)
{
    switch (vynCardRead(path, limit, whole, &out->data, &out->size)) {
    case VYN_FILE_READ:
    case VYN_FILE_MISSING:
        return VynOk;
    case VYN_FILE_CUT:
        if (!refuseLonger)
            return VynOk;
        freeBuffer(out);
        return VynErrorTooLarge;
    case VYN_FILE_NO_MEMORY:
        return VynErrorOutOfMemory;
    default:
        return VynErrorRead;
    }
}

/* ==== Names and texts ==================================================== */

static int hasControlByte(const char* text)
{
    const unsigned char* p = (const unsigned char*)text;
    for (; *p; ++p)
        if (*p < 32 || *p == 127)
            return 1;
    return 0;
}

/* A byte VYN's font draws as a box: the control bytes, and 128 to 159,
 * which Latin-1 leaves to control codes while an editor on another system
 * writes its quotes, dashes and euro sign there. The first one, or null. */
static const unsigned char* unshownByte(const char* text)
{
    const unsigned char* p = (const unsigned char*)text;
    for (; *p; ++p)
        if (*p < 32 || *p == 127 || (*p >= 0x80 && *p <= 0x9F))
            return p;
    return 0;
}

/* The length of the well-formed UTF-8 sequence of two to four bytes at p
 * (no overlong forms, no surrogates, nothing past U+10FFFF), else 0; its
 * character in *code. */
static size_t utf8Sequence(const unsigned char* p, unsigned long* code)
{
    size_t n, i;
    unsigned long c;
    if (p[0] >= 0xC2 && p[0] <= 0xDF) {
        n = 2;
        c = p[0] & 0x1FUL;
    } else if (p[0] >= 0xE0 && p[0] <= 0xEF) {
        n = 3;
        c = p[0] & 0x0FUL;
    } else if (p[0] >= 0xF0 && p[0] <= 0xF4) {
        n = 4;
        c = p[0] & 0x07UL;
    } else {
        return 0;
    }
    for (i = 1; i < n; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (p[i] & 0x3FUL);
    }
    if ((n == 3 && c < 0x800) || (n == 4 && (c < 0x10000 || c > 0x10FFFF)) || (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *code = c;
    return n;
}

/* Whether a text is UTF-8 that is not plain ASCII: every byte above 127
 * part of a well-formed sequence, and at least one such sequence. Its
 * first character past ASCII in *code, its bytes at *at. */
static int looksLikeUtf8(const char* text, unsigned long* code, const unsigned char** at)
{
    const unsigned char* p = (const unsigned char*)text;
    int found = 0;
    while (*p) {
        unsigned long c;
        size_t n;
        if (*p < 0x80) {
            ++p;
            continue;
        }
        n = utf8Sequence(p, &c);
        if (n == 0)
            return 0;
        if (!found) {
            *code = c;
            *at = p;
            found = 1;
        }
        p += n;
    }
    return found;
}

static int sameIgnoringCase(const char* a, const char* b, size_t n)
{
    size_t i;
    for (i = 0; i < n; ++i) {
        int ca = (unsigned char)a[i], cb = (unsigned char)b[i];
        if (ca >= 'A' && ca <= 'Z')
            ca += 'a' - 'A';
        if (cb >= 'A' && cb <= 'Z')
            cb += 'a' - 'A';
        if (ca != cb)
            return 0;
        if (ca == 0)
            return 1;
    }
    return 1;
}

/* A name that becomes one path component and survives VYN's key=value
 * reader (which drops trailing spaces) when it goes into "vyn.ranking". */
static int isSafeName(const char* name)
{
    size_t n = strlen(name);
    return n > 0 && strcmp(name, ".") != 0 && strcmp(name, "..") != 0 && !strchr(name, '/') &&
           !hasControlByte(name) && name[n - 1] != ' ';
}

/* "update" is the import marker and "vyn." names the profile's own files.
 * A FAT card compares names without regard to case, so "Update" is the
 * marker there, and "VYN.CFG" the profile's file; and it cannot store a
 * name with any of : \ * ? " < > | in it. */
static int isGameFolderName(const char* name)
{
    return isSafeName(name) && !sameIgnoringCase(name, "update", 7) && !sameIgnoringCase(name, "vyn.", 4) &&
           !strpbrk(name, ":\\*?\"<>|");
}

static int isProfileFolderName(const char* name)
{
    return isSafeName(name) && strncmp(name, "vyn_", 4) == 0;
}

static int isLanguageName(const char* name)
{
    size_t n = strlen(name);
    return n > 0 && !strchr(name, '/') && !hasControlByte(name) && name[n - 1] != ' ';
}

/* The names of the languages VYN ships (the "@lang" line of each of its
 * language files), which a profile's language is one of. */
static const char* const shippedLanguages[] = {"Deutsch", "English", "Espanol", "Francais",
                                               "Italiano", "Nederlands", "Portugues"};
#define SHIPPED_LANGUAGES (sizeof shippedLanguages / sizeof shippedLanguages[0])

const char* vynShippedLanguage(size_t index)
{
    return index < SHIPPED_LANGUAGES ? shippedLanguages[index] : 0;
}

int vynIsShippedLanguage(const char* name)
{
    size_t i;
    for (i = 0; name && i < SHIPPED_LANGUAGES; ++i)
        if (strcmp(name, shippedLanguages[i]) == 0)
            return 1;
    return 0;
}

int vynItemIsDefined(const VynItem* items, size_t count, int32_t number)
{
    size_t i;
    for (i = 0; i < count; ++i)
        if (items[i].number == number)
            return 1;
    return 0;
}
/* ==== What a failure was about ========================================== */

/* The file the last failed call was working on, and why, for
 * vynErrorDetail. A fixed buffer, so that reporting never fails itself; a
 * path too long for it is cut. */
static char detail[768];

static void clearDetail(void)
{
    detail[0] = 0;
}

static void addDetail(const char* text)
{
    size_t used = strlen(detail), n = strlen(text);
    if (n > sizeof detail - 1 - used)
        n = sizeof detail - 1 - used;
    memcpy(detail + used, text, n);
    detail[used + n] = 0;
}

/* before + path + after, with the system's reason when why is nonzero. */
static void setDetail(const char* before, const char* path, const char* after, int why)
{
    clearDetail();
    addDetail(before);
    addDetail(path);
    addDetail(after);
    if (why) {
        addDetail(": ");
        addDetail(strerror(why));
    }
}

/* Why a file could not be read, after readLimited refused it. */
static void readFailure(const char* path, VynResult result, size_t limit, int why)
{
    char number[32];
    if (result == VynErrorTooLarge) {
        sprintf(number, "%lu", (unsigned long)limit);
        setDetail("", path, " is larger than the ", 0);
        addDetail(number);
        addDetail(" bytes the kit reads of it");
    } else if (isFolder(path)) {
        setDetail("", path, " is a folder, not a file", 0);
    } else if (result == VynErrorRead) {
        setDetail("cannot read ", path, "", why);
    }
}

const char* vynErrorDetail(void)
{
    return detail;
}


/* "item 7" and the like, into the detail. */
static void addNumber(const char* before, long number, const char* after)
{
    char text[32];
    sprintf(text, "%ld", number);
    addDetail(before);
    addDetail(text);
    addDetail(after);
}

/* ==== The game handle ==================================================== */

/* A change a call asks for, kept until it is written: at once, or by
 * vynWriteChanges with the others collected since vynBeginChanges. */
#define CHANGE_DEFINE 1    /* number, value = points, secret */
#define CHANGE_ACHIEVE 2   /* number, value = flag */
#define CHANGE_SET_SCORE 3 /* value */
#define CHANGE_ADD_SCORE 4 /* value */
#define CHANGE_TEXT 5      /* name = texts file, number, bytes = the stored 128-byte record */
#define CHANGE_FILE 6      /* name = file, bytes = its whole content */

typedef struct Change {
    int kind;
    int32_t number;
    int32_t value;
    int secret;
    char* name;
    unsigned char* bytes;
    size_t size;
} Change;

struct VynGame {
    char* profilePath; /* data root + profile folder + "/" */
    char* gamePath;    /* profilePath + game folder + "/" */
    int collecting;    /* between vynBeginChanges and vynWriteChanges */
    int freesPending;  /* files replaced and let go since the last sync */
    Change* changes;
    size_t count;
    size_t capacity;
};

static void freeChange(Change* change)
{
    free(change->name);
    free(change->bytes);
    change->name = 0;
    change->bytes = 0;
}

static void dropChanges(VynGame* game)
{
    size_t i;
    for (i = 0; i < game->count; ++i)
        freeChange(&game->changes[i]);
    free(game->changes);
    game->changes = 0;
    game->count = 0;
    game->capacity = 0;
}

static VynResult readGameFile(const VynGame* game, const char* name, size_t limit, int whole, int refuseLonger,
                              Buffer* out)
{
    char* path = joined(game->gamePath, name, "");
    VynResult result;
    out->data = 0;
    out->size = 0;
    if (!path)
        return VynErrorOutOfMemory;
    errno = 0;
    result = readLimited(path, limit, whole, refuseLonger, out);
    if (result != VynOk)
        readFailure(path, result, limit, errno);
    free(path);
    return result;
}

/* ---- One writer at a time ----
 * Every writer of a game's files (games through this kit, and the card
 * tool) first takes an exclusive flock on the game's folder, so two of
 * them never read the same records and each write back its own change, and
 * never share a temporary. flock is the kernel's own and works on a FAT
 * card; it goes with the process, so a writer that dies lets go. A file
 * system that has no flock at all is written without it. */

#define LOCK_WAIT_MS 5000
#define LOCK_STEP_MS 5

static VynResult lockGame(const VynGame* game, int* fd)
{
    long waited = 0;
    *fd = open(game->gamePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (*fd < 0) {
        setDetail("cannot open the game's folder ", game->gamePath, "", errno);
        return errno == ENOENT ? VynErrorNotFolder : VynErrorWrite;
    }
    for (;;) {
        struct timespec step;
        if (flock(*fd, LOCK_EX | LOCK_NB) == 0)
            return VynOk;
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK && errno != EAGAIN)
            return VynOk;
        if (waited >= LOCK_WAIT_MS) {
            setDetail("", game->gamePath,
                      " is being written by another program or thread (a second writer of this game's records, "
                      "such as a second vynOpenGame of the game) and stayed so for 5 seconds",
                      0);
            close(*fd);
            *fd = -1;
            return VynErrorBusy;
        }
        step.tv_sec = 0;
        step.tv_nsec = LOCK_STEP_MS * 1000000L;
        nanosleep(&step, 0);
        waited += LOCK_STEP_MS;
    }
}

static void unlockGame(int fd)
{
    if (fd >= 0)
        close(fd); /* lets the lock go */
}

/* ---- Writing several files as one change ----
 * Each file is written whole to "<name>.new" and its bytes synced alone,
 * as vynCardWrite does; then one folder's fsync (with the "update" marker,
 * made before the temporaries, when it is new) writes the allocation table
 * and flushes. The renames over the files follow, while every file
 * replaced is held open so that its clusters stay taken, and the whole
 * card is synced once (syncCard), which fills in the moved entries; the
 * replaced files are let go after it, and their clusters go free with the
 * next sync. The files that items use (texts, pictures, title) go so
 * before the items that use them (vyn.dat, with the summary that counts
 * it), as a group of their own, so a cut never leaves items whose texts
 * are missing. On the console's 2.6.24 an award is then two syncs of the
 * card (the folder's fsync and sync()), a change of items and of other
 * files four. */

/* Syncs the whole card: syncfs and a flush, which Linux's FAT leaves out of
 * syncfs (a fsync of the folder open as fd). A kernel without syncfs
 * (before 2.6.39, the console's) syncs with sync(), which on the console
 * has only the card to write and no cache to flush. */
static int syncCard(int fd)
{
#if defined(__linux__) && defined(SYS_syncfs)
    static int missing = 0;
    if (!missing) {
        if (syscall(SYS_syncfs, fd) == 0)
            return fsync(fd);
        if (errno != ENOSYS)
            return -1;
        missing = 1;
    }
#else
    (void)fd;
#endif
    sync();
    return 0;
}

/* One file of a change: its name, what it held (data null when missing)
 * and what it is to hold. */
typedef struct Edit {
    char* name;
    Buffer old;
    unsigned char* bytes;
    size_t size;
    int changed;
    /* while writing */
    char* path;
    char* temporary;
    int held;
} Edit;

typedef struct EditList {
    Edit* edits;
    size_t count;
    size_t capacity;
} EditList;

static void freeEdits(EditList* list)
{
    size_t i;
    for (i = 0; i < list->count; ++i) {
        Edit* e = &list->edits[i];
        free(e->name);
        freeBuffer(&e->old);
        free(e->bytes);
        free(e->path);
        free(e->temporary);
        if (e->held >= 0)
            close(e->held);
    }
    free(list->edits);
    list->edits = 0;
    list->count = list->capacity = 0;
}

static Edit* findEdit(EditList* list, const char* name)
{
    size_t i;
    for (i = 0; i < list->count; ++i)
        if (strcmp(list->edits[i].name, name) == 0)
            return &list->edits[i];
    return 0;
}

static Edit* addEdit(EditList* list, const char* name)
{
    Edit* e;
    if (list->count == list->capacity) {
        size_t capacity = list->capacity ? 2 * list->capacity : 8;
        Edit* larger = (Edit*)realloc(list->edits, capacity * sizeof(Edit));
        if (!larger)
            return 0;
        list->edits = larger;
        list->capacity = capacity;
    }
    e = &list->edits[list->count];
    memset(e, 0, sizeof *e);
    e->held = -1;
    e->name = joined(name, "", "");
    if (!e->name)
        return 0;
    ++list->count;
    return e;
}

static void removeTemporaries(EditList* list, size_t upTo)
{
    size_t i;
    int saved = errno;
    for (i = 0; i < upTo; ++i)
        if (list->edits[i].changed && list->edits[i].temporary)
            unlink(list->edits[i].temporary);
    errno = saved;
}

/* The hint for a failure that a second writer, one that does not take the
 * lock (an older kit), causes: its rename took our temporary, or its
 * temporary stood at our name. */
static void addSecondWriterHint(int why)
{
    if (why == ENOENT || why == EEXIST)
        addDetail(" (is another program writing this game's records at the same time?)");
}

/* Whether name is a file of the game's items. */
static int holdsItems(const char* name)
{
    return strcmp(name, "vyn.dat") == 0 || strcmp(name, "vyn.summary") == 0;
}

/* Writes one group of list's changed files (items when items, else the
 * others): the temporaries and their bytes; a fsync (of the marker's
 * folder when the marker is new, else of the game's), which writes the
 * allocation table and flushes; the renames, holding each replaced file
 * open; the whole card. The group's temporaries are made only now: the
 * whole card's sync of a group before would fill in their entries. 1 when
 * something was written; 0 when the group had nothing; -1 on failure, with
 * the detail set. */
static int replaceGroup(const VynGame* game, EditList* list, int folder, int items, const char* newMarker)
{
    size_t i;
    int any = 0;
    for (i = 0; i < list->count; ++i) {
        Edit* e = &list->edits[i];
        if (!e->changed || holdsItems(e->name) != items)
            continue;
        if (!writeTemporary(e->temporary, e->bytes, e->size)) {
            int why = errno;
            setDetail("cannot write ", e->temporary, "", why);
            addSecondWriterHint(why);
            removeTemporaries(list, list->count);
            return -1;
        }
        any = 1;
    }
    if (!any)
        return 0;
    if ((newMarker ? syncFolderOf(newMarker) : fsync(folder)) != 0) {
        setDetail("cannot write ", game->gamePath, " to the card", errno);
        removeTemporaries(list, list->count);
        return -1;
    }
    for (i = 0; i < list->count; ++i) {
        Edit* e = &list->edits[i];
        if (!e->changed || holdsItems(e->name) != items)
            continue;
        e->held = holdReplaced(e->path);
        if (rename(e->temporary, e->path) != 0) {
            int why = errno;
            setDetail("cannot write ", e->path, "", why);
            addSecondWriterHint(why);
            removeTemporaries(list, list->count);
            /* What was renamed already still goes to the card whole. */
            syncCard(folder);
            return -1;
        }
    }
    if (syncCard(folder) != 0) {
        setDetail("cannot write ", game->gamePath, " to the card", errno);
        return -1;
    }
    return 1;
}

/* Writes every changed file of list as one change. */
static VynResult replaceFiles(VynGame* game, EditList* list, int folder)
{
    char* marker;
    size_t i;
    int fd, markerMade = 0, written;
    for (i = 0; i < list->count; ++i) {
        Edit* e = &list->edits[i];
        if (!e->changed)
            continue;
        e->path = joined(game->gamePath, e->name, "");
        e->temporary = e->path ? joined(e->path, ".new", "") : 0;
        if (!e->temporary)
            return VynErrorOutOfMemory;
    }
    /* The marker first: from then on VYN recounts the profile whatever a
     * cut leaves. Made before the temporaries, and on the card with them,
     * before any rename. */
    marker = joined(game->profilePath, "update", "");
    if (!marker)
        return VynErrorOutOfMemory;
    if (!entryExists(marker)) {
        fd = open(marker, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) {
            setDetail("cannot leave the update marker ", marker, "", errno);
            free(marker);
            return VynErrorWrite;
        }
        if (fd >= 0) {
            close(fd);
            markerMade = 1;
        }
    }
    /* The files the items use, then the items. */
    written = replaceGroup(game, list, folder, 0, markerMade ? marker : 0);
    if (written >= 0)
        written = replaceGroup(game, list, folder, 1, markerMade && written == 0 ? marker : 0);
    free(marker);
    if (written < 0)
        return VynErrorWrite;
    /* Only now the replaced files go (freeEdits lets go of any left). The
     * fsync that began this change wrote the frees of the one before; this
     * change's go with the next, or with vynCloseGame. */
    game->freesPending = 0;
    for (i = 0; i < list->count; ++i) {
        Edit* e = &list->edits[i];
        if (e->held >= 0) {
            close(e->held);
            e->held = -1;
            game->freesPending = 1;
        }
    }
    return VynOk;
}

/* ==== Items and summary ================================================== */

typedef struct ItemList {
    VynItem* items;
    size_t count;
    size_t capacity;
} ItemList;

static void decodeItems(const Buffer* bytes, ItemList* list, size_t spare)
{
    size_t i;
    list->count = bytes->size / VYN_ITEM_BYTES;
    list->capacity = list->count + spare;
    list->items = (VynItem*)malloc((list->capacity ? list->capacity : 1) * sizeof(VynItem));
    if (!list->items) {
        list->count = list->capacity = 0;
        return;
    }
    for (i = 0; i < list->count; ++i)
        vynDecodeItem(bytes->data + i * VYN_ITEM_BYTES, &list->items[i]);
}

static VynResult readItemBytes(const VynGame* game, Buffer* bytes)
{
    return readGameFile(game, "vyn.dat", VYN_MAX_ITEMS * VYN_ITEM_BYTES, VYN_WHOLE_RECORDS_16, 1, bytes);
}

static VynResult readItems(const VynGame* game, ItemList* list, size_t spare)
{
    Buffer bytes;
    VynResult result = readItemBytes(game, &bytes);
    list->items = 0;
    list->count = list->capacity = 0;
    if (result != VynOk)
        return result;
    decodeItems(&bytes, list, spare);
    freeBuffer(&bytes);
    return list->items ? VynOk : VynErrorOutOfMemory;
}

/* The summary's bytes, one more than its 20 read, so that a summary with
 * bytes of the game's own after them is told from the kit's. */
static VynResult readSummaryBytes(const VynGame* game, Buffer* bytes)
{
    return readGameFile(game, "vyn.summary", VYN_SUMMARY_BYTES + 1, VYN_WHOLE_SIZE_20, 0, bytes);
}

static VynResult readSummary(const VynGame* game, VynSummary* summary)
{
    Buffer bytes;
    /* Bytes past the 20 that count are VYN's to ignore, and the kit's too. */
    VynResult result = readSummaryBytes(game, &bytes);
    if (result != VynOk)
        return result;
    vynDecodeSummary(bytes.data, bytes.size, summary);
    freeBuffer(&bytes);
    return VynOk;
}

/* a + b held within the 32-bit range, for a and b within it: a long may
 * be no wider than 32 bits. */
static int32_t addClamped(int32_t a, int32_t b)
{
    if (b > 0 && a > VYN_INT32_MAX - b)
        return (int32_t)VYN_INT32_MAX;
    if (b < 0 && a < -VYN_INT32_MAX - 1 - b)
        return (int32_t)(-VYN_INT32_MAX - 1);
    return (int32_t)(a + b);
}

void vynCountItems(const VynItem* items, size_t count, int32_t favouriteScore, VynSummary* s)
{
    size_t i;
    s->achievedCount = 0;
    s->points = 0;
    s->maxPoints = 0;
    for (i = 0; i < count; ++i) {
        s->maxPoints = addClamped(s->maxPoints, items[i].points);
        if (items[i].achieved != 0) {
            ++s->achievedCount;
            s->points = addClamped(s->points, items[i].points);
        }
    }
    s->itemCount = (int32_t)count;
    s->favouriteScore = favouriteScore;
}

static VynItem* findItem(const ItemList* list, int32_t number)
{
    size_t i;
    for (i = 0; i < list->count; ++i)
        if (list->items[i].number == number)
            return &list->items[i];
    return 0;
}

static int sameBytes(const Buffer* old, const unsigned char* bytes, size_t size)
{
    return old->data && old->size == size && (size == 0 || memcmp(old->data, bytes, size) == 0);
}

/* Whether a file holds bytes already: the same ones, under its own name.
 * A whole leftover "<name>.new" read in place of a missing file (a cut
 * before its rename) is put in its place, which writes it anew. */
static int alreadyThere(const VynGame* game, const char* name, const Buffer* old, const unsigned char* bytes,
                        size_t size)
{
    char* path;
    int there;
    if (!sameBytes(old, bytes, size))
        return 0;
    path = joined(game->gamePath, name, "");
    there = path && entryExists(path);
    free(path);
    return there;
}

/* The most a file the kit writes can hold, to read the old one for
 * comparison. */
static size_t fileLimit(const char* name)
{
    if (strncmp(name, "vyn.desc.", 9) == 0)
        return VYN_MAX_ITEMS * VYN_TEXT_RECORD_BYTES;
    if (strcmp(name, "vyn.title") == 0 || strcmp(name, "vyn.lang") == 0)
        return 2 * VYN_MAX_GAME_TEXT + 32;
    return VYN_MAX_PICTURE_BYTES;
}

/* The edit of a file, its old bytes read on first use. A texts file
 * starts from what it holds; any other file is replaced whole. */
static VynResult editOf(const VynGame* game, EditList* list, const char* name, int texts, Edit** out)
{
    Edit* e = findEdit(list, name);
    VynResult result;
    if (e) {
        *out = e;
        return VynOk;
    }
    e = addEdit(list, name);
    if (!e)
        return VynErrorOutOfMemory;
    result = readGameFile(game, name, fileLimit(name), texts ? VYN_WHOLE_RECORDS_128 : VYN_WHOLE_NONE, texts,
                          &e->old);
    if (result != VynOk)
        return result;
    if (texts) {
        size_t whole = e->old.size / VYN_TEXT_RECORD_BYTES * VYN_TEXT_RECORD_BYTES;
        e->bytes = (unsigned char*)malloc(whole + 1);
        if (!e->bytes)
            return VynErrorOutOfMemory;
        if (whole)
            memcpy(e->bytes, e->old.data, whole);
        e->size = whole;
    }
    *out = e;
    return VynOk;
}

/* A text record into the texts file's new bytes, over the record of its
 * item or after the others. */
static VynResult putTextRecord(Edit* e, int32_t number, const unsigned char* record)
{
    size_t count = e->size / VYN_TEXT_RECORD_BYTES, i;
    unsigned char* larger;
    for (i = 0; i < count; ++i) {
        if (vynReadLE32(e->bytes + i * VYN_TEXT_RECORD_BYTES) == number) {
            memcpy(e->bytes + i * VYN_TEXT_RECORD_BYTES, record, VYN_TEXT_RECORD_BYTES);
            return VynOk;
        }
    }
    if (count >= VYN_MAX_ITEMS)
        return VynErrorTooLarge;
    larger = (unsigned char*)realloc(e->bytes, (count + 1) * VYN_TEXT_RECORD_BYTES);
    if (!larger)
        return VynErrorOutOfMemory;
    e->bytes = larger;
    memcpy(e->bytes + count * VYN_TEXT_RECORD_BYTES, record, VYN_TEXT_RECORD_BYTES);
    e->size += VYN_TEXT_RECORD_BYTES;
    return VynOk;
}

static void itemDetail(const VynGame* game, int32_t number, const char* what, const char* file)
{
    clearDetail();
    addNumber("item ", (long)number, ": ");
    addDetail(what);
    addDetail(" (");
    addDetail(game->gamePath);
    addDetail(file);
    addDetail(")");
}

/* Applies the changes to the records as they are on the card, under the
 * game's lock, and writes what they change, all at once: nothing when
 * nothing changes, and nothing at all when any change cannot be made. The
 * item files go last, the summary before "vyn.dat": pictures, texts and
 * title are on the card before the items that use them, and a cut before
 * "vyn.dat" leaves VYN the game as it was (a summary ahead of its items
 * is mended at the next vynOpenGame). */
static VynResult commit(VynGame* game, Change* changes, size_t count)
{
    EditList edits;
    ItemList list;
    Buffer oldItems, oldSummary;
    VynSummary stored, fresh;
    unsigned char summaryBytes[VYN_SUMMARY_BYTES];
    unsigned char* itemBytes = 0;
    int32_t score;
    int touchesItems = 0, folder = -1;
    size_t i, j;
    VynResult result;

    memset(&edits, 0, sizeof edits);
    list.items = 0;
    oldItems.data = oldSummary.data = 0;
    oldItems.size = oldSummary.size = 0;
    if (count == 0)
        return VynOk;
    result = lockGame(game, &folder);
    if (result != VynOk)
        return result;
    result = readItemBytes(game, &oldItems);
    if (result == VynOk) {
        decodeItems(&oldItems, &list, VYN_LAST_ITEM);
        if (!list.items)
            result = VynErrorOutOfMemory;
    }
    if (result == VynOk)
        result = readSummaryBytes(game, &oldSummary);
    if (result != VynOk)
        goto done;
    vynDecodeSummary(oldSummary.data, oldSummary.size, &stored);
    score = stored.favouriteScore;

    for (i = 0; i < count && result == VynOk; ++i) {
        Change* c = &changes[i];
        VynItem* item;
        Edit* e;
        int32_t others = 0;
        switch (c->kind) {
        case CHANGE_DEFINE:
            touchesItems = 1;
            item = findItem(&list, c->number);
            for (j = 0; j < list.count; ++j)
                if (&list.items[j] != item)
                    others = addClamped(others, list.items[j].points);
            if (others > VYN_INT32_MAX - c->value) {
                itemDetail(game, c->number, "its points would take the game's past 2147483647", "vyn.dat");
                result = VynErrorPoints;
            } else if (item) {
                item->points = c->value;
                item->secret = c->secret;
            } else if (list.count >= VYN_LAST_ITEM || list.count == list.capacity) {
                /* A hand-made "vyn.dat" may hold other numbers than 1..50. */
                itemDetail(game, c->number, "would be a 51st item; a game has at most 50", "vyn.dat");
                result = VynErrorItemNumber;
            } else {
                item = &list.items[list.count++];
                item->number = c->number;
                item->points = c->value;
                item->secret = c->secret;
                item->achieved = 0;
            }
            break;
        case CHANGE_ACHIEVE:
            touchesItems = 1;
            item = findItem(&list, c->number);
            if (!item) {
                itemDetail(game, c->number, "the game has no item of that number", "vyn.dat");
                result = VynErrorNoSuchItem;
            } else if ((item->achieved != 0) != (c->value != 0)) {
                /* Rewriting "vyn.dat" moves its modification time, which
                 * orders the completed games: an item achieved again
                 * changes nothing. */
                item->achieved = c->value ? 1 : 0;
            }
            break;
        case CHANGE_SET_SCORE:
        case CHANGE_ADD_SCORE:
            touchesItems = 1;
            score = c->kind == CHANGE_ADD_SCORE ? addClamped(score, c->value) : c->value;
            break;
        case CHANGE_TEXT:
            result = editOf(game, &edits, c->name, 1, &e);
            if (result == VynOk)
                result = putTextRecord(e, c->number, c->bytes);
            if (result == VynErrorTooLarge)
                itemDetail(game, c->number, "no room for another text record", c->name);
            break;
        default:
            result = editOf(game, &edits, c->name, 0, &e);
            if (result == VynOk) {
                free(e->bytes);
                e->bytes = (unsigned char*)malloc(c->size ? c->size : 1);
                if (!e->bytes) {
                    result = VynErrorOutOfMemory;
                    break;
                }
                memcpy(e->bytes, c->bytes, c->size);
                e->size = c->size;
            }
            break;
        }
    }
    /* A text for an item the game does not define is never shown where
     * the game meant it (the browser finds texts by item number), so it is
     * refused: the same rule `vyn-card validate` warns of. */
    for (i = 0; i < count && result == VynOk; ++i) {
        if (changes[i].kind == CHANGE_TEXT && !vynItemIsDefined(list.items, list.count, changes[i].number)) {
            itemDetail(game, changes[i].number,
                       "a text for an item the game does not define: define the item too (vynDefineItem, in the "
                       "same vynBeginChanges ... vynWriteChanges)",
                       changes[i].name);
            result = VynErrorNoSuchItem;
        }
    }
    if (result != VynOk)
        goto done;

    for (i = 0; i < edits.count; ++i)
        edits.edits[i].changed =
            !alreadyThere(game, edits.edits[i].name, &edits.edits[i].old, edits.edits[i].bytes, edits.edits[i].size);
    if (touchesItems) {
        Edit* e;
        vynCountItems(list.items, list.count, score, &fresh);
        vynEncodeSummary(&fresh, summaryBytes);
        itemBytes = (unsigned char*)malloc(list.count * VYN_ITEM_BYTES + 1);
        if (!itemBytes) {
            result = VynErrorOutOfMemory;
            goto done;
        }
        for (i = 0; i < list.count; ++i)
            vynEncodeItem(&list.items[i], itemBytes + i * VYN_ITEM_BYTES);
        e = addEdit(&edits, "vyn.summary");
        if (!e || !(e->bytes = (unsigned char*)malloc(VYN_SUMMARY_BYTES))) {
            result = VynErrorOutOfMemory;
            goto done;
        }
        memcpy(e->bytes, summaryBytes, VYN_SUMMARY_BYTES);
        e->size = VYN_SUMMARY_BYTES;
        e->changed = !alreadyThere(game, "vyn.summary", &oldSummary, summaryBytes, VYN_SUMMARY_BYTES);
        e = addEdit(&edits, "vyn.dat");
        if (!e) {
            result = VynErrorOutOfMemory;
            goto done;
        }
        e->bytes = itemBytes;
        itemBytes = 0;
        e->size = list.count * VYN_ITEM_BYTES;
        /* A first definition of no items still makes the (empty) file. */
        e->changed = !alreadyThere(game, "vyn.dat", &oldItems, e->bytes, e->size);
        /* The summary follows the items it counts: written with them. */
        if (e->changed)
            edits.edits[edits.count - 2].changed = 1;
    }
    for (i = 0; i < edits.count && !edits.edits[i].changed; ++i)
        ;
    if (i < edits.count)
        result = replaceFiles(game, &edits, folder);

done:
    free(itemBytes);
    free(list.items);
    freeBuffer(&oldItems);
    freeBuffer(&oldSummary);
    freeEdits(&edits);
    unlockGame(folder);
    return result;
}

/* Keeps a change for vynWriteChanges, or writes it now. Takes the
 * change's name and bytes. */
static VynResult submit(VynGame* game, Change* change)
{
    VynResult result;
    if (game->collecting) {
        if (game->count == game->capacity) {
            size_t capacity = game->capacity ? 2 * game->capacity : 16;
            Change* larger = (Change*)realloc(game->changes, capacity * sizeof(Change));
            if (!larger) {
                freeChange(change);
                return VynErrorOutOfMemory;
            }
            game->changes = larger;
            game->capacity = capacity;
        }
        game->changes[game->count++] = *change;
        return VynOk;
    }
    result = commit(game, change, 1);
    freeChange(change);
    return result;
}

static void newChange(Change* change, int kind, int32_t number, int32_t value)
{
    memset(change, 0, sizeof *change);
    change->kind = kind;
    change->number = number;
    change->value = value;
}

/* A change that replaces a whole file. */
static VynResult submitFile(VynGame* game, const char* name, const void* bytes, size_t size)
{
    Change change;
    newChange(&change, CHANGE_FILE, 0, 0);
    change.name = joined(name, "", "");
    change.bytes = (unsigned char*)malloc(size ? size : 1);
    if (!change.name || !change.bytes) {
        freeChange(&change);
        return VynErrorOutOfMemory;
    }
    memcpy(change.bytes, bytes, size);
    change.size = size;
    return submit(game, &change);
}

VynResult vynBeginChanges(VynGame* game)
{
    clearDetail();
    if (!game)
        return VynErrorArgument;
    game->collecting = 1;
    return VynOk;
}

VynResult vynWriteChanges(VynGame* game)
{
    VynResult result;
    clearDetail();
    if (!game)
        return VynErrorArgument;
    game->collecting = 0;
    result = commit(game, game->changes, game->count);
    dropChanges(game);
    return result;
}

void vynDiscardChanges(VynGame* game)
{
    if (!game)
        return;
    game->collecting = 0;
    dropChanges(game);
}

/* A cut between the renames of "vyn.summary" and "vyn.dat" leaves the
 * summary of the new items beside the old ones (and an older kit left it
 * behind them). The kit wrote both, so it mends the pair of the game it
 * opens: the summary becomes the count of the items, with its favourite
 * score kept. Only a "vyn.dat" the kit could have written (1 to
 * VYN_MAX_ITEMS whole records) is counted, and only a summary that is
 * missing or of the kit's 20 bytes is replaced; anything else stays as the
 * game made it, and a file the kit cannot read is no reason to refuse the
 * game. */
static VynResult mendSummary(VynGame* game)
{
    Buffer items, bytes;
    ItemList list;
    VynSummary stored, counted;
    EditList edits;
    Edit* e;
    int folder = -1;
    VynResult result;
    items.data = bytes.data = 0;
    items.size = bytes.size = 0;
    list.items = 0;
    memset(&edits, 0, sizeof edits);
    result = lockGame(game, &folder);
    if (result == VynErrorBusy)
        return result;
    if (result != VynOk) {
        clearDetail();
        return VynOk;
    }
    result = readItemBytes(game, &items);
    if (result != VynOk || items.size == 0 || items.size % VYN_ITEM_BYTES != 0)
        goto done;
    result = readSummaryBytes(game, &bytes);
    if (result != VynOk || (bytes.data && bytes.size != VYN_SUMMARY_BYTES))
        goto done;
    vynDecodeSummary(bytes.data, bytes.size, &stored);
    decodeItems(&items, &list, 0);
    if (!list.items) {
        result = VynErrorOutOfMemory;
        goto done;
    }
    vynCountItems(list.items, list.count, stored.favouriteScore, &counted);
    if (bytes.data && counted.achievedCount == stored.achievedCount && counted.itemCount == stored.itemCount &&
        counted.points == stored.points && counted.maxPoints == stored.maxPoints)
        goto done;
    e = addEdit(&edits, "vyn.summary");
    if (!e || !(e->bytes = (unsigned char*)malloc(VYN_SUMMARY_BYTES))) {
        result = VynErrorOutOfMemory;
        goto done;
    }
    vynEncodeSummary(&counted, e->bytes);
    e->size = VYN_SUMMARY_BYTES;
    e->changed = 1;
    result = replaceFiles(game, &edits, folder);
done:
    freeEdits(&edits);
    free(list.items);
    freeBuffer(&items);
    freeBuffer(&bytes);
    unlockGame(folder);
    if (result != VynOk && result != VynErrorOutOfMemory && result != VynErrorWrite) {
        clearDetail();
        result = VynOk;
    }
    return result;
}

/* Leaves the "update" marker (an empty file) unless an entry of that name
 * is there: from then on VYN recounts the profile whatever a power cut
 * leaves of the change that follows. */
static VynResult leaveUpdateMarker(const char* profilePath)
{
    char* marker = joined(profilePath, "update", "");
    VynResult result = VynOk;
    if (!marker)
        return VynErrorOutOfMemory;
    if (!entryExists(marker)) {
        if (vynCardCreateEmpty(marker) != 0 && errno != EEXIST)
            result = VynErrorWrite;
    }
    free(marker);
    return result;
}
/* ==== Messages =========================================================== */

static const char* const messages[VynResultCount] = {
    "success",
    "a required argument is missing (a null pointer)",
    "the game folder name is not usable: it must not be empty, \".\", \"..\" or \"update\" (in any case), nor "
    "begin with \"vyn.\", nor hold \"/\", control bytes, a trailing space or any of : \\ * ? \" < > | (which "
    "the console's FAT card cannot store)",
    "the profile folder name is not usable: it must begin with \"vyn_\" and hold no \"/\", control bytes or "
    "trailing space",
    "no profile was named and the data root has no active-profile marker \"activevyn\"",
    "the profile folder or its \"vyn.cfg\" does not exist",
    "the game's record path exists but is not a folder",
    "the language name is not one of VYN's languages (Deutsch, English, Espanol, Francais, Italiano, "
    "Nederlands, Portugues, spelt exactly), or null for the texts of every language",
    "a text is longer than its field allows (item title 20 bytes, description 100, game title and author "
    "1000)",
    "a text holds a byte VYN's font has no letter for: a control byte (below 32, or 127) or one of 128 to 159, "
    "where editors on other systems put quotes, dashes and the euro sign: write plain Latin-1",
    "item pictures exist only for item numbers 1 to 50",
    "the game has no item of that number (or a text names an item the game does not define)",
    "points must be 0 or more, and the game's points together must stay within 2147483647",
    "the picture is not a whole Windows BMP file",
    "a file could not be read",
    "a file could not be written",
    "the game's record folder could not be created",
    "out of memory",
    "internal error",
    "the BMP is compressed (RLE or another kind), which SDL 1.2 cannot load: save it uncompressed",
    "the BMP has a colour depth SDL 1.2 cannot load: use 1, 4, 8, 16, 24 or 32 bits per pixel",
    "the picture is larger than its place on VYN's screen: item pictures and the game icon are at most "
    "24 x 24 pixels",
    "the record file is larger than the kit reads: at most 1024 records in \"vyn.dat\" and in each "
    "\"vyn.desc.\" file",
    "item numbers are 1 to 50 and a game has at most 50 items: the browser has 50 places (five rows of ten, "
    "one picture each) and draws any further item over the item description",
    "the BMP has an alpha channel, which VYN does not show: only magenta (255, 0, 255) is transparent, so its "
    "transparent parts would show black; flatten it onto magenta as a 24-bit BMP (vyn-card picture IN OUT)",
    "the buffer is too small for the answer",
    "the data root's \"activevyn\" does not hold a profile folder name alone: VYN keeps a carriage return "
    "(of a CR LF line end) in the name, which then matches no profile; write the folder name (\"vyn_...\") alone",
    "another program or thread is writing this game's records: each game has one writer at a time, and this "
    "call waited 5 seconds for the other",
    "a UTF-8 text holds a character that Latin-1, and so VYN's font, has not",
    "the text is UTF-8 but the call takes Latin-1: pass UTF-8 texts to vynSetItemTextUtf8 and vynSetTitleUtf8",
    "a title is empty: every game and item needs one",
    "the card's VYN folder does not exist: no memory card, or VYN has not run on it yet",
};

const char* vynErrorMessage(VynResult result)
{
    if ((int)result < 0 || (int)result >= (int)VynResultCount)
        return "unknown result code";
    return messages[result];
}

/* ==== Opening ============================================================ */

/* The active profile's folder name, from the first line of "activevyn". */
static VynResult activeProfile(const char* root, char** name)
{
    Buffer bytes;
    char* path = joined(root, "activevyn", "");
    size_t length;
    VynResult result;
    *name = 0;
    if (!path)
        return VynErrorOutOfMemory;
    errno = 0;
    result = readLimited(path, VYN_MAX_LINE_BYTES + 1, VYN_WHOLE_NOT_EMPTY, 0, &bytes);
    if (result == VynErrorOutOfMemory) {
        free(path);
        return result;
    }
    if (result != VynOk || !bytes.data) {
        if (result != VynOk)
            setDetail("cannot read ", path, "", errno);
        else
            setDetail("", path, " is missing", 0);
        free(path);
        return VynErrorNoActiveProfile;
    }
    length = vynFirstLineLength((const char*)bytes.data, bytes.size);
    if (length == 0 || memchr(bytes.data, 0, length)) {
        setDetail("", path, length == 0 ? " is empty" : " holds a zero byte", 0);
        freeBuffer(&bytes);
        free(path);
        return VynErrorNoActiveProfile;
    }
    *name = (char*)malloc(length + 1);
    if (*name) {
        memcpy(*name, bytes.data, length);
        (*name)[length] = 0;
        /* VYN compares the line as it stands, so a name it would not match
         * is the marker's fault, not the caller's. */
        if (!isProfileFolderName(*name)) {
            setDetail("", path, memchr(*name, '\r', length) ? " ends its line with a carriage return"
                                                            : " does not hold a profile folder name (\"vyn_...\")",
                      0);
            free(*name);
            *name = 0;
            result = VynErrorActiveProfile;
        }
    } else {
        result = VynErrorOutOfMemory;
    }
    freeBuffer(&bytes);
    free(path);
    return result;
}

static char* withSlash(const char* root)
{
    size_t n = strlen(root);
    return joined(root, n > 0 && root[n - 1] == '/' ? "" : "/", "");
}

/* The card's VYN folder must be there before anything in it is looked
 * for: without it the card is missing, not a profile. */
static VynResult checkCard(const char* root)
{
    if (isFolder(root))
        return VynOk;
    setDetail("", root, " is missing: no memory card in the slot, or no VYN folder on it", errno);
    return VynErrorNoCard;
}

VynResult vynReadActiveProfile(const char* dataRoot, char* name, size_t nameSize)
{
    char* root;
    char* profile = 0;
    VynResult result;
    clearDetail();
    if (!dataRoot || !*dataRoot || !name)
        return VynErrorArgument;
    root = withSlash(dataRoot);
    if (!root)
        return VynErrorOutOfMemory;
    result = checkCard(root);
    if (result == VynOk)
        result = activeProfile(root, &profile);
    free(root);
    if (result != VynOk)
        return result;
    if (strlen(profile) >= nameSize)
        result = VynErrorBufferSize;
    else
        memcpy(name, profile, strlen(profile) + 1);
    free(profile);
    return result;
}

static VynResult openGame(const char* root, const char* profileName, const char* gameFolder, VynGame* game)
{
    char* cfg;
    int profileThere;
    VynResult result;
    if (!isProfileFolderName(profileName))
        return VynErrorProfileName;
    game->profilePath = joined(root, profileName, "/");
    cfg = game->profilePath ? joined(game->profilePath, "vyn.cfg", "") : 0;
    if (!cfg)
        return VynErrorOutOfMemory;
    profileThere = isFolder(game->profilePath) && vynCardFileExists(cfg, VYN_WHOLE_ENDS_IN_LINE);
    if (!profileThere)
        setDetail("", isFolder(game->profilePath) ? cfg : game->profilePath, " is missing", 0);
    free(cfg);
    if (!profileThere)
        return VynErrorNoProfile;
    game->gamePath = joined(game->profilePath, gameFolder, "/");
    if (!game->gamePath)
        return VynErrorOutOfMemory;
    if (!entryExists(game->gamePath)) {
        result = leaveUpdateMarker(game->profilePath);
        if (result != VynOk) {
            setDetail("cannot leave the update marker ", game->profilePath, "update", errno);
            return result;
        }
        if (vynCardMakeFolder(game->gamePath, 0755) != 0 && errno != EEXIST) {
            setDetail("cannot create ", game->gamePath, "", errno);
            return VynErrorCreateFolder;
        }
    }
    if (!isFolder(game->gamePath)) {
        setDetail("", game->gamePath, " is there but is not a folder", 0);
        return VynErrorNotFolder;
    }
    return mendSummary(game);
}

VynResult vynOpenGame(const char* dataRoot, const char* profile, const char* gameFolder, VynGame** out)
{
    char* root;
    char* active = 0;
    VynGame* game;
    VynResult result;
    clearDetail();
    if (!out)
        return VynErrorArgument;
    *out = 0;
    if (!dataRoot || !*dataRoot || !gameFolder)
        return VynErrorArgument;
    if (!isGameFolderName(gameFolder))
        return VynErrorGameName;
    root = withSlash(dataRoot);
    game = (VynGame*)calloc(1, sizeof(VynGame));
    if (!root || !game) {
        free(root);
        free(game);
        return VynErrorOutOfMemory;
    }
    result = checkCard(root);
    if (result == VynOk && !profile)
        result = activeProfile(root, &active);
    if (result == VynOk)
        result = openGame(root, profile ? profile : active, gameFolder, game);
    free(active);
    free(root);
    if (result != VynOk) {
        vynCloseGame(game);
        return result;
    }
    *out = game;
    return VynOk;
}

void vynCloseGame(VynGame* game)
{
    if (!game)
        return;
    /* The clusters of the files the last change replaced go free on the
     * card now, not with the kernel's write-back seconds later: a console
     * switched off after a game's last award would keep them taken by no
     * name. */
    if (game->freesPending) {
        int folder = open(game->gamePath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (folder >= 0) {
            fsync(folder);
            close(folder);
        }
    }
    dropChanges(game);
    free(game->profilePath);
    free(game->gamePath);
    free(game);
}

const char* vynGamePath(const VynGame* game)
{
    return game && game->gamePath ? game->gamePath : "";
}


/* ==== Texts as the game hands them ======================================= */

/* "the title" and so on, with the item number when there is one. */
static void textDetail(int32_t number, const char* field, const char* file)
{
    clearDetail();
    if (number > 0)
        addNumber("item ", (long)number, ", ");
    addDetail(field);
    if (file) {
        addDetail(" (");
        addDetail(file);
        addDetail(")");
    }
    addDetail(": ");
}

/* The character at code, as UTF-8 bytes and as U+XXXX, into the detail. */
static void addCharacter(unsigned long code, const unsigned char* bytes, size_t n)
{
    char text[64];
    size_t i;
    addDetail("\"");
    for (i = 0; i < n && i < 4; ++i) {
        text[i] = (char)bytes[i];
    }
    text[i] = 0;
    addDetail(text);
    sprintf(text, "\" (U+%04lX)", code);
    addDetail(text);
}

/* Checks a Latin-1 text of the kit's calls: its length, bytes VYN's font
 * has no letter for, and UTF-8 where Latin-1 belongs (which shows as
 * "StÃ¼ck"). utf8Way names the call that takes UTF-8. */
static VynResult checkText(const char* text, size_t most, int mayBeEmpty, int32_t number, const char* field,
                           const char* file, const char* utf8Way, int converted)
{
    const unsigned char* at;
    unsigned long code;
    size_t n = strlen(text);
    char sizes[64];
    if (!mayBeEmpty && n == 0) {
        textDetail(number, field, file);
        addDetail("empty: the player would see nothing to tell it by");
        return VynErrorEmptyTitle;
    }
    if (!converted && looksLikeUtf8(text, &code, &at)) {
        unsigned long ignored;
        textDetail(number, field, file);
        addDetail("is UTF-8 (it holds ");
        addCharacter(code, at, utf8Sequence(at, &ignored));
        addDetail(" as UTF-8 bytes), but this call takes Latin-1: pass UTF-8 texts to ");
        addDetail(utf8Way);
        return VynErrorUtf8;
    }
    if (n > most) {
        textDetail(number, field, file);
        sprintf(sizes, "%lu bytes, at most %lu", (unsigned long)n, (unsigned long)most);
        addDetail(sizes);
        return VynErrorTextTooLong;
    }
    at = unshownByte(text);
    if (at) {
        textDetail(number, field, file);
        sprintf(sizes, "byte %u at %lu has no letter in VYN's font", (unsigned)*at,
                (unsigned long)(at - (const unsigned char*)text));
        addDetail(sizes);
        return VynErrorTextBytes;
    }
    return VynOk;
}

/* UTF-8 to Latin-1, in a new string (null with *result set when it
 * cannot be). */
static char* latin1FromUtf8(const char* text, int32_t number, const char* field, const char* file,
                            VynResult* result)
{
    const unsigned char* p = (const unsigned char*)text;
    char* out = (char*)malloc(strlen(text) + 1);
    size_t n = 0;
    *result = VynOk;
    if (!out) {
        *result = VynErrorOutOfMemory;
        return 0;
    }
    while (*p) {
        unsigned long code;
        size_t length;
        if (*p < 0x80) {
            out[n++] = (char)*p++;
            continue;
        }
        length = utf8Sequence(p, &code);
        textDetail(number, field, file);
        if (length == 0) {
            char where[64];
            sprintf(where, "byte %u at %lu is not UTF-8", (unsigned)*p, (unsigned long)(p - (const unsigned char*)text));
            addDetail(where);
            *result = VynErrorTextBytes;
        } else if (code > 0xFF) {
            addDetail("holds ");
            addCharacter(code, p, length);
            addDetail(", which Latin-1, and so VYN's font, has not");
            *result = VynErrorNotLatin1;
        }
        if (*result != VynOk) {
            free(out);
            return 0;
        }
        clearDetail();
        out[n++] = (char)code;
        p += length;
    }
    out[n] = 0;
    return out;
}

static VynResult checkLanguage(const char* language)
{
    size_t i;
    if (!isLanguageName(language))
        return VynErrorLanguageName;
    if (vynIsShippedLanguage(language))
        return VynOk;
    setDetail("\"", language, "\" is no VYN language, so no player would see it", 0);
    for (i = 0; i < SHIPPED_LANGUAGES; ++i)
        if (sameIgnoringCase(language, shippedLanguages[i], strlen(shippedLanguages[i]) + 1))
            break;
    if (i < SHIPPED_LANGUAGES) {
        addDetail(": names are exact, so write \"");
        addDetail(shippedLanguages[i]);
        addDetail("\"");
    } else {
        addDetail("; VYN's languages are");
        for (i = 0; i < SHIPPED_LANGUAGES; ++i) {
            addDetail(i == 0 ? " " : ", ");
            addDetail(shippedLanguages[i]);
        }
        addDetail(", or null for every language (vyn.desc.default)");
    }
    return VynErrorLanguageName;
}

/* ==== Title, items, summary ============================================== */

static VynResult setTitle(VynGame* game, const char* title, const char* author, int converted)
{
    char* bytes;
    VynResult result;
    if (!game || !title)
        return VynErrorArgument;
    result = checkText(title, VYN_MAX_GAME_TEXT, 0, 0, "the game's title", "vyn.title", "vynSetTitleUtf8",
                       converted);
    if (result == VynOk && author)
        result = checkText(author, VYN_MAX_GAME_TEXT, 1, 0, "the author", "vyn.title", "vynSetTitleUtf8",
                           converted);
    if (result != VynOk)
        return result;
    bytes = (char*)malloc(2 * VYN_MAX_GAME_TEXT + 32);
    if (!bytes)
        return VynErrorOutOfMemory;
    strcpy(bytes, "title=");
    strcat(bytes, title);
    strcat(bytes, "\r\n");
    if (author) {
        strcat(bytes, "author=");
        strcat(bytes, author);
        strcat(bytes, "\r\n");
    }
    result = submitFile(game, "vyn.title", bytes, strlen(bytes));
    free(bytes);
    return result;
}

VynResult vynSetTitle(VynGame* game, const char* title, const char* author)
{
    clearDetail();
    return setTitle(game, title, author, 0);
}

VynResult vynSetTitleUtf8(VynGame* game, const char* title, const char* author)
{
    char* latinTitle;
    char* latinAuthor = 0;
    VynResult result;
    clearDetail();
    if (!game || !title)
        return VynErrorArgument;
    latinTitle = latin1FromUtf8(title, 0, "the game's title", "vyn.title", &result);
    if (latinTitle && author)
        latinAuthor = latin1FromUtf8(author, 0, "the author", "vyn.title", &result);
    if (result == VynOk)
        result = setTitle(game, latinTitle, latinAuthor, 1);
    free(latinTitle);
    free(latinAuthor);
    return result;
}

static VynResult checkItemNumber(int32_t number)
{
    if (number >= VYN_FIRST_ITEM && number <= VYN_LAST_ITEM)
        return VynOk;
    clearDetail();
    addNumber("item ", (long)number, ": items are numbered 1 to 50");
    return VynErrorItemNumber;
}

VynResult vynDefineItem(VynGame* game, int32_t number, int32_t points, int secret)
{
    Change change;
    clearDetail();
    if (!game)
        return VynErrorArgument;
    if (checkItemNumber(number) != VynOk)
        return VynErrorItemNumber;
    if (points < 0) {
        addNumber("item ", (long)number, ": negative points");
        return VynErrorPoints;
    }
    newChange(&change, CHANGE_DEFINE, number, points);
    change.secret = secret ? 1 : 0;
    return submit(game, &change);
}

VynResult vynSetItemAchieved(VynGame* game, int32_t number, int achieved)
{
    Change change;
    clearDetail();
    if (!game)
        return VynErrorArgument;
    /* A hand-made "vyn.dat" may number items past 50, so only what no
     * item can be numbered is refused here. */
    if (number < VYN_FIRST_ITEM)
        return checkItemNumber(number);
    newChange(&change, CHANGE_ACHIEVE, number, achieved ? 1 : 0);
    return submit(game, &change);
}

VynResult vynAchieveItem(VynGame* game, int32_t number)
{
    return vynSetItemAchieved(game, number, 1);
}

VynResult vynAchieveItems(VynGame* game, const int32_t* numbers, size_t count)
{
    size_t i;
    int wasCollecting;
    VynResult result = VynOk;
    clearDetail();
    if (!game || (!numbers && count > 0))
        return VynErrorArgument;
    wasCollecting = game->collecting;
    game->collecting = 1;
    for (i = 0; i < count && result == VynOk; ++i)
        result = vynSetItemAchieved(game, numbers[i], 1);
    if (wasCollecting)
        return result;
    if (result != VynOk) {
        vynDiscardChanges(game);
        return result;
    }
    return vynWriteChanges(game);
}

VynResult vynGetItem(VynGame* game, int32_t number, VynItem* out)
{
    ItemList list;
    VynItem* item;
    VynResult result;
    clearDetail();
    if (!game || !out)
        return VynErrorArgument;
    if (number < VYN_FIRST_ITEM)
        return checkItemNumber(number);
    result = readItems(game, &list, 0);
    if (result != VynOk)
        return result;
    item = findItem(&list, number);
    if (item) {
        *out = *item;
    } else {
        itemDetail(game, number, "the game has no item of that number", "vyn.dat");
        result = VynErrorNoSuchItem;
    }
    free(list.items);
    return result;
}

VynResult vynSetFavouriteScore(VynGame* game, int32_t score)
{
    Change change;
    clearDetail();
    if (!game)
        return VynErrorArgument;
    newChange(&change, CHANGE_SET_SCORE, 0, score);
    return submit(game, &change);
}

VynResult vynAddFavouriteScore(VynGame* game, int32_t delta)
{
    Change change;
    clearDetail();
    if (!game)
        return VynErrorArgument;
    newChange(&change, CHANGE_ADD_SCORE, 0, delta);
    return submit(game, &change);
}

VynResult vynGetSummary(VynGame* game, VynSummary* out)
{
    clearDetail();
    if (!game || !out)
        return VynErrorArgument;
    return readSummary(game, out);
}

/* ==== Texts ============================================================== */

static VynResult setItemText(VynGame* game, const char* language, int32_t number, const char* title,
                             const char* description, int converted)
{
    Change change;
    VynTextRecord record;
    char* name;
    VynResult result;
    if (checkItemNumber(number) != VynOk)
        return VynErrorItemNumber;
    if (language) {
        result = checkLanguage(language);
        if (result != VynOk)
            return result;
    }
    name = joined("vyn.desc.", language ? language : "default", "");
    if (!name)
        return VynErrorOutOfMemory;
    result = checkText(title, VYN_MAX_ITEM_TITLE, 0, number, "the title", name, "vynSetItemTextUtf8", converted);
    if (result == VynOk)
        result = checkText(description, VYN_MAX_ITEM_DESCRIPTION, 1, number, "the description", name,
                           "vynSetItemTextUtf8", converted);
    if (result != VynOk) {
        free(name);
        return result;
    }
    newChange(&change, CHANGE_TEXT, number, 0);
    change.name = name;
    change.bytes = (unsigned char*)malloc(VYN_TEXT_RECORD_BYTES);
    if (!change.bytes) {
        freeChange(&change);
        return VynErrorOutOfMemory;
    }
    vynMakeTextRecord(number, title, description, &record);
    vynScrambleTextRecord(&record);
    vynEncodeTextRecord(&record, change.bytes);
    change.size = VYN_TEXT_RECORD_BYTES;
    return submit(game, &change);
}

VynResult vynSetItemText(VynGame* game, const char* language, int32_t number, const char* title,
                         const char* description)
{
    clearDetail();
    if (!game || !title || !description)
        return VynErrorArgument;
    return setItemText(game, language, number, title, description, 0);
}

VynResult vynSetItemTextUtf8(VynGame* game, const char* language, int32_t number, const char* title,
                             const char* description)
{
    char* latinTitle;
    char* latinDescription = 0;
    VynResult result;
    clearDetail();
    if (!game || !title || !description)
        return VynErrorArgument;
    if (checkItemNumber(number) != VynOk)
        return VynErrorItemNumber;
    latinTitle = latin1FromUtf8(title, number, "the title", 0, &result);
    if (latinTitle)
        latinDescription = latin1FromUtf8(description, number, "the description", 0, &result);
    if (result == VynOk)
        result = setItemText(game, language, number, latinTitle, latinDescription, 1);
    free(latinTitle);
    free(latinDescription);
    return result;
}

VynResult vynSetGameLanguage(VynGame* game, const char* language)
{
    char* line;
    VynResult result;
    clearDetail();
    if (!game || !language)
        return VynErrorArgument;
    result = checkLanguage(language);
    if (result != VynOk)
        return result;
    /* VYN takes the first line as it stands, a carriage return included, so
     * the line ends with a bare line feed. */
    line = joined(language, "\n", "");
    if (!line)
        return VynErrorOutOfMemory;
    result = submitFile(game, "vyn.lang", line, strlen(line));
    free(line);
    return result;
}

/* ==== Pictures =========================================================== */

/* Whether a 32-bit BMP that vynCheckBmp passed carries transparency: its
 * alpha bits (the alpha mask of a version 3, 4 or 5 header, else the fourth
 * byte of each pixel, which a plain 32-bit picture leaves unused) differ
 * from pixel to pixel. SDL 1.2 ignores them, so the transparent parts show
 * in whatever colour they hold, usually black. The same value everywhere
 * (all zero in a plain picture, all opaque) hides nothing. */
static int hasAlpha(const unsigned char* b, const VynBmpInfo* info)
{
    unsigned long mask = 0xFF000000UL, first = 0, rowBytes;
    long x, y, rows = info->height < 0 ? -(long)info->height : (long)info->height;
    const unsigned char* pixels = b + info->pixelOffset;
    if (info->depth != 32)
        return 0;
    if (info->headerSize >= 56 || (info->compression == 3 && info->pixelOffset >= FILE_HEADER_BYTES + 56))
        mask = u32At(b, FILE_HEADER_BYTES + 52);
    else if (info->compression == 3)
        mask = 0;
    if (mask == 0 && info->compression == 0)
        mask = 0xFF000000UL;
    if (mask == 0)
        return 0;
    rowBytes = (unsigned long)info->width * 4;
    for (y = 0; y < rows; ++y) {
        for (x = 0; x < info->width; ++x) {
            unsigned long alpha = u32At(pixels, (size_t)((unsigned long)y * rowBytes + (unsigned long)x * 4)) & mask;
            if (x == 0 && y == 0)
                first = alpha;
            else if (alpha != first)
                return 1;
        }
    }
    return 0;
}

VynResult vynCheckPicture(const void* bmp, size_t size, int icon)
{
    const int32_t maxWidth = icon ? VYN_MAX_ICON_WIDTH : VYN_MAX_PICTURE_WIDTH;
    const int32_t maxHeight = icon ? VYN_MAX_ICON_HEIGHT : VYN_MAX_PICTURE_HEIGHT;
    VynBmpInfo info;
    VynResult result;
    if (size > VYN_MAX_PICTURE_BYTES)
        return VynErrorPictureSize;
    result = vynCheckBmp(bmp, size, &info);
    if (result != VynOk)
        return result;
    if (hasAlpha((const unsigned char*)bmp, &info))
        return VynErrorBmpAlpha;
    if (info.width > maxWidth || info.height > maxHeight || info.height < -maxHeight)
        return VynErrorPictureSize;
    return VynOk;
}

static VynResult writePicture(VynGame* game, const char* name, const void* bmp, size_t size, int icon)
{
    VynResult result;
    clearDetail();
    if (!game || !bmp)
        return VynErrorArgument;
    result = vynCheckPicture(bmp, size, icon);
    return result == VynOk ? submitFile(game, name, bmp, size) : result;
}

/* A picture from a file: a regular file, read no further than the largest
 * picture VYN has room for. */
static VynResult copyPicture(VynGame* game, const char* name, const char* path, int icon)
{
    Buffer bytes;
    VynResult result;
    struct stat st;
    clearDetail();
    if (!game || !path)
        return VynErrorArgument;
    if (stat(path, &st) != 0) {
        setDetail("cannot read ", path, "", errno);
        return VynErrorRead;
    }
    if (!S_ISREG(st.st_mode)) {
        setDetail("", path, " is not a regular file", 0);
        return VynErrorRead;
    }
    errno = 0;
    result = readLimited(path, VYN_MAX_PICTURE_BYTES, VYN_WHOLE_NONE, 1, &bytes);
    if (result == VynErrorTooLarge)
        return VynErrorPictureSize;
    if (result != VynOk) {
        readFailure(path, result, VYN_MAX_PICTURE_BYTES, errno);
        return result;
    }
    result = writePicture(game, name, bytes.data ? (const void*)bytes.data : "", bytes.size, icon);
    freeBuffer(&bytes);
    return result;
}

/* "001" .. "050". */
static VynResult pictureName(int32_t number, char name[4])
{
    if (number < VYN_FIRST_PICTURE || number > VYN_LAST_PICTURE)
        return VynErrorPictureNumber;
    name[0] = (char)('0' + number / 100);
    name[1] = (char)('0' + number / 10 % 10);
    name[2] = (char)('0' + number % 10);
    name[3] = 0;
    return VynOk;
}

VynResult vynSetItemPicture(VynGame* game, int32_t number, const char* bmpPath)
{
    char name[4];
    VynResult result;
    clearDetail();
    if (!game)
        return VynErrorArgument;
    result = pictureName(number, name);
    return result == VynOk ? copyPicture(game, name, bmpPath, 0) : result;
}

VynResult vynSetItemPictureData(VynGame* game, int32_t number, const void* bmp, size_t size)
{
    char name[4];
    VynResult result;
    clearDetail();
    if (!game || !bmp)
        return VynErrorArgument;
    result = pictureName(number, name);
    return result == VynOk ? writePicture(game, name, bmp, size, 0) : result;
}

VynResult vynSetGameIcon(VynGame* game, const char* bmpPath)
{
    return copyPicture(game, "vyn.icon", bmpPath, 1);
}

VynResult vynSetGameIconData(VynGame* game, const void* bmp, size_t size)
{
    return writePicture(game, "vyn.icon", bmp, size, 1);
}
