// Small file helpers shared by the program, the SDK and the tools.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The card-file rules (regular files only, bounded reads, leftovers of a
// cut write, fresh temporaries) are written once, in the game kit's C
// (sdk/card_files.h); these are their C++ face.

// Reads at most maxBytes from the start of a regular file. Anything else
// (a folder, a named pipe, a device) counts as a missing file: it is opened
// without blocking and left at once, so a pipe planted on the card can never
// freeze a frame. False when the file cannot be opened or read.
bool readFilePrefix(const std::string& path, size_t maxBytes, std::string& bytes);

// readFilePrefix without a limit. Only for files the caller made itself or
// that are small by nature; card files are read through readCardFile.
bool readWholeFile(const std::string& path, std::string& bytes);

// How a reader tells a whole file from one cut short while it was written:
// used only for a leftover "<name>.new" whose file is missing, and judged
// on the whole leftover, however much of it a reader takes.
enum class WholeWhen {
    Size16 = 1,      // exactly 16 bytes (vyn.alia)
    Size20 = 2,      // exactly 20 bytes (vyn.summary)
    Records16 = 3,   // a multiple of 16 bytes (vyn.dat)
    Records128 = 4,  // a multiple of 128 bytes (item texts)
    EndsInLine = 5,  // its last byte is a line feed (text files)
    NotEmpty = 6,    // any bytes (the active-profile marker, vyn.lang)
};
// An empty leftover is never whole: a cut right after its creation.

// Reads at most maxBytes of a card file that is replaced whole through
// "<path>.new" and a rename. On a card whose rename is not atomic (FAT
// removes the old file first) a cut can leave only the complete ".new":
// when nothing is at path and "<path>.new" is whole by its format, that one
// is read instead. The game kit reads the same way.
bool readCardFile(const std::string& path, size_t maxBytes, WholeWhen whole, std::string& bytes);

// readCardFile for a text file of lines read only up to maxBytes: when the
// file goes on past the limit, the line the limit cuts is dropped with
// everything after it, so a reader never takes the front of a line for the
// whole of it (a title "Hell" out of "Hello World").
bool readCardTextFile(const std::string& path, size_t maxBytes, WholeWhen whole, std::string& bytes);

// What a reader of VYN or the kit finds at a card file's name, told in full
// for the card tool, which must describe a card exactly as they see it:
// the same reads (readCardFile, readCardTextFile), plus what they leave
// unsaid (what the entry is, how much of it lies past the limit, what a
// leftover "<name>.new" beside it is).
enum class CardEntry {
    Missing,       // nothing there, and no whole leftover (or a link that leads nowhere)
    File,          // a regular file, read
    FromLeftover,  // nothing there: a whole "<name>.new" read in its place
    Pipe,          // a named pipe or a socket: found, never read
    Device,        // a device: found, never read
    Folder,        // a folder: found, never read
    Unreadable,    // a file that cannot be opened or read
};
enum class LeftoverState {
    None,       // no "<name>.new"
    Read,       // whole, read in the missing file's place
    Partial,    // the file is missing and the leftover is not whole: a cut's, ignored
    Superseded, // the file is there, so the leftover is ignored (the next write removes it)
};
struct CardFileView {
    CardEntry entry = CardEntry::Missing;
    std::string bytes;        // what the reader takes
    unsigned long long size = 0;  // the size of the file read (or of the leftover read)
    bool beyondLimit = false; // the file goes on past what the reader takes
    bool found = false;       // a status query finds an entry (or a whole leftover): VYN's "exists"
    std::string link;         // where a symbolic link at the name leads ("" for no link)
    LeftoverState leftover = LeftoverState::None;
    unsigned long long leftoverSize = 0;
};
// textLines: read as readCardTextFile does (a line the limit cuts dropped).
CardFileView viewCardFile(const std::string& path, size_t maxBytes, WholeWhen whole, bool textLines = false);
// The same for a file read without the leftover rule (pictures).
CardFileView viewPlainFile(const std::string& path, size_t maxBytes);

// True when an entry is at path, or when nothing is and its "<path>.new" is
// whole by its format (the one readCardFile falls back on): a game whose
// item file is in that state stays listed, so it can still be opened and
// deleted, while a partial leftover counts for nothing.
bool cardFileExists(const std::string& path, WholeWhen whole);

// Writes bytes to path so that a power cut leaves either the old file or the
// new one: "<path>.new" in the same folder, created fresh (a leftover is
// removed first, and a link planted at that name is never followed), flushed
// and synced, then renamed over path, and the folder synced. False (and path
// untouched, the temporary removed) when any step fails.
bool writeFileAtomically(const std::string& path, const std::string& bytes);

// Changes of the card's entries, each synced at once in the order a FAT
// card needs, so that a power cut leaves at worst clusters nobody uses,
// never an entry pointing at clusters the card counts as free. False with
// errno as the plain call (mkdir, rename, unlink, rmdir, open) left it.
bool makeCardFolder(const std::string& path, unsigned mode);
bool moveOnCard(const std::string& from, const std::string& to);
bool removeCardFile(const std::string& path);
bool removeCardFolder(const std::string& path);
// A new empty file (a marker), created fresh and never through a link.
bool createEmptyCardFile(const std::string& path);
// Writes out all the kernel holds for the file system fd is on, changed
// entries filled in first: how a move to a new name made by a plain call
// (renameat) reaches a FAT card. False when the kernel lacks the call
// (before 2.6.39): then sync the moved entry first, its folders after.
bool syncWholeCard(int fd);

// True when a write under path that failed with error (an errno) failed
// because the card went read-only (as Linux's FAT sets it when it meets a
// damaged allocation table) or broke: EROFS, EIO, or the file system now
// mounted read-only. Every later write will fail the same way.
bool cardRefusesWrites(const std::string& path, int error);

// An empty file of this name in a profile's folder, or in a game's folder of
// one, says that VYN is removing that folder: whatever else it still holds
// is no profile and no game any more, and VYN's next start removes the rest.
// Empty, it needs no cluster, so a full card can still be emptied.
constexpr const char* removalMarkName = "vyn.removing";

// True when folder (with its trailing slash) holds the removal mark.
bool isBeingRemoved(const std::string& folder);

// The entries of a folder in the order the file system lists them, without
// "." and "..": with them, a stray record file in a profile folder or in the
// data root would make the profile itself, or every profile, a "game".
// Empty when the folder cannot be listed.
std::vector<std::string> listFolder(const std::string& folder);

// listFolder for a folder open as folderFd.
std::vector<std::string> listOpenFolder(int folderFd);

// True for a folder (after following links).
bool isFolder(const std::string& path);

// True for "<name>.new": the temporary a file is written through (and what a
// cut may leave of it).
bool isTemporaryName(const std::string& name);

// True for a folder, or a regular file, at path itself: a link is neither,
// wherever it leads.
bool isRealFolder(const std::string& path);
bool isRealFile(const std::string& path);

// True when a status query on path succeeds (an entry of any kind exists).
bool pathExists(const std::string& path);
