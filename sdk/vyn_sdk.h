/* VYN game kit: writes a game's records into a player's profile on the
 * memory card, in the formats that VYN reads (see docs/record-format.md).
 *
 * Plain C, usable from C and C++ games. Every call reports its outcome by
 * return value; nothing throws, prints or aborts. Texts are Latin-1 bytes.
 *
 * A typical game:
 *
 *     VynGame* game = 0;
 *     if (vynOpenGame("/mnt/sd/vyn/", 0, "mygame", &game) == VynOk) {
 *         vynSetTitle(game, "My Game", "Me");
 *         vynDefineItem(game, 1, 10, 0);
 *         vynSetItemText(game, "English", 1, "First steps", "Finish the first level.");
 *         vynAchieveItem(game, 1);
 *         vynCloseGame(game);
 *     }
 *
 * Every call that changes a file writes it whole through a temporary file
 * and a rename, keeps "vyn.summary" in step with "vyn.dat", and then leaves
 * the "update" marker in the profile folder so that VYN recounts the
 * profile's totals at its next start. Not thread-safe: use one VynGame from
 * one thread, and one process per profile at a time.
 */
#ifndef VYN_SDK_H
#define VYN_SDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VYN_SDK_VERSION 1

/* Longest texts the kit writes (bytes, without the terminator). The stored
 * fields are one byte longer, so every text keeps its zero terminator. */
#define VYN_MAX_ITEM_TITLE 20
#define VYN_MAX_ITEM_DESCRIPTION 100
/* Longest game title or author: keeps a "vyn.title" line under VYN's
 * 1023-byte line limit. */
#define VYN_MAX_GAME_TEXT 1000
/* Item numbers that can have a picture of their own ("001" .. "050"). */
#define VYN_FIRST_PICTURE 1
#define VYN_LAST_PICTURE 50

typedef enum VynResult {
    VynOk = 0,
    VynErrorArgument,        /* a null pointer where a value is needed */
    VynErrorGameName,        /* game folder name empty, ".", "..", reserved, or with "/" or control bytes */
    VynErrorProfileName,     /* profile folder name not of the form "vyn_..." or with "/" or control bytes */
    VynErrorNoActiveProfile, /* no profile given and the data root has no readable "activevyn" marker */
    VynErrorNoProfile,       /* the profile folder or its "vyn.cfg" does not exist */
    VynErrorNotFolder,       /* the game's record path exists but is not a folder */
    VynErrorLanguageName,    /* language name empty, with "/", control bytes or a trailing space */
    VynErrorTextTooLong,     /* a title or description longer than its field allows */
    VynErrorTextBytes,       /* a text holds a control byte (below 32, or 127) */
    VynErrorPictureNumber,   /* a picture for an item number outside 1..50 */
    VynErrorNoSuchItem,      /* no item of that number in "vyn.dat" */
    VynErrorPoints,          /* negative points, or the game's points would pass 2147483647 */
    VynErrorNotBmp,          /* the picture is not a sound Windows BMP file */
    VynErrorRead,            /* a file could not be read */
    VynErrorWrite,           /* a file could not be written */
    VynErrorCreateFolder,    /* the game's record folder could not be created */
    VynErrorOutOfMemory,
    VynErrorInternal,
    VynResultCount
} VynResult;

/* The game's "vyn.summary". */
typedef struct VynSummary {
    int32_t achievedCount;  /* items achieved */
    int32_t itemCount;      /* items defined */
    int32_t points;         /* points of the achieved items */
    int32_t maxPoints;      /* points of all items */
    int32_t favouriteScore; /* set by the game (play count, time played...): orders the favourites */
} VynSummary;

/* One record of "vyn.dat". */
typedef struct VynItem {
    int32_t number;
    int32_t points;
    int32_t secret;   /* nonzero: title and description hidden until achieved */
    int32_t achieved; /* nonzero: achieved */
} VynItem;

typedef struct VynGame VynGame;

/* A short English sentence for a result; never null. */
const char* vynErrorMessage(VynResult result);

/* Copies the name of the active profile folder (the first line of the data
 * root's "activevyn" marker) into name, zero-terminated. VynErrorArgument
 * when nameSize is too small for it. */
VynResult vynReadActiveProfile(const char* dataRoot, char* name, size_t nameSize);

/* Opens the record folder gameFolder of a profile, creating the folder when
 * missing. dataRoot is the card's VYN folder ("/mnt/sd/vyn/"; a missing
 * trailing slash is added). profile is the profile folder name ("vyn_...")
 * or null for the active profile. On success *game holds a handle to close
 * with vynCloseGame; on failure *game is null. */
VynResult vynOpenGame(const char* dataRoot, const char* profile, const char* gameFolder, VynGame** game);
void vynCloseGame(VynGame* game);

/* The record folder's path, ending in "/"; "" for a null handle. Valid until
 * vynCloseGame. */
const char* vynGamePath(const VynGame* game);

/* Writes "vyn.title". author may be null for none. */
VynResult vynSetTitle(VynGame* game, const char* title, const char* author);

/* Adds an item to "vyn.dat", or changes the points and secret flag of the
 * item of that number (its achieved flag stays). Any number is allowed; only
 * 1..50 can have a picture. Points must be 0 or more. */
VynResult vynDefineItem(VynGame* game, int32_t number, int32_t points, int secret);

/* Sets the achieved flag of an item (nonzero: achieved). */
VynResult vynSetItemAchieved(VynGame* game, int32_t number, int achieved);
/* vynSetItemAchieved(game, number, 1). */
VynResult vynAchieveItem(VynGame* game, int32_t number);

/* Reads one item; VynErrorNoSuchItem when none has that number. */
VynResult vynGetItem(VynGame* game, int32_t number, VynItem* item);

/* Sets the favourites weight kept in "vyn.summary". */
VynResult vynSetFavouriteScore(VynGame* game, int32_t score);
/* Adds to it (for a play count), staying within the 32-bit range. */
VynResult vynAddFavouriteScore(VynGame* game, int32_t delta);

/* Reads "vyn.summary" (zeros for a missing file). */
VynResult vynGetSummary(VynGame* game, VynSummary* summary);

/* Sets an item's title and description in "vyn.desc." + language, or in
 * "vyn.desc.default" when language is null. language is the display name
 * of a VYN language ("English", "Deutsch", ...): VYN shows the file whose
 * name matches the player's language, else "vyn.desc.default", else the
 * file named by "vyn.lang". The title holds at most VYN_MAX_ITEM_TITLE
 * bytes, the description at most VYN_MAX_ITEM_DESCRIPTION. */
VynResult vynSetItemText(VynGame* game, const char* language, int32_t number, const char* title,
                         const char* description);

/* Writes "vyn.lang": the language of the texts file that VYN shows when
 * neither the player's language nor "vyn.desc.default" has one. */
VynResult vynSetGameLanguage(VynGame* game, const char* language);

/* Copies a Windows BMP as the picture of item number (1..50), from a file or
 * from memory. Magenta (255, 0, 255) is transparent; 24 x 24 fits a cell. */
VynResult vynSetItemPicture(VynGame* game, int32_t number, const char* bmpPath);
VynResult vynSetItemPictureData(VynGame* game, int32_t number, const void* bmp, size_t size);

/* Copies a Windows BMP as the game's icon ("vyn.icon", 24 x 24, magenta
 * transparent), from a file or from memory. */
VynResult vynSetGameIcon(VynGame* game, const char* bmpPath);
VynResult vynSetGameIconData(VynGame* game, const void* bmp, size_t size);

#ifdef __cplusplus
}
#endif

#endif
