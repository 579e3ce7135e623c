// What follows a discovery of the profiles: the data modules brought up to
// date with the new list.
#pragma once

// After discoverProfiles(): finishes a removal a cut left behind, loads
// every player's totals (the last player stays current), lets go of the
// games, item icons and ranking icons of the old list's player, and raises
// the no-profiles message the first time a list comes out empty.
void loadDiscoveredProfiles();
