// vyn-card: the command-line tool for game developers and testers that
// writes, reads and checks VYN's records on a memory card (or a folder that
// stands for one).
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>

#include "sdk/vyn_sdk.h"
#include "tools/card/card.h"
#include "tools/card/picture.h"
#include "tools/card/preview.h"
#include "tools/card/program_files.h"

namespace {

// An unset VYN_DATA_ROOT and an empty one count the same: both give /mnt/sd/vyn/. The variable's
// text is returned as it stands, with no slash added, so main adds one where it hands the root to
// chooseProfile.
std::string defaultRoot()
{
    const char* env = std::getenv("VYN_DATA_ROOT");
    return env && *env ? env : "/mnt/sd/vyn/";
}

// CLI11 keeps references to the two strings and writes into them while parsing, so they must
// outlive the parse. An option not given leaves its string as it was: root keeps its default, and
// an empty profile leaves the choice to chooseProfile.
void addRootOptions(CLI::App* command, std::string& root, std::string& profile)
{
    command->add_option("--root", root, "the card's VYN folder (default: $VYN_DATA_ROOT, else /mnt/sd/vyn/)");
    command->add_option("--profile", profile, "profile folder name such as vyn_alex (default: the active profile)");
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"vyn-card: writes, shows and checks VYN records on a memory card.\n"
                 "Texts on the card are Latin-1; the tool reads and prints UTF-8."};
    // Exactly one subcommand must be named. This is what lets create and achieve bind their --root
    // and --profile to the same two strings, and what makes the chain of branches below run a
    // single one.
    app.require_subcommand(1);

    // Set before the options are bound, so that a --root on the command line replaces it. validate
    // and preview have no option bound to this string and fall back on it when their own root was
    // left out.
    std::string root = defaultRoot();
    std::string profile;

    std::string descriptionFile;
    bool replace = false;
    CLI::App* create = app.add_subcommand("create", "write a game's records from a JSON description file");
    create->add_option("description", descriptionFile, "the JSON description (see docs/record-format.md)")
        ->required();
    create->add_flag("--replace", replace,
                     "write the game anew, so that only the description's items remain (the game's own files stay)");
    addRootOptions(create, root, profile);

    std::string game;
    // A vector positional takes all the values that follow the game's name: "achieve chess 3 5"
    // gives game "chess" and numbers 3 and 5.
    std::vector<int32_t> numbers;
    bool undo = false;
    CLI::App* achieve = app.add_subcommand("achieve", "mark items of a game as achieved");
    achieve->add_option("game", game, "the game's record folder name")->required();
    achieve->add_option("numbers", numbers, "item numbers")->required();
    achieve->add_flag("--undo", undo, "mark the items as not achieved instead");
    addRootOptions(achieve, root, profile);

    std::string dumpPath;
    CLI::App* dump = app.add_subcommand("dump", "show a card, profile or game folder in readable form");
    dump->add_option("folder", dumpPath, "a card's VYN folder, a profile folder or a game's record folder")
        ->required();

    // Kept apart from root and left empty when not given, so that the default is put in only after
    // the parse.
    std::string validateRoot;
    CLI::App* validate = app.add_subcommand(
        "validate", "check every file of a card against its format; exit status 1 when anything is wrong");
    validate->add_option("root", validateRoot, "the card's VYN folder (default: $VYN_DATA_ROOT, else /mnt/sd/vyn/)");

    std::string demoFolder;
    CLI::App* demo = app.add_subcommand("demo", "write the demo card into a new or empty folder");
    demo->add_option("folder", demoFolder, "where to write it")->required();

    std::string pictureIn, pictureOut;
    bool pictureIcon = false;
    CLI::App* picture = app.add_subcommand(
        "picture", std::string("make a picture VYN shows right: reads ") + (pngSupported() ? "a PNG or " : "") +
                       "any BMP, flattens transparency onto magenta, checks the size, writes a 24-bit BMP");
    picture->add_option("in", pictureIn, pngSupported() ? "the picture: PNG or BMP" : "the picture: BMP")->required();
    picture->add_option("out", pictureOut, "the BMP to write")->required();
    picture->add_flag("--icon", pictureIcon, "the game's icon (vyn.icon) rather than an item picture");
    // Held as text and parsed only when the command runs, so a bad colour is reported as a
    // CardError like any other failure. The messages also repeat the colour as the user typed it.
    std::string pictureKey;
    picture->add_option("--key", pictureKey,
                        "the sprite's key colour, shown as transparent: #RRGGBB, R,G,B, white or black");

    std::string profileRoot, profileName, profileLanguage;
    CLI::App* profileCommand = app.add_subcommand(
        "profile", "make a player on a card for testing, as VYN's editor does, and make it the active one");
    profileCommand->add_option("root", profileRoot, "the card's VYN folder")->required();
    profileCommand->add_option("name", profileName, "the player's name: letters, digits and blanks, at most 15")
        ->required();
    profileCommand->add_option("--language", profileLanguage,
                               "the player's language, such as Deutsch (default: none, as a new profile has)");

    // The options write straight into the request's fields. Empty texts and item 0 stand for "not
    // given": root and outPrefix are filled in below, while drawPreview settles the profile, game,
    // item and language itself.
    PreviewRequest preview;
    CLI::App* previewCommand = app.add_subcommand(
        "preview", std::string("draw a profile's card and a game's record browser as VYN shows them, into BMP") +
                       (pngSupported() ? " and PNG" : "") + " files");
    previewCommand->add_option("root", preview.root,
                               "the card's VYN folder (default: $VYN_DATA_ROOT, else /mnt/sd/vyn/)");
    previewCommand->add_option("--profile", preview.profile, "profile folder name (default: the active profile)");
    previewCommand->add_option("--game", preview.game, "the game's record folder (default: the first VYN lists)");
    previewCommand->add_option("--item", preview.item, "the number of the item under the cursor (default: the first)");
    previewCommand->add_option("--language", preview.language,
                               "the player's language, such as Deutsch (default: the profile's own)");
    previewCommand->add_option("--out", preview.outPrefix,
                               std::string("where to write: PREFIX-card.bmp and PREFIX-browser.bmp") +
                                   (pngSupported() ? " (and .png)" : "") + " (default: vyn-preview)");

    // The macro returns from main by itself for --help and for a wrong command line, with the exit
    // status CLI11 chooses, so nothing below runs in those cases.
    CLI11_PARSE(app, argc, argv);

    try {
        // A subcommand converts to true when it was named on the command line.
        if (*create) {
            // The description is read before a profile is chosen or anything is written, so one
            // that cannot be read ends the command with the card untouched.
            const GameSpec spec = readGameSpec(descriptionFile);
            const std::string chosen = chooseProfile(withTrailingSlash(root), profile);
            writeGameSpec(root, chosen, spec, replace);
            // The folder name is held in Latin-1, as on the card, and is converted for the UTF-8
            // terminal; printed raw, an accented letter would come out garbled.
            std::cout << "wrote " << utf8FromLatin1(spec.folder) << " (" << spec.items.size() << " items) into "
                      << chosen << "\n";
        } else if (*achieve) {
            const std::string chosen = chooseProfile(withTrailingSlash(root), profile);
            // The last argument is the state to set, the opposite of the flag: without --undo it
            // is true and the items become achieved.
            achieveItems(root, chosen, game, numbers, !undo);
        } else if (*dump) {
            // The text is gathered whole before it is printed, so a dump that throws halfway
            // prints only the error.
            std::string out;
            dumpFolder(dumpPath, out);
            std::cout << out;
        } else if (*validate) {
            std::string out;
            // The findings go to standard output whether or not there are errors; the count goes
            // to standard error, so it stays visible when the report is redirected to a file.
            const int errors = validateCard(validateRoot.empty() ? root : validateRoot, out, programFolder());
            std::cout << out;
            if (errors > 0) {
                std::cerr << "vyn-card: the card does not follow the record formats (" << errors << " errors)\n";
                return 1;
            }
        } else if (*previewCommand) {
            if (preview.root.empty())
                preview.root = root;
            if (preview.outPrefix.empty())
                preview.outPrefix = "vyn-preview";
            preview.program = programFolder();
            // The names are printed once drawPreview has returned. If it throws after saving the
            // profile card, that file stays on disk but no "wrote" line names it.
            for (const std::string& file : drawPreview(preview))
                std::cout << "wrote " << file << "\n";
        } else if (*picture) {
            // Without --key the default KeyColour has given false, and makePicture then leaves the
            // colours alone. Black cannot serve as "no key", since it is a valid key with the same
            // zero values.
            const KeyColour key = pictureKey.empty() ? KeyColour{} : parseKeyColour(pictureKey);
            const PictureMade made = makePicture(pictureIn, pictureOut, pictureIcon, key);
            std::cout << "wrote " << pictureOut << ": " << made.width << " x " << made.height << ", 24 bits, "
                      << made.flattened << " transparent pixels made magenta";
            if (key.given)
                std::cout << " (" << made.keyed << " of them of the key colour " << pictureKey << ")";
            std::cout << "\n";
            // These pixels are not part of the flattened count; the artist may have meant them to
            // be seen, hence the note.
            if (made.alreadyMagenta > 0)
                std::cout << "note: " << made.alreadyMagenta
                          << " pixels were magenta (255, 0, 255) already, and VYN shows them as transparent too\n";
            // With neither kind of see-through pixel the whole rectangle will show, which for a
            // sprite mostly means that its background was not recognised. The hint about --key
            // appears only when no key was given; otherwise the note says that the key matched
            // nothing.
            if (made.flattened == 0 && made.alreadyMagenta == 0)
                std::cout << "note: " << pictureIn << " has no transparent pixel"
                          << (key.given ? " and no pixel of the key colour " + pictureKey : std::string()) +
                                 ", so VYN shows it as an opaque " + std::to_string(made.width) + " x " +
                                 std::to_string(made.height) + " block"
                          << (key.given ? "" : ": if its background is a key colour, name it with --key COLOUR")
                          << "\n";
        } else if (*profileCommand) {
            // Only the name is converted to Latin-1 here; the language is passed on as typed.
            const std::string folder = makeTestProfile(profileRoot, latin1FromUtf8(profileName, "the name"),
                                                       profileLanguage, programFolder());
            std::cout << "made the profile " << folder << " in " << profileRoot << ", the active one\n";
        } else if (*demo) {
            writeDemoCard(demoFolder);
            std::cout << "wrote the demo card into " << demoFolder << "\n";
        }
    } catch (const CardError& e) {
        // Failures of the commands arrive here as exceptions and end with status 1, the same as a
        // card that validate finds wrong; the text on standard error tells the two apart.
        std::cerr << "vyn-card: " << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "vyn-card: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
