// Frame pacing: a frame sleeps half of what is left of its 16 ms budget.
// Sleeping only half leaves room for the keyboard overlay and the flip,
// which count against the next frame.
#include "state/app_state.h"
#include "app/program.h"

int frameDelayFor(int32_t elapsed)
{
    const int32_t remainder = frameBudgetMs - elapsed;
    if (remainder == 0)
        return 0;
    if (remainder > 0)
        return remainder / 2;
    return -1;
}
