// The message boxes. Each message is composed anew every frame from the
// loaded language and the current profile, so a change of either shows at
// once.
#include "render/prompts.h"

#include "app/app_state.h"
#include "i18n/string_table.h"
#include "render/two_line_text.h"

bool composePrompt(int kind, std::string& message)
{
    message.clear();
    const Profile* profile = currentProfilePtr();
    switch (kind) {
    case NoProfiles:
        message = uiText(26);
        return true;
    case FirstProfile:
        message = uiText(27);
        return true;
    case Farewell:
        if (!profile)
            return false;
        message = profile->name + " " + uiText(32);
        return true;
    case CardSaved:
        if (!profile)
            return false;
        message = std::string(uiText(33)) + " " + profile->directory + ".bmp " + uiText(34);
        return true;
    case GameCardSaved:
        if (!profile || app.gameList.empty())
            return false;
        message = std::string(uiText(33)) + " bmp " + uiText(34);
        return true;
    case NameMissing:
        message = uiText(36);
        return true;
    case SaveFailed:
        message = uiText(37);
        return true;
    case DeleteFailed:
        message = uiText(38);
        return true;
    default:
        return false;
    }
}

void drawPrompt()
{
    std::string message;
    if (composePrompt(app.promptState, message))
        drawMessageBox(message.c_str());
}

void closePrompt()
{
    if (app.promptState == Farewell)
        app.quitRequested = 1;
    app.promptState = 0;
}
