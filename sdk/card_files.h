/* The rules for reading and writing a file on the memory card, written once
 * in the game kit (vyn_sdk.c) and used by the kit itself and, through the
 * C++ face sdk/files.h, by VYN and its card tool: so that all three see a
 * card the same way. Not part of the kit's interface: a game needs none of
 * it, and the kit stays two files (vyn_sdk.c repeats these declarations;
 * the build compiles it with this header in front, so that the two can
 * never drift apart). Plain C89. */
#ifndef VYN_CARD_FILES_H
#define VYN_CARD_FILES_H

#include <stddef.h>

#include "vyn_sdk.h"

#ifdef __cplusplus
extern "C" {
#endif

/* What vynCardRead found at a path. */
#define VYN_FILE_READ 0       /* a regular file, read whole */
#define VYN_FILE_CUT 1        /* a regular file longer than the limit: its first limit bytes */
#define VYN_FILE_MISSING 2    /* no file, or a pipe or a device where it belongs */
#define VYN_FILE_UNREADABLE 3 /* a folder, or a file that cannot be opened or read */
#define VYN_FILE_NO_MEMORY 4

/* How a leftover "<name>.new" is told whole, for a file replaced through it
 * whose <name> is missing. An empty leftover is never whole. */
#define VYN_WHOLE_NONE 0        /* not replaced that way: a leftover is never read */
#define VYN_WHOLE_SIZE_16 1     /* exactly 16 bytes ("vyn.alia") */
#define VYN_WHOLE_SIZE_20 2     /* exactly 20 bytes ("vyn.summary") */
#define VYN_WHOLE_RECORDS_16 3  /* a multiple of 16 bytes ("vyn.dat") */
#define VYN_WHOLE_RECORDS_128 4 /* a multiple of 128 bytes (item texts) */
#define VYN_WHOLE_ENDS_IN_LINE 5 /* its last byte is a line feed (text files) */
#define VYN_WHOLE_NOT_EMPTY 6   /* any bytes ("activevyn", "vyn.lang") */

/* Reads at most limit bytes of path into *data (a new block to free(), or
 * null when nothing was read) and sets *size. Only a regular file is read:
 * a pipe or a device counts as missing (it is opened without blocking and
 * left at once), a folder as unreadable. When whole is not VYN_WHOLE_NONE
 * and nothing is at path, a leftover "<path>.new" that is whole by that
 * rule (judged on the whole file, however much of it is read) is read in
 * its place: on a card whose rename removes the old file first, a cut can
 * leave only that. Returns one of VYN_FILE_. */
int vynCardRead(const char* path, size_t limit, int whole, unsigned char** data, size_t* size);

/* Nonzero when an entry of any kind is at path (after following links), or
 * when nothing is and a leftover "<path>.new" is whole by the rule whole:
 * the file vynCardRead would find. */
int vynCardFileExists(const char* path, int whole);

/* Writes size bytes to path so that a power cut leaves either the old file
 * or the new one: "<path>.new" in the same folder, created fresh (a
 * leftover is removed first, and a link planted at that name is never
 * followed), written and its bytes synced, the folder synced (the
 * allocation table), renamed over path, and path synced (see vyn_sdk.c).
 * VynOk; VynErrorWrite when any step fails (before the rename: path
 * untouched, the temporary removed); VynErrorOutOfMemory. */
VynResult vynCardWrite(const char* path, const void* data, size_t size);

/* Changes of a card's entries, each synced at once in the order a FAT card
 * needs (see vyn_sdk.c): a move to a new name with the whole card, else the
 * entry that appeared or moved and the folders whose lists changed. Each
 * returns 0, or -1 with errno as the plain call left it. */
int vynCardMakeFolder(const char* path, unsigned int mode); /* mkdir */
int vynCardMove(const char* from, const char* to);          /* rename */
int vynCardRemove(const char* path);                        /* unlink */
int vynCardRemoveFolder(const char* path);                  /* rmdir */
/* A new empty file (a marker), created fresh and never through a link. */
int vynCardCreateEmpty(const char* path);
/* Writes out everything the kernel holds for the file system that fd is
 * on, every changed entry filled in before any block is written (syncfs),
 * and then flushes the card's cache (a fsync of fd: Linux's FAT flushes
 * with no syncfs): how a move to a new name made by a plain call
 * (renameat) reaches a FAT card. 0, or -1 (errno kept) when the kernel
 * lacks the call (before 2.6.39) or it failed; the caller then syncs the
 * moved entry first and its folders after. Not for a folder made: see
 * vynCardMakeFolder. */
int vynCardSyncWhole(int fd);

#ifdef __cplusplus
}
#endif

#endif
