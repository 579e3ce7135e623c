// vyn-media: draws every picture and the sound the program loads from its
// media/ folder, and writes them there. The build runs it on each build, so
// it writes every file each time, the same bytes every time.
#include <CLI/CLI.hpp>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "sdk/files.h"
#include "tools/media/encoders.h"
#include "tools/media/media.h"

namespace {

// Reports the failure and leaves it to the caller to go on with the other files.
bool writeOne(const std::string& path, const std::string& bytes) {
    if (writeFileAtomically(path, bytes)) return true;
    std::cerr << "vyn-media: cannot write " << path << "\n";
    return false;
}

// Numbers are padded to two digits: kind "hair" with number 3 gives vyn_hair_03.bmp.
std::string partFileName(const std::string& kind, int number) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "vyn_%s_%02d.bmp", kind.c_str(), number);
    return buffer;
}

int writeMediaFolder(const std::string& folder, const std::vector<NamedImage>& pictures,
                     const std::vector<AvatarKind>& kinds) {
    struct stat st;
    // Any stat failure is treated as a missing folder. mkdir makes one level only, so the parent
    // has to exist; other causes surface in its error message.
    if (stat(folder.c_str(), &st) != 0) {
        if (mkdir(folder.c_str(), 0755) != 0) {
            std::cerr << "vyn-media: cannot create " << folder << ": " << std::strerror(errno) << "\n";
            return 1;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        std::cerr << "vyn-media: " << folder << " is not a folder\n";
        return 1;
    }
    bool ok = true;
    // writeOne has to stand before "&& ok": the other way round, the first failure would skip all
    // later writes.
    for (const NamedImage& p : pictures) ok = writeOne(folder + "/" + p.name, encodeScreenBmp(p.image)) && ok;
    for (const AvatarKind& kind : kinds) {
        for (size_t i = 0; i < kind.parts.size(); ++i)
            ok = writeOne(folder + "/" + partFileName(kind.name, int(i) + 1), encodeScreenBmp(kind.parts[i])) && ok;
        // A part left over from an older, longer set would join the list the
        // program builds from the files on disk.
        for (int n = int(kind.parts.size()) + 1; n <= 99; ++n) {
            // Covers the numbers after the current set: with 12 parts, 13 to 99. The pathExists
            // test keeps a file that is not there from counting as an error.
            const std::string stale = folder + "/" + partFileName(kind.name, n);
            if (pathExists(stale) && std::remove(stale.c_str()) != 0) {
                std::cerr << "vyn-media: cannot remove " << stale << "\n";
                ok = false;
            }
        }
    }
    // The 2 has to match the interleaved stereo of synthNextSound, or the header would describe
    // the samples wrongly.
    ok = writeOne(folder + "/next.wav", encodeWav(synthNextSound(), soundRate, 2)) && ok;
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Draws VYN's media: pictures, avatar parts and the sound."};
    std::string folder, faces, parts, sheet, icon;
    cli.add_option("folder", folder, "media folder to fill");
    cli.add_option("--faces", faces, "also write a BMP of sample faces composed from the parts");
    cli.add_option("--parts", parts, "also write a BMP of every avatar part on a plain face");
    cli.add_option("--sheet", sheet, "also write a BMP of the fixed pictures on what they are drawn over");
    cli.add_option("--icon", icon, "also write the console menu's icon (PNG)");
    // The macro itself returns from main on a bad option or on --help, so nothing is drawn or
    // written then.
    CLI11_PARSE(cli, argc, argv);
    if (folder.empty() && faces.empty() && parts.empty() && sheet.empty() && icon.empty()) {
        std::cerr << "vyn-media: give the media folder to fill (or a preview option)\n" << cli.help();
        return 2;
    }

    // Both sets are drawn in every run that gets here, even when only the icon is asked for.
    const std::vector<NamedImage> pictures = drawFixedPictures();
    const std::vector<AvatarKind> kinds = drawAvatarParts();
    int status = 0;
    if (!folder.empty()) status = writeMediaFolder(folder, pictures, kinds);
    // A failed output sets status to 1, but the rest are still tried. The previews are 24-bit
    // BMPs, the pictures in the folder 16-bit.
    if (!faces.empty() && !writeOne(faces, encodeBmp(drawFaceSheet(kinds)))) status = 1;
    if (!parts.empty() && !writeOne(parts, encodeBmp(drawPartsSheet(kinds)))) status = 1;
    if (!sheet.empty() && !writeOne(sheet, encodeBmp(drawMediaSheet(pictures, kinds)))) status = 1;
    if (!icon.empty() && !writeOne(icon, encodePng(drawIcon()))) status = 1;
    return status;
}
