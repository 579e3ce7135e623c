// The message boxes. Each message is composed anew every frame from the
// loaded language and the current profile, so a change of either shows at
// once; a text the loaded language lacks comes from the start-up language.
#include "render/prompts.h"

#include "state/app_state.h"
#include "i18n/string_table.h"
#include "render/two_line_text.h"

bool composePrompt(int kind, std::string& message)
{
    message.clear();
    const Profile* profile = currentProfilePtr();
    switch (kind) {
    case NoProfiles:
        message = uiMessage(26);
        return true;
    case FirstProfile:
        message = uiMessage(27);
        return true;
    case Farewell:
        if (!profile)
            return false;
        message = profile->name + " " + uiMessage(32);
        return true;
    case CardSaved:
        if (!profile)
            return false;
        message = std::string(uiMessage(33)) + " " + profile->directory + ".bmp " + uiMessage(34);
        return true;
    case GameCardSaved:
        if (!profile || app.gameList.empty())
            return false;
        message = std::string(uiMessage(33)) + " bmp " + uiMessage(34);
        return true;
    case NameMissing:
        message = uiMessage(36);
        return true;
    case SaveFailed:
        message = uiMessage(37);
        return true;
    case DeleteFailed:
        message = uiMessage(38);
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
