/* kit_bench: one call of the game kit per run, on a card made for it, so
 * that scripts/bench.sh (and bench-console.sh, on the console's ARM926
 * under emulation) can count what each call costs: system calls, syncs,
 * bytes written and instructions, less a run that only opens the game.
 *
 *   kit_bench prepare ROOT empty|described|achieved
 *                           a card with one player, and the game not there,
 *                           described, or described with item 1 achieved
 *   kit_bench run ROOT CALL                  open the game, then CALL
 *
 * The game is the size of a real one: 15 items, texts in "vyn.desc.default"
 * and two languages, a picture for every item and an icon. */
#include <stdio.h>
#include <string.h>
#include <unistd.h>
#include <sys/stat.h>

#include "sdk/vyn_sdk.h"

#define ITEMS 15
#define SIDE 24
#define BMP_BYTES (54 + SIDE * SIDE * 3)

static void put32(unsigned char* at, unsigned long value)
{
    at[0] = (unsigned char)(value & 0xFF);
    at[1] = (unsigned char)((value >> 8) & 0xFF);
    at[2] = (unsigned char)((value >> 16) & 0xFF);
    at[3] = (unsigned char)((value >> 24) & 0xFF);
}

static void picture(unsigned char bmp[BMP_BYTES], int shade)
{
    memset(bmp, 0, BMP_BYTES);
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(bmp + 2, BMP_BYTES);
    put32(bmp + 10, 54);
    put32(bmp + 14, 40);
    put32(bmp + 18, SIDE);
    put32(bmp + 22, SIDE);
    bmp[26] = 1;
    bmp[28] = 24;
    memset(bmp + 54, shade, SIDE * SIDE * 3);
}

static VynResult describe(VynGame* game)
{
    static const char* const languages[] = {0, "English", "Deutsch"};
    unsigned char bmp[BMP_BYTES];
    char title[32], description[64];
    int n, l;
    vynBeginChanges(game);
    vynSetTitle(game, "Bench Quest", "Kit Bench");
    picture(bmp, 40);
    vynSetGameIconData(game, bmp, sizeof bmp);
    for (n = 1; n <= ITEMS; ++n) {
        vynDefineItem(game, n, 10 * n, n % 4 == 0);
        for (l = 0; l < 3; ++l) {
            sprintf(title, "Item %d", n);
            sprintf(description, "What item %d asks of the player, in language %d.", n, l);
            vynSetItemText(game, languages[l], n, title, description);
        }
        picture(bmp, 10 * n);
        vynSetItemPictureData(game, n, bmp, sizeof bmp);
    }
    return vynWriteChanges(game);
}

static int fail(const char* what, VynResult result)
{
    fprintf(stderr, "kit_bench: %s: %s %s\n", what, vynErrorMessage(result), vynErrorDetail());
    return 1;
}

static int prepare(const char* root, const char* state)
{
    char path[1024];
    FILE* f;
    VynGame* game = 0;
    VynResult r;
    if (strlen(root) > 900)
        return 1;
    sprintf(path, "%s/vyn_bench", root);
    mkdir(root, 0755);
    mkdir(path, 0755);
    sprintf(path, "%s/vyn_bench/vyn.cfg", root);
    f = fopen(path, "wb");
    if (!f)
        return 1;
    fputs("language=English\r\nname=Bench\r\n", f);
    fclose(f);
    if (strcmp(state, "empty") == 0)
        return 0;
    r = vynOpenGame(root, "vyn_bench", "benchquest", &game);
    if (r == VynOk)
        r = describe(game);
    if (r == VynOk && strcmp(state, "achieved") == 0)
        r = vynAchieveItem(game, 1);
    vynCloseGame(game);
    return r == VynOk ? 0 : fail(state, r);
}

static VynResult call(VynGame* game, const char* name)
{
    static const int32_t two[] = {2, 3};
    unsigned char bmp[BMP_BYTES];
    VynSummary summary;
    VynItem item;
    if (strcmp(name, "open") == 0)
        return VynOk;
    if (strcmp(name, "describe") == 0)
        return describe(game);
    if (strcmp(name, "achieve") == 0)
        return vynAchieveItem(game, 1);
    if (strcmp(name, "achieve-two-and-score") == 0) {
        vynBeginChanges(game);
        vynAchieveItems(game, two, 2);
        vynAddFavouriteScore(game, 1);
        return vynWriteChanges(game);
    }
    if (strcmp(name, "achieve-again") == 0)
        return vynAchieveItem(game, 1);
    if (strcmp(name, "add-score") == 0)
        return vynAddFavouriteScore(game, 1);
    if (strcmp(name, "text") == 0)
        return vynSetItemText(game, "English", 5, "Renamed", "A new description.");
    if (strcmp(name, "text-unchanged") == 0)
        return vynSetItemText(game, "English", 5, "Item 5", "What item 5 asks of the player, in language 1.");
    if (strcmp(name, "title-unchanged") == 0)
        return vynSetTitle(game, "Bench Quest", "Kit Bench");
    if (strcmp(name, "picture-unchanged") == 0) {
        picture(bmp, 70);
        return vynSetItemPictureData(game, 7, bmp, sizeof bmp);
    }
    if (strcmp(name, "score-unchanged") == 0)
        return vynSetFavouriteScore(game, 0);
    if (strcmp(name, "get-item") == 0)
        return vynGetItem(game, 3, &item);
    if (strcmp(name, "get-summary") == 0)
        return vynGetSummary(game, &summary);
    return VynErrorArgument;
}

int main(int argc, char** argv)
{
    VynGame* game = 0;
    VynResult r;
    if (argc == 4 && strcmp(argv[1], "prepare") == 0)
        return prepare(argv[2], argv[3]);
    if (argc != 4 || strcmp(argv[1], "run") != 0) {
        fprintf(stderr, "usage: kit_bench prepare ROOT empty|described|achieved | kit_bench run ROOT CALL\n");
        return 2;
    }
    r = vynOpenGame(argv[2], "vyn_bench", "benchquest", &game);
    if (r != VynOk)
        return fail("open", r);
    r = call(game, argv[3]);
    /* A mark in the trace between the call and the close, whose syncs the
     * bench counts apart. */
    if (write(2, "", 0) < 0)
        return 1;
    vynCloseGame(game);
    return r == VynOk ? 0 : fail(argv[3], r);
}
