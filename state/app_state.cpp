// The one AppState of the process.
#include "state/app_state.h"

AppState app;

bool hasCurrentProfile()
{
    return app.currentProfile >= 0 && app.currentProfile < static_cast<int>(app.profiles.size());
}

Profile* currentProfilePtr()
{
    return hasCurrentProfile() ? &app.profiles[app.currentProfile] : nullptr;
}
