// Accepting a pop-up menu entry: pictures, farewell, and the two deletions.
#pragma once

// A deletion the card refuses changes nothing and says so (DeleteFailed).
void acceptMenuItem();
