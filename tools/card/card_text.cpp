// Text conversions between the terminal (UTF-8) and the card (Latin-1), and
// the choice of data root and profile.
#include "tools/card/card.h"

#include <cstdio>

#include "sdk/vyn_sdk.h"

std::string latin1FromUtf8(const std::string& utf8, const std::string& where)
{
    std::string out;
    // The step depends on the sequence, one byte or two, so the body moves i itself.
    for (size_t i = 0; i < utf8.size();) {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += char(c);
            ++i;
            continue;
        }
        // Two-byte sequences C2 80 .. C3 BF are exactly U+0080 .. U+00FF.
        if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            // The lead byte gives the top two bits and the second byte the low six: C3 BC becomes
            // C0 | 3C = FC, the letter ü.
            out += char(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            i += 2;
            continue;
        }
        // The euro sign (E2 82 AC) ends here, and so does a C3 with nothing after it.
        throw CardError(where + ": the text holds a character that Latin-1 cannot store (VYN draws Latin-1 "
                                "only: letters of Western European languages)");
    }
    return out;
}

std::string utf8FromLatin1(const std::string& latin1)
{
    std::string out;
    // Read as unsigned, since a signed char from 0x80 up would be negative and pass for ASCII.
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            out += char(c);
        } else {
            // The reverse of latin1FromUtf8: FC gives C3, then BC.
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::string quoted(const std::string& latin1)
{
    std::string out = "\"";
    for (unsigned char c : latin1) {
        // The quote and the backslash are escaped as well, so a quote inside the text cannot be
        // taken for its end.
        if (c < 32 || c == 127 || (c >= 0x80 && c <= 0x9F) || c == '"' || c == '\\') {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += utf8FromLatin1(std::string(1, char(c)));
        }
    }
    return out + "\"";
}

std::string withTrailingSlash(const std::string& root)
{
    // An empty root comes back as "/".
    return !root.empty() && root.back() == '/' ? root : root + "/";
}

std::string chooseProfile(const std::string& root, const std::string& profile)
{
    // A given name is returned as it is, without a look at the card.
    if (!profile.empty())
        return profile;
    char name[1100];
    const VynResult result = vynReadActiveProfile(root.c_str(), name, sizeof name);
    if (result != VynOk)
        throw CardError("no --profile given and no active profile in " + root + ": " + vynErrorMessage(result) +
                        (*vynErrorDetail() ? std::string(" (") + vynErrorDetail() + ")" : ""));
    return name;
}
