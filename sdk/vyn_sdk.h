/* VYN game kit: writes a game's records into a player's profile on the
 * memory card, in the formats that VYN reads (docs/record-format.md).
 *
 * Two files, vyn_sdk.h and vyn_sdk.c: drop them into a game and compile
 * vyn_sdk.c with it, or link the static library libvynsdk.a built from it.
 * Plain C89 for any C or C++ compiler of the console's era; no C++ runtime.
 * The one C99 piece is <stdint.h>, for int32_t: every number on the card is
 * a 32-bit field, and the C libraries of that era all ship the header.
 * The file calls are POSIX (open, fsync, rename, mkdir).
 *
 * Every call reports its outcome by return value; nothing prints or aborts.
 * VynOk from a call that changes something means the change is on the card.
 * Texts are Latin-1 bytes ("\374" is u with two dots); a game whose sources
 * are UTF-8 passes its texts to vynSetTitleUtf8 and vynSetItemTextUtf8.
 *
 * A typical game describes itself at every start, between vynBeginChanges
 * and vynWriteChanges; a description that changes nothing writes nothing,
 * and one that a cut or a full card left short is completed:
 *
 *     VynGame* game = 0;
 *     if (vynOpenGame("/mnt/sd/vyn/", 0, "mygame", &game) == VynOk) {
 *         vynBeginChanges(game);
 *         vynSetTitle(game, "My Game", "Me");
 *         vynDefineItem(game, 1, 10, 0);
 *         vynSetItemText(game, 0, 1, "First steps", "Finish the first level.");
 *         vynWriteChanges(game);
 *         ...
 *         vynAchieveItem(game, 1);   (between levels, not mid-frame)
 *         vynCloseGame(game);
 *     }
 *
 * A call that changes something takes the game's lock (an flock on its
 * folder), reads the records as they are, and writes each file it changes
 * whole to a fresh temporary file, all of them renamed over the old ones
 * only once all are on the card; the "update" marker in the profile folder
 * comes first, so VYN recounts the profile whatever a power cut leaves.
 * Several writers of one game (threads, each with its own VynGame, or
 * processes) take turns and lose nothing. vynErrorDetail is shared by the
 * process's threads.
 */
#ifndef VYN_SDK_H
#define VYN_SDK_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define VYN_SDK_VERSION 3

/* Longest texts the kit writes (bytes, without the terminator). The stored
 * fields are one byte longer, so every text keeps its zero terminator. */
#define VYN_MAX_ITEM_TITLE 20
#define VYN_MAX_ITEM_DESCRIPTION 100
/* Longest game title or author: keeps a "vyn.title" line under VYN's
 * 1023-byte line limit. How much of it fits on the screen depends on the
 * font: `vyn-card validate` measures it. */
#define VYN_MAX_GAME_TEXT 1000
/* Item numbers that can have a picture of their own ("001" .. "050"). */
#define VYN_FIRST_PICTURE 1
#define VYN_LAST_PICTURE 50
/* Item numbers a game may define: one for each of the browser's 50 places
 * (five rows of ten cells, one picture each). The browser draws any item
 * past the fiftieth over the item description below the grid. */
#define VYN_FIRST_ITEM 1
#define VYN_LAST_ITEM 50
/* The largest pictures VYN has room for: an item picture fills one cell of
 * the browser's grid (25 pixels apart), the game icon one place of the
 * profile card's rows (24 pixels apart). */
#define VYN_MAX_PICTURE_WIDTH 24
#define VYN_MAX_PICTURE_HEIGHT 24
#define VYN_MAX_ICON_WIDTH 24
#define VYN_MAX_ICON_HEIGHT 24
/* The most records the kit reads from "vyn.dat" or a "vyn.desc." file; a
 * larger file (not one the kit wrote) is refused, never cut. */
#define VYN_MAX_ITEMS 1024

typedef enum VynResult {
    VynOk = 0,
    VynErrorArgument,        /* a null pointer where a value is needed */
    VynErrorGameName,        /* game folder name empty, ".", "..", reserved, or with "/", control bytes or
                              * a character a FAT card cannot store (: \ * ? " < > |) */
    VynErrorProfileName,     /* profile folder name not of the form "vyn_..." or with "/" or control bytes */
    VynErrorNoActiveProfile, /* no profile given and the data root has no readable "activevyn" marker */
    VynErrorNoProfile,       /* the profile folder or its "vyn.cfg" does not exist */
    VynErrorNotFolder,       /* the game's record path exists but is not a folder */
    VynErrorLanguageName,    /* a language name that is none of VYN's languages (vynIsShippedLanguage) */
    VynErrorTextTooLong,     /* a title or description longer than its field allows */
    VynErrorTextBytes,       /* a text holds a byte VYN's font has no letter for: below 32, 127, or 128 to 159 */
    VynErrorPictureNumber,   /* a picture for an item number outside 1..50 */
    VynErrorNoSuchItem,      /* no item of that number in "vyn.dat", or a text for an item not defined */
    VynErrorPoints,          /* negative points, or the game's points would pass 2147483647 */
    VynErrorNotBmp,          /* the picture is not a sound Windows BMP file */
    VynErrorRead,            /* a file could not be read */
    VynErrorWrite,           /* a file could not be written */
    VynErrorCreateFolder,    /* the game's record folder could not be created */
    VynErrorOutOfMemory,
    VynErrorInternal,
    VynErrorBmpCompression,  /* a BMP compressed (RLE and others) in a way SDL 1.2 cannot load */
    VynErrorBmpDepth,        /* a BMP of a colour depth SDL 1.2 cannot load */
    VynErrorPictureSize,     /* a picture larger than its place on VYN's screen */
    VynErrorTooLarge,        /* a record file larger than the kit reads */
    VynErrorItemNumber,      /* an item number outside 1..50 (0 and below everywhere), or a 51st item */
    VynErrorBmpAlpha,        /* a 32-bit BMP with an alpha channel: only magenta is transparent */
    VynErrorBufferSize,      /* the caller's buffer is too small for the answer */
    VynErrorActiveProfile,   /* "activevyn" does not hold a profile folder name alone */
    VynErrorBusy,            /* another writer held the game's records for 5 seconds */
    VynErrorNotLatin1,       /* a UTF-8 text holds a character outside Latin-1 */
    VynErrorUtf8,            /* a Latin-1 call was handed UTF-8 (use the ...Utf8 call) */
    VynErrorEmptyTitle,      /* an empty game or item title */
    VynErrorNoCard,          /* the data root (the card's VYN folder) does not exist */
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

/* What the last kit call that failed was working on, and what the system
 * said, when the failure is about a file: "cannot write
 * /mnt/sd/vyn/vyn_ann/starfall/vyn.dat.new: No space left on device".
 * "" when the last call succeeded or its failure concerns no file (a text
 * too long, say). Valid until the next kit call; never null. */
const char* vynErrorDetail(void);

/* Copies the name of the active profile folder (the first line of the data
 * root's "activevyn" marker) into name, zero-terminated. VynErrorBufferSize
 * when nameSize is too small for it; VynErrorActiveProfile when the line is
 * not a profile folder name (a CR of a CR LF line end, which VYN keeps in
 * the name, so it matches no profile). */
VynResult vynReadActiveProfile(const char* dataRoot, char* name, size_t nameSize);

/* Opens the record folder gameFolder of a profile, creating the folder when
 * missing. dataRoot is the card's VYN folder ("/mnt/sd/vyn/"; a missing
 * trailing slash is added). profile is the profile folder name ("vyn_...")
 * or null for the active profile. On success *game holds a handle to close
 * with vynCloseGame; on failure *game is null.
 * The kit renames "vyn.summary" and then the "vyn.dat" it counts; a power
 * cut between the two leaves a summary ahead of its items (an older kit
 * left it behind them). Opening the game mends that: a summary that
 * disagrees with a "vyn.dat" of whole records is written anew from the
 * items, keeping its favourite score. VynErrorNoCard when dataRoot is not
 * there at all. */
VynResult vynOpenGame(const char* dataRoot, const char* profile, const char* gameFolder, VynGame** game);
/* Frees the handle. After a change that replaced files it syncs the game's
 * folder once, so that the clusters of the files replaced go free on the
 * card (a pause like one sync: close the game when the game ends, not in
 * the middle of play). */
void vynCloseGame(VynGame* game);

/* The record folder's path, ending in "/"; "" for a null handle. Valid until
 * vynCloseGame. */
const char* vynGamePath(const VynGame* game);

/* ---- Writing several changes as one ----
 * After vynBeginChanges the calls below that change records only check
 * their arguments and keep the change; vynWriteChanges then writes them all
 * at once, under the game's lock, each file at most once: the pictures,
 * texts, title and language first, then "vyn.summary" and "vyn.dat", so
 * that all items reach VYN together and never before what they show. It
 * writes nothing when nothing changes, and nothing at all when one of the
 * changes cannot be made on the records as they are (an award of an item
 * the game does not have): its result and vynErrorDetail name the item and
 * the file. vynGetItem and vynGetSummary read the card, not kept changes.
 * vynCloseGame drops changes not written (as vynDiscardChanges does). */
VynResult vynBeginChanges(VynGame* game);
VynResult vynWriteChanges(VynGame* game);
void vynDiscardChanges(VynGame* game);

/* Writes "vyn.title". author may be null for none; the title may not be
 * empty. vynSetTitleUtf8 takes UTF-8 and stores Latin-1, refusing a
 * character Latin-1 has not (VynErrorNotLatin1, the detail naming it). */
VynResult vynSetTitle(VynGame* game, const char* title, const char* author);
VynResult vynSetTitleUtf8(VynGame* game, const char* title, const char* author);

/* Adds an item to "vyn.dat", or changes the points and secret flag of the
 * item of that number (its achieved flag stays). Numbers are 1..50, the
 * places of the browser's grid (VynErrorItemNumber otherwise). Points must be
 * 0 or more. The browser's cursor reaches one cell per text record of the
 * player's language: give every item its text, in item order. */
VynResult vynDefineItem(VynGame* game, int32_t number, int32_t points, int secret);

/* Sets the achieved flag of an item (nonzero: achieved). */
VynResult vynSetItemAchieved(VynGame* game, int32_t number, int achieved);
/* vynSetItemAchieved(game, number, 1). */
VynResult vynAchieveItem(VynGame* game, int32_t number);
/* Achieves count items in one write (or keeps them for vynWriteChanges). */
VynResult vynAchieveItems(VynGame* game, const int32_t* numbers, size_t count);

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
 * of a VYN language, spelt exactly ("English", "Deutsch", "Francais"...:
 * docs/record-format.md lists them): VYN shows the file whose name matches
 * the player's language, else "vyn.desc.default", else the file named by
 * "vyn.lang". A new profile has no language, so give every game
 * "vyn.desc.default" or "vyn.lang". The title holds 1 to
 * VYN_MAX_ITEM_TITLE bytes, the description at most VYN_MAX_ITEM_DESCRIPTION.
 * The item must be defined (by now, or among the same kept changes).
 * vynSetItemTextUtf8 takes UTF-8 texts, as vynSetTitleUtf8 does. */
VynResult vynSetItemText(VynGame* game, const char* language, int32_t number, const char* title,
                         const char* description);
VynResult vynSetItemTextUtf8(VynGame* game, const char* language, int32_t number, const char* title,
                             const char* description);

/* Writes "vyn.lang": the language of the texts file that VYN shows when
 * neither the player's language nor "vyn.desc.default" has one. */
VynResult vynSetGameLanguage(VynGame* game, const char* language);

/* Copies a Windows BMP as the picture of item number (1..50), from a file or
 * from memory. Magenta (255, 0, 255) is transparent, and nothing else: a
 * 32-bit BMP with an alpha channel is refused (VynErrorBmpAlpha; `vyn-card
 * picture` flattens one onto magenta). At most 24 x 24. */
VynResult vynSetItemPicture(VynGame* game, int32_t number, const char* bmpPath);
VynResult vynSetItemPictureData(VynGame* game, int32_t number, const void* bmp, size_t size);

/* Copies a Windows BMP as the game's icon ("vyn.icon", at most 24 x 24,
 * magenta transparent), from a file or from memory. */
VynResult vynSetGameIcon(VynGame* game, const char* bmpPath);
VynResult vynSetGameIconData(VynGame* game, const void* bmp, size_t size);

/* ---- The byte formats ----------------------------------------------------
 * The encoders and decoders every writer and reader of the card shares: the
 * kit above, VYN itself and its card tool. A game needs none of them. */

#define VYN_SUMMARY_BYTES 20
#define VYN_ITEM_BYTES 16
#define VYN_TEXT_RECORD_BYTES 128
#define VYN_TEXT_TITLE_FIELD 21
#define VYN_TEXT_DESCRIPTION_FIELD 101
/* Longest line of a text file VYN reads, line feed not counted. */
#define VYN_MAX_LINE_BYTES 1023
/* A picture file larger than this cannot be one VYN has room for. */
#define VYN_MAX_PICTURE_BYTES 65536

/* One 128-byte record of a "vyn.desc." file. title and description are the
 * field bytes as they are: scrambled on the card, plain once unscrambled. */
typedef struct VynTextRecord {
    int32_t number;
    unsigned char title[VYN_TEXT_TITLE_FIELD];
    unsigned char description[VYN_TEXT_DESCRIPTION_FIELD];
    unsigned char reserved[2];
} VynTextRecord;

/* What vynCheckBmp read from a BMP's headers (zeros for what it did not). */
typedef struct VynBmpInfo {
    int32_t headerSize;  /* size of the info header: 12, 40, 56, 108 or 124 */
    int32_t width;
    int32_t height;      /* as stored: negative for rows stored top down */
    int32_t depth;       /* bits per pixel */
    int32_t compression; /* 0 none, 1 RLE8, 2 RLE4, 3 bit fields, ... */
    int32_t pixelOffset;
} VynBmpInfo;

int32_t vynReadLE32(const unsigned char* bytes);
void vynWriteLE32(unsigned char* bytes, int32_t value);

/* Bytes past the end of a short summary read as zeros. */
void vynDecodeSummary(const unsigned char* bytes, size_t size, VynSummary* summary);
void vynEncodeSummary(const VynSummary* summary, unsigned char bytes[VYN_SUMMARY_BYTES]);
void vynDecodeItem(const unsigned char bytes[VYN_ITEM_BYTES], VynItem* item);
void vynEncodeItem(const VynItem* item, unsigned char bytes[VYN_ITEM_BYTES]);
/* The summary of count items: how many there are and are achieved, and
 * their points, each sum held at the 32-bit limits. The kit writes every
 * "vyn.summary" from this, and mends its own game's summary with it when a
 * cut left one behind the items. */
void vynCountItems(const VynItem* items, size_t count, int32_t favouriteScore, VynSummary* summary);
void vynDecodeTextRecord(const unsigned char bytes[VYN_TEXT_RECORD_BYTES], VynTextRecord* record);
void vynEncodeTextRecord(const VynTextRecord* record, unsigned char bytes[VYN_TEXT_RECORD_BYTES]);
/* A plain (not yet scrambled) record; texts longer than their field are
 * cut, and a text that fills its field has no zero byte. */
void vynMakeTextRecord(int32_t number, const char* title, const char* description, VynTextRecord* record);

/* The names of VYN's own languages (the "@lang" line of each language
 * file it ships): index 0, 1, ... until null. */
const char* vynShippedLanguage(size_t index);
int vynIsShippedLanguage(const char* name);
/* Whether an item of that number is among items: a text is for an item
 * the game defines, or no player sees it where the game meant it. */
int vynItemIsDefined(const VynItem* items, size_t count, int32_t number);

/* The substitution every title and description byte is stored through. */
unsigned char vynScrambleByte(unsigned char plain);
unsigned char vynUnscrambleByte(unsigned char stored);
void vynScrambleTextRecord(VynTextRecord* record);
void vynUnscrambleTextRecord(VynTextRecord* record);

/* The length of the first line of a marker file's bytes: up to the first
 * line feed, at most VYN_MAX_LINE_BYTES. */
size_t vynFirstLineLength(const char* bytes, size_t size);

/* VynOk when bytes hold a Windows BMP that SDL 1.2 loads; otherwise
 * VynErrorNotBmp (not a BMP, or cut short), VynErrorBmpCompression or
 * VynErrorBmpDepth. info (may be null) receives what the headers say. */
VynResult vynCheckBmp(const void* bytes, size_t size, VynBmpInfo* info);

/* What vynSetGameIconData (icon nonzero) or vynSetItemPictureData would say
 * of a picture, without writing it: vynCheckBmp, VynErrorBmpAlpha for a
 * 32-bit picture whose alpha channel varies, and VynErrorPictureSize for one
 * larger than its place. */
VynResult vynCheckPicture(const void* bmp, size_t size, int icon);

#ifdef __cplusplus
}
#endif

#endif
