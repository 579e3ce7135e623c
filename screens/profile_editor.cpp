// The profile editor: a working copy of one profile (name, language, the
// ten face parts) edited row by row, with the face drawn live beside the
// list. X stores the copy, Y leaves it; a new profile's name is typed on the
// on-screen keyboard.
#include "screens/profile_editor.h"

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "state/app_state.h"
#include "sdk/files.h"
#include "i18n/language_catalog.h"
#include "i18n/string_table.h"
#include "platform/buttons.h"
#include "platform/platform.h"
#include "profiles/avatar.h"
#include "profiles/profile_config.h"
#include "profiles/profile_list.h"
#include "records/record_store.h"
#include "render/draw.h"
#include "render/keyboard.h"
#include "render/prompts.h"
#include "render/text_fit.h"

namespace {

constexpr int lastField = 11;
constexpr int firstPartField = 2;
constexpr int rowTop = 24;
constexpr int rowPitch = 15;
// Label text numbers start at 9 for row 0.
constexpr int firstLabelText = 9;
// From the value column (x 200) to 2 px short of the field panel's right
// border (x 291).
constexpr int nameFieldRoom = 90;

// The same mode as the data root's, for the same reason (profile_list.h).
constexpr mode_t profileDirectoryMode = playerFolderMode;

AvatarPartKind partKindOfField(int field)
{
    return static_cast<AvatarPartKind>(field - firstPartField);
}

int partCount(AvatarPartKind kind)
{
    return static_cast<int>(app.avatarPartFiles[kind].size());
}

void stepLanguage(int step)
{
    Profile& edited = app.editedProfile;
    const int count = languageCount();
    // 64 bits: a cursor at either end of int must not overflow when stepped.
    long long cursor = static_cast<long long>(edited.languageCursor) + step;
    if (cursor < 0)
        cursor = count - 1;
    else if (cursor >= count)
        cursor = step > 0 ? 0 : count - 1;
    // An empty catalogue has no position to point at but its start.
    if (cursor < 0)
        cursor = 0;
    edited.languageCursor = static_cast<int32_t>(cursor);
    edited.language = languageName(edited.languageCursor);
    loadLanguage(edited.languageCursor);
}

void stepPart(int step)
{
    const AvatarPartKind kind = partKindOfField(app.editorField);
    std::string& text = partField(app.editedProfile, kind);
    const long long n = partCount(kind);
    long long value = static_cast<long long>(partNumber(text)) + step;
    if (step > 0 && (value > n || value < 0))
        value = 0;
    if (step < 0 && value < 0)
        value = n;
    text = formatPartNumber(static_cast<int>(value));
}

void stepFieldValue(int step)
{
    if (app.editorField == 0) {
        // Only a new profile's name can be typed; an existing one keeps the
        // name its folder was made from.
        if (app.editedProfile.directory.empty())
            app.keyboard.active = 1;
    } else if (app.editorField == 1) {
        stepLanguage(step);
    } else if (app.editorField >= firstPartField && app.editorField <= lastField) {
        stepPart(step);
    }
}

// X on a new player: the card shows the new player from now on, so it loads
// what arriving at a player loads; until then it held the totals and ranking
// of the player shown before.
void arriveAtNewProfile()
{
    if (const Profile* player = currentProfilePtr())
        selectLanguage(player->language);
    loadProfileRecords();
}

void leaveEditor()
{
    app.keyboard.active = 0;
    app.screenMode = ProfileSelect;
}

void handleButton(int button)
{
    if (app.promptState != 0) {
        app.promptState = 0;
        return;
    }
    const bool typing = app.keyboard.active == 1;
    switch (button) {
    case ButtonUp:
        if (typing)
            moveKeyboardCursor(KeyUp);
        else if (app.editorField > 0)
            --app.editorField;
        break;
    case ButtonDown:
        if (typing)
            moveKeyboardCursor(KeyDown);
        else if (app.editorField < lastField)
            ++app.editorField;
        break;
    case ButtonLeft:
        if (typing)
            moveKeyboardCursor(KeyLeft);
        else
            previousFieldValue();
        break;
    case ButtonRight:
        if (typing)
            moveKeyboardCursor(KeyRight);
        else
            nextFieldValue();
        break;
    case ButtonX:
        if (typing) {
            pressCursorKey();
        } else if (app.editedProfile.name.empty()) {
            app.promptState = NameMissing;
        } else {
            // A save the card refuses keeps the editor open with the
            // player's changes, and says that nothing was saved.
            const bool newProfile = app.editedProfile.directory.empty();
            if (saveEditedProfile()) {
                if (newProfile)
                    arriveAtNewProfile();
                leaveEditor();
            } else {
                app.promptState = SaveFailed;
            }
        }
        break;
    case ButtonY:
        // The language row switched the interface at once, and it stays
        // switched: the player chose it while looking at it.
        leaveEditor();
        break;
    default:
        break;
    }
}

void handleEvents()
{
    SDL_Event event;
    // Presses after one that left the editor belong to the next screen.
    while (app.screenMode == ProfileEditor && platformPollEvent(&event)) {
        if (event.type == SDL_MOUSEBUTTONUP) {
            // Touches reach the keyboard even under a message box.
            if (event.button.button == SDL_BUTTON_LEFT && app.keyboard.active == 1)
                keyboardPress(event.button.x, event.button.y);
        } else if (event.type == SDL_JOYBUTTONDOWN) {
            handleButton(event.jbutton.button);
        }
    }
}

std::string labelOf(int field)
{
    return std::string(uiText(firstLabelText + field)) + ":";
}

void drawRows()
{
    const Profile& edited = app.editedProfile;
    const int x = 140, valueX = 200;
    drawText(app.screen, labelOf(0).c_str(), x, rowTop, 0, 0, 0, app.smallFont);
    // The name stays inside its field: while it is typed its last letters
    // show, as the keyboard adds them; else its first.
    const Shorten where = app.keyboard.active == 1 ? Shorten::AtStart : Shorten::AtEnd;
    const std::string name = fitToWidth(edited.name, nameFieldRoom, app.smallFont, where);
    drawText(app.screen, name.c_str(), valueX, rowTop, 0, 0, 0, app.smallFont);
    drawText(app.screen, labelOf(1).c_str(), x, rowTop + rowPitch, 0, 0, 0, app.smallFont);
    drawText(app.screen, edited.language.c_str(), valueX, rowTop + rowPitch, 0, 0, 0, app.smallFont);
    for (int field = firstPartField; field <= lastField; ++field) {
        const int y = rowTop + rowPitch * field;
        const std::string& text = partField(edited, partKindOfField(field));
        if (partNumber(text) <= 0) {
            // No image of this kind: the row is shown as switched off.
            drawText(app.screen, labelOf(field).c_str(), x, y, 128, 128, 128, app.smallFont);
        } else {
            drawText(app.screen, labelOf(field).c_str(), x, y, 0, 0, 0, app.smallFont);
            drawText(app.screen, text.c_str(), valueX, y, 0, 0, 0, app.smallFont);
        }
    }
}

// The bar accelerates towards the selected row (1, 2, 4, 4, ... pixels a
// frame) and stops exactly on it.
void glideSelectionBar()
{
    const int target = rowTop + rowPitch * app.editorField;
    if (target > app.selectBarY) {
        app.selectBarY += app.selectBarSpeed;
        if (app.selectBarSpeed <= 3)
            app.selectBarSpeed *= 2;
        if (app.selectBarY >= target) {
            app.selectBarY = target;
            app.selectBarSpeed = 1;
        }
    } else if (target < app.selectBarY) {
        app.selectBarY -= app.selectBarSpeed;
        if (app.selectBarSpeed <= 3)
            app.selectBarSpeed *= 2;
        if (app.selectBarY <= target) {
            app.selectBarY = target;
            app.selectBarSpeed = 1;
        }
    }
    drawImage(app.selectBarImage, 134, app.selectBarY);
}

void drawLegend()
{
    drawImage(app.buttonPad2Icon, 24, 220);
    drawText(app.screen, uiText(2), 45, 220, 255, 255, 0, app.smallFont);
    drawImage(app.buttonXIcon, 155, 220);
    drawText(app.screen, uiText(7), 170, 220, 255, 255, 0, app.smallFont);
    drawImage(app.buttonYIcon, 220, 220);
    drawText(app.screen, uiText(8), 235, 220, 255, 255, 0, app.smallFont);
}

}  // namespace

std::string makeDirectoryName(const std::string& name)
{
    std::string directory = "vyn_";
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte <= 32)
            continue;
        directory += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return directory;
}

std::string formatPartNumber(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, n >= 0 && n <= 9 ? "0%i" : "%i", n);
    return text;
}

void nextFieldValue()
{
    stepFieldValue(+1);
}

void previousFieldValue()
{
    stepFieldValue(-1);
}

// A folder that already holds a profile is never taken over by a new one:
// "Ann" and "ANN" would otherwise share vyn_ann, the second save would
// overwrite the first player's name and face, and deleting either would
// delete both. The newcomer gets a numbered folder beside it instead.
static bool directoryTaken(const std::string& directory)
{
    for (const Profile& profile : app.profiles)
        if (profile.directory == directory)
            return true;
    return cardFileExists(app.dataRoot + directory + "/vyn.cfg", WholeWhen::EndsInLine);
}

static std::string freeDirectoryName(const std::string& wanted)
{
    if (!directoryTaken(wanted))
        return wanted;
    for (int n = 2;; ++n) {
        const std::string candidate = wanted + std::to_string(n);
        if (!directoryTaken(candidate))
            return candidate;
    }
}

bool saveEditedProfile()
{
    Profile& edited = app.editedProfile;
    const bool isNew = edited.directory.empty();
    Profile written = edited;
    bool madeFolder = false;
    if (isNew) {
        written.directory = freeDirectoryName(makeDirectoryName(edited.name));
        // An existing folder of that name (without a profile in it) is
        // simply taken over.
        const std::string folder = app.dataRoot + written.directory;
        madeFolder = makeCardFolder(folder, profileDirectoryMode);
        if (!madeFolder && !isFolder(folder))
            return false;
    }
    // The file first: the list changes only for a profile the card holds.
    if (!writeProfileConfig(written)) {
        if (madeFolder)
            removeCardFolder(app.dataRoot + written.directory);
        return false;
    }
    if (isNew) {
        edited.directory = written.directory;
        Profile added;
        added.directory = edited.directory;
        app.profiles.push_back(added);
        app.currentProfile = static_cast<int>(app.profiles.size()) - 1;
    }
    if (Profile* stored = currentProfilePtr()) {
        stored->name = edited.name;
        stored->language = edited.language;
        for (int k = 0; k < avatarPartKindCount; ++k) {
            const AvatarPartKind kind = static_cast<AvatarPartKind>(k);
            partField(*stored, kind) = partField(edited, kind);
        }
    }
    return true;
}

void profileEditorFrame()
{
    handleEvents();

    drawFramedBox(SDL_Rect{50, 60, 88, 105}, screenColour(255, 199, 140), screenColour(255, 255, 255));
    drawFramedBox(SDL_Rect{136, 24, 156, 181}, screenColour(255, 199, 140), screenColour(0, 0, 0));
    drawAvatar(&app.editedProfile);
    drawRows();
    glideSelectionBar();
    drawLegend();
    if (app.promptState != 0)
        drawPrompt();
}
