// The message boxes. Each message is composed anew every frame from the
// loaded language and the current profile, so a change of either shows at
// once; a text the loaded language lacks comes from the start-up language.
// A long name is shortened so that the message stays inside its box.
#include "render/prompts.h"

#include "state/app_state.h"
#include "i18n/string_table.h"
#include "render/text_fit.h"
#include "render/two_line_text.h"

// A message that names the player or the picture's file keeps its own
// words whole: where the box's two lines cannot hold it all, the name gives
// way, shortened as little as it must.
static std::string withFittedName(const std::string& before, const std::string& name, const std::string& after,
                                  Shorten where)
{
    std::string whole = before + name + after;
    std::string first, second;
    if (layMessageLines(whole.c_str(), first, second))
        return whole;
    const long keep = longestKept(name.size(), [&](size_t k) {
        const std::string message = before + shortenedText(name, k, where) + after;
        return layMessageLines(message.c_str(), first, second);
    });
    // Where not even a shortened name leaves room, the box shortens the end.
    return before + shortenedText(name, keep < 0 ? 0 : size_t(keep), where) + after;
}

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
        message = withFittedName("", profile->name, std::string(" ") + uiMessage(32), Shorten::AtEnd);
        return true;
    case CardSaved:
        if (!profile)
            return false;
        message = withFittedName(std::string(uiMessage(33)) + " ", profile->directory,
                                 std::string(".bmp ") + uiMessage(34), Shorten::InMiddle);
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

void tellCardRefusal()
{
    if (!app.cardRefused || app.cardRefusalTold || app.promptState != 0)
        return;
    app.promptState = SaveFailed;
    app.cardRefusalTold = true;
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
