// Everything the program keeps between frames lives in one struct, AppState,
// and there is exactly one of it (app). Screens, widgets and loaders all
// work on it in place instead of passing state around. Next to it: which
// screen and which pop-up menu are showing, and the fixed sizes of the
// display.
#pragma once

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>

#include <array>
#include <string>
#include <vector>

#include "state/game_record.h"
#include "state/keyboard_state.h"
#include "state/language_table.h"
#include "state/profile.h"

enum ScreenMode { ProfileSelect = 1, ProfileEditor = 2, RecordBrowser = 3 };

enum MenuState {
    MenuClosed = 0,
    ProfileMenu = 1,
    ProfileDeleteConfirm = 2,
    RecordMenu = 3,
    RecordDeleteConfirm = 4,
};

constexpr int screenWidth = 320;
constexpr int screenHeight = 240;
constexpr int screenBytesPerPixel = 2;
constexpr int soundVolume = 120;
constexpr int frameBudgetMs = 16;

struct AppState {
    // Where the players live on the memory card, slash at the end. On the
    // desktop the platform layer may move it.
    std::string dataRoot = "/mnt/sd/vyn/";
    // Factor between screen pixels and window pixels (1 on the console).
    int displayScale = 1;

    // Navigation and interaction.
    int screenMode = ProfileSelect;
    int quitRequested = 0;
    int currentProfile = 0;
    int currentGame = 0;
    int gridColumn = 1;
    int gridRow = 1;
    int menuState = MenuClosed;
    int menuCursor = 0;
    int menuItemCount = 3;
    int promptState = 0;
    int screenshotCountdown = 0;
    bool pictureFailed = false;  // the last picture of the countdown was refused by the card
    // A write failed because the card went read-only or broke (every later
    // one will too), and whether the player has been told so.
    bool cardRefused = false;
    bool cardRefusalTold = false;

    // Platform handles.
    SDL_Surface* screen = nullptr;
    SDL_Joystick* joystick = nullptr;
    TTF_Font* smallFont = nullptr;
    TTF_Font* largeFont = nullptr;
    Mix_Chunk* nextSound = nullptr;

    // Pictures from media/ that every run needs (null if one would not load;
    // drawing a null picture is skipped).
    SDL_Surface* backgroundImage = nullptr;
    SDL_Surface* cardImage = nullptr;
    SDL_Surface* buttonPadIcon = nullptr;
    SDL_Surface* buttonPad2Icon = nullptr;
    SDL_Surface* buttonYIcon = nullptr;
    SDL_Surface* buttonXIcon = nullptr;
    SDL_Surface* buttonBIcon = nullptr;
    SDL_Surface* buttonLIcon = nullptr;
    SDL_Surface* buttonRIcon = nullptr;
    SDL_Surface* selectBarImage = nullptr;
    SDL_Surface* selectKeyImage = nullptr;
    SDL_Surface* deleteKeyImage = nullptr;
    SDL_Surface* returnKeyImage = nullptr;
    SDL_Surface* capsKeyImage = nullptr;
    SDL_Surface* lockKeyImage = nullptr;
    SDL_Surface* lockedItemIcon = nullptr;
    SDL_Surface* unlockedItemIcon = nullptr;
    SDL_Surface* starIcon = nullptr;

    // Avatar part files found on disk and their images, index for index.
    std::array<std::vector<std::string>, avatarPartKindCount> avatarPartFiles;
    std::array<std::vector<SDL_Surface*>, avatarPartKindCount> avatarPartImages;

    // Languages.
    LanguageCatalog languageCatalog;

    // Profiles.
    ProfileList profiles;
    bool noProfilesShown = false;
    Profile editedProfile;
    int editorField = 0;
    int selectBarY = 24;
    int selectBarSpeed = 1;

    // Records of the current profile.
    std::vector<std::string> gameList;
    GameRecord gameRecord;
    Ranking ranking;

    OnScreenKeyboard keyboard;
};

extern AppState app;

// True while the profile list holds the current profile.
bool hasCurrentProfile();
Profile* currentProfilePtr();
