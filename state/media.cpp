// The fixed media, the avatar part images, the fonts and the sound effect:
// loading them once at start-up and releasing them at shutdown.
#include "state/media.h"

#include "state/app_state.h"
#include "state/keyed_image.h"

// Fills the image, font and sound slots of the shared app state from files in media/ and empties
// them again. A picture, font or sound that fails to load leaves its slot null, and the play and
// release functions test for that. The avatar part images follow app.avatarPartFiles, so those
// lists must be filled before loadFixedMedia runs.
static SDL_Surface* loadBackground(const std::string& fileName)
{
    SDL_Surface* loaded = loadBitmap(fileName);
    if (!loaded)
        return nullptr;
    // Only an exact match in both layout and size is used as read; a 320 x 200 picture, for
    // example, goes through the copy below.
    if (inScreenLayout(loaded) && loaded->w == screenWidth && loaded->h == screenHeight)
        return loaded;
    SDL_Surface* result = SDL_CreateRGBSurface(SDL_SRCCOLORKEY, screenWidth, screenHeight, 16, 0, 0, 0, 0);
    if (result) {
        SDL_Rect source;
        source.x = 0;
        source.y = 0;
        source.w = screenWidth;
        source.h = screenHeight;
        SDL_Rect at;
        at.x = 0;
        at.y = 0;
        // The blit clips but does not scale: a larger picture keeps its top left part, a smaller
        // one leaves the rest black.
        SDL_BlitSurface(loaded, &source, result, &at);
    }
    SDL_FreeSurface(loaded);
    return result;
}

// The keyed fixed images in load (and release) order, with their files.
struct FixedImage {
    // A pointer to member, so one table drives both loading and releasing.
    SDL_Surface* AppState::*field;
    const char* file;
};
static const FixedImage fixedImages[] = {
    {&AppState::cardImage, "media/card.bmp"},
    {&AppState::buttonPadIcon, "media/button_pad.bmp"},
    {&AppState::buttonPad2Icon, "media/button_pad2.bmp"},
    {&AppState::buttonYIcon, "media/button_y.bmp"},
    {&AppState::buttonXIcon, "media/button_x.bmp"},
    {&AppState::buttonBIcon, "media/button_b.bmp"},
    {&AppState::buttonLIcon, "media/button_l.bmp"},
    {&AppState::buttonRIcon, "media/button_r.bmp"},
    {&AppState::selectBarImage, "media/select_bar.bmp"},
    {&AppState::selectKeyImage, "media/selectkey.bmp"},
    {&AppState::deleteKeyImage, "media/deletekey.bmp"},
    {&AppState::returnKeyImage, "media/returnkey.bmp"},
    {&AppState::capsKeyImage, "media/capskey.bmp"},
    {&AppState::lockKeyImage, "media/lockkey.bmp"},
    {&AppState::lockedItemIcon, "media/vynalia.bmp"},
    {&AppState::unlockedItemIcon, "media/vynaliaw.bmp"},
    {&AppState::starIcon, "media/star.bmp"},
};

void loadFixedMedia()
{
    app.backgroundImage = loadBackground("media/background.bmp");
    for (const FixedImage& image : fixedImages)
        app.*image.field = loadKeyedImage(image.file);
    for (int kind = 0; kind < avatarPartKindCount; ++kind) {
        std::vector<SDL_Surface*>& images = app.avatarPartImages[kind];
        images.clear();
        // A failed load still adds a null, keeping image n beside file n.
        for (const std::string& file : app.avatarPartFiles[kind])
            images.push_back(loadKeyedImage(file));
    }
}

void openFonts()
{
    app.smallFont = TTF_OpenFont("media/pfcb.ttf", 8);
    app.largeFont = TTF_OpenFont("media/pfcb.ttf", 16);
}

void closeFonts()
{
    if (app.smallFont)
        TTF_CloseFont(app.smallFont);
    if (app.largeFont)
        TTF_CloseFont(app.largeFont);
    app.smallFont = app.largeFont = nullptr;
}

void loadNextSound()
{
    SDL_RWops* stream = SDL_RWFromFile("media/next.wav", "rb");
    // The 1 makes SDL_mixer close the stream, even when loading fails.
    app.nextSound = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
}

void playNextSound()
{
    // Channel -1 takes the first free one; 0 repeats means it plays once.
    if (app.nextSound)
        Mix_PlayChannel(-1, app.nextSound, 0);
}

void releaseSound()
{
    // The chunk is freed while the mixer is still open.
    if (app.nextSound)
        Mix_FreeChunk(app.nextSound);
    app.nextSound = nullptr;
    Mix_CloseAudio();
}

void releaseMedia()
{
    freeImage(app.backgroundImage);
    for (const FixedImage& image : fixedImages)
        freeImage(app.*image.field);
    for (int kind = 0; kind < avatarPartKindCount; ++kind) {
        // Taken by reference so that freeImage nulls the slot itself.
        for (SDL_Surface*& image : app.avatarPartImages[kind])
            freeImage(image);
        app.avatarPartImages[kind].clear();
    }
}
