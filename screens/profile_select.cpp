// The screen the program opens on: one player's card. Left and right change
// the player, B shows their games, X and Y lead to the editor, and the menu
// button offers a picture, deletion and leaving.
#include "screens/profile_select.h"

#include <cstdio>
#include <string>

#include "actions/menu_actions.h"
#include "state/app_state.h"
#include "state/media.h"
#include "i18n/string_table.h"
#include "platform/buttons.h"
#include "platform/platform.h"
#include "profiles/avatar.h"
#include "records/game_files.h"
#include "records/ranking.h"
#include "records/record_store.h"
#include "render/draw.h"
#include "render/popup_menu.h"
#include "render/prompts.h"
#include "render/text_fit.h"

// The name and its shadow (x 30 to 31 + width) end 2 px short of the first
// star's place at x 180.
static constexpr int cardNameRoom = 146;

int starCount(int32_t pointsTotal, int32_t maxPointsTotal)
{
    if (maxPointsTotal == 0)
        return 0;
    // In 64 bits: a total above 21 million points would overflow 100 * T.
    const int64_t percent = int64_t(100) * pointsTotal / maxPointsTotal;
    if (percent <= 0)
        return 0;
    const int64_t count = percent / 20 + 1;
    return count > 5 ? 5 : int(count);
}

static void profileChanged()
{
    if (!app.profiles.empty() && hasCurrentProfile())
        selectLanguage(app.profiles[app.currentProfile].language);
    if (hasPendingUpdate())
        rebuildRecordSummary();
    loadRanking();
    playNextSound();
}

static int languagePosition(const std::string& language)
{
    const std::vector<LanguageEntry>& entries = app.languageCatalog.entries;
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == language)
            return int(i);
    return 0;
}

static void editCurrentProfile()
{
    const int32_t cursor = languagePosition(app.profiles[app.currentProfile].language);
    app.editedProfile = app.profiles[app.currentProfile];
    app.editedProfile.languageCursor = cursor;
    app.editorField = 0;
    app.screenMode = ProfileEditor;
}

static void startNewProfile()
{
    const int32_t cursor = app.editedProfile.languageCursor;
    app.editedProfile = Profile{};
    app.editedProfile.base = "01";
    app.editedProfile.languageCursor = cursor;
    if (app.profiles.empty())
        app.promptState = FirstProfile;
    app.screenMode = ProfileEditor;
}

static void openRecordBrowser()
{
    // On a card without players Y is the only action.
    if (!hasCurrentProfile())
        return;
    buildGameList();
    loadGameSummary();
    loadGameItems();
    loadItemTexts();
    app.gridColumn = 1;
    app.gridRow = 1;
    if (!app.gameList.empty())
        app.screenMode = RecordBrowser;
}

static void handleButton(int button)
{
    if (app.promptState != 0) {
        closePrompt();
        return;
    }
    const bool menuOpen = app.menuState != MenuClosed;
    const int count = int(app.profiles.size());
    switch (button) {
    case ButtonUp:
        if (menuOpen)
            stepMenuCursor(-1);
        break;
    case ButtonDown:
        if (menuOpen)
            stepMenuCursor(+1);
        break;
    case ButtonLeft:
        if (!menuOpen) {
            if (--app.currentProfile < 0)
                app.currentProfile = count - 1;
            profileChanged();
        }
        break;
    case ButtonRight:
        if (!menuOpen) {
            if (++app.currentProfile >= count)
                app.currentProfile = 0;
            profileChanged();
        }
        break;
    case ButtonMenu:
        toggleMenu(ProfileMenu);
        break;
    case ButtonB:
    case ButtonX:
        if (menuOpen)
            acceptMenuItem();
        else if (button == ButtonB)
            openRecordBrowser();
        else if (hasCurrentProfile())
            editCurrentProfile();
        break;
    case ButtonY:
        if (!menuOpen)
            startNewProfile();
        break;
    default:
        break;
    }
}

static void drawCard(const Profile& profile)
{
    drawAvatar(&profile);
    // A name longer than the card's header band holds (from a card made
    // elsewhere) stops short of the stars.
    const std::string name = fitToWidth(profile.name, cardNameRoom, app.smallFont, Shorten::AtEnd);
    drawText(app.screen, name.c_str(), 31, 31, 0, 0, 0, app.smallFont);
    drawText(app.screen, name.c_str(), 30, 30, 255, 255, 255, app.smallFont);

    char total[16];
    std::snprintf(total, sizeof total, "%i", int(profile.pointsTotal));
    drawText(app.screen, total, 270 - textWidth(total, app.smallFont), 60, 255, 255, 255, app.smallFont);

    if (app.starIcon) {
        const int stars = starCount(profile.pointsTotal, profile.maxPointsTotal);
        for (int i = 0; i < stars; ++i)
            drawImage(app.starIcon, 180 + 22 * i, 28);
    }
    for (int i = 0; i < rankingSlots; ++i) {
        drawImage(app.ranking.completedIcons[i], 154 + 24 * i, 94);
        drawImage(app.ranking.favouriteIcons[i], 154 + 24 * i, 142);
    }
}

// The card picture is taken on the frame where the countdown reaches 1:
// by then the menu has closed, and the legend is not drawn yet.
static void cardPictureCountdown()
{
    if (app.screenshotCountdown <= 0)
        return;
    --app.screenshotCountdown;
    if (app.screenshotCountdown == 1 && hasCurrentProfile()) {
        const std::string path = app.dataRoot + app.profiles[app.currentProfile].directory + ".bmp";
        app.pictureFailed = !saveScreenPicture(path.c_str());
    }
    app.promptState = app.pictureFailed ? SaveFailed : CardSaved;
}

static void drawLegend()
{
    const size_t count = app.profiles.size();
    if (count >= 2) {
        drawImage(app.buttonPadIcon, 24, 220);
        drawText(app.screen, uiText(1), 45, 220, 255, 255, 0, app.smallFont);
    }
    if (count >= 1) {
        drawImage(app.buttonXIcon, 110, 220);
        drawText(app.screen, uiText(2), 125, 220, 255, 255, 0, app.smallFont);
        drawImage(app.buttonBIcon, 175, 220);
        drawText(app.screen, uiText(3), 195, 220, 255, 255, 0, app.smallFont);
    }
    drawImage(app.buttonYIcon, 220, 220);
    drawText(app.screen, uiText(4), 235, 220, 255, 255, 0, app.smallFont);
}

void profileSelectFrame()
{
    SDL_Event event;
    // Once a press has opened another screen, the presses after it are that
    // screen's: left here, a Right after B would change the player under an
    // open record browser, whose deletion would then name the wrong folder.
    while (app.screenMode == ProfileSelect && platformPollEvent(&event))
        if (event.type == SDL_JOYBUTTONDOWN)
            handleButton(event.jbutton.button);

    if (!app.profiles.empty()) {
        drawImage(app.cardImage, 24, 24);
        drawText(app.screen, uiText(5), 156, 80, 0, 0, 0, app.smallFont);
        drawText(app.screen, uiText(6), 156, 128, 0, 0, 0, app.smallFont);
    }
    if (hasCurrentProfile())
        drawCard(app.profiles[app.currentProfile]);
    cardPictureCountdown();
    drawLegend();
    if (app.promptState != 0)
        drawPrompt();
    drawPopupMenu();
}
