// The BMP rule in words: see bmp_check.h.
#include "sdk/bmp_check.h"

#include "sdk/vyn_sdk.h"

// Puts the verdict of vynCheckBmp into words, and gives a picture's size only when the same check
// passes. The two functions share no state: each checks the bytes afresh.
std::string bmpProblem(const std::string& bytes)
{
    VynBmpInfo info;
    switch (vynCheckBmp(bytes.data(), bytes.size(), &info)) {
    case VynOk:
        return "";
    case VynErrorBmpCompression:
        return std::string(info.compression == 1 || info.compression == 2 ? "RLE compression" : "compression " +
                               std::to_string(info.compression)) +
               " at " + std::to_string(info.depth) + " bits, which SDL 1.2 cannot load: save it uncompressed";
    case VynErrorBmpDepth:
        return "a depth of " + std::to_string(info.depth) +
               " bits, which SDL 1.2 cannot load: use 1, 4, 8, 16, 24 or 32";
    default:
        // The tests run from the signature to the header to the contents, so the last message,
        // which quotes width and height, is reached only with a known header size.
        if (bytes.size() < 2 || bytes[0] != 'B' || bytes[1] != 'M')
            return "not a Windows BMP (it does not begin with \"BM\")";
        if (info.headerSize == 0)
            return "not a BMP that SDL 1.2 reads (an unknown or cut header)";
        return "a " + std::to_string(info.width) + " x " + std::to_string(info.height) +
               " BMP whose palette, colour masks or pixel rows are not where SDL 1.2 reads them, or are cut short";
    }
}

bool bmpSize(const std::string& bytes, int& width, int& height)
{
    VynBmpInfo info;
    // On failure width and height keep the caller's values.
    if (vynCheckBmp(bytes.data(), bytes.size(), &info) != VynOk)
        return false;
    width = int(info.width);
    // A negative height is turned positive: -240 gives 240.
    height = int(info.height < 0 ? -info.height : info.height);
    return true;
}
