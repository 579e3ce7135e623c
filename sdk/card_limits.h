// How far each reader of the card goes into a file: no further than what it
// can use, so that no file, whatever its size, costs more than a bounded
// amount of memory and time. docs/record-format.md lists the same limits.
#pragma once

#include <cstddef>

#include "sdk/formats.h"

// Text files read as key=value lines ("vyn.cfg", "vyn.ranking",
// "vyn.title"): what VYN writes is at most a dozen lines of at most 1023
// bytes; 16 KiB holds that with room for comments and unknown keys.
constexpr size_t maxKeyValueFileBytes = 16384;

// One-line files ("activevyn", "vyn.lang"): the first line and its end.
constexpr size_t maxOneLineFileBytes = maxLineBytes + 1;

// The browser's grid has ten rows of ten cells: items beyond the 100th are
// never shown.
constexpr size_t maxShownItems = 100;
constexpr size_t maxItemFileBytes = maxShownItems * recordItemBytes;

// Item texts are found by item number, so a shown item's text may lie past
// the 100th record; 1,024 records (128 KiB) leave room for games that write
// them in any order.
constexpr size_t maxItemTextRecords = 1024;
constexpr size_t maxItemTextFileBytes = maxItemTextRecords * itemTextBytes;

// Pictures (item pictures, game icons, screen media): a 320 x 240 picture
// at 32 bits a pixel is 300 KiB; anything past 1 MiB is not loaded.
constexpr size_t maxPictureFileBytes = 1u << 20;
