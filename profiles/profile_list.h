// Data root and profile discovery.
#pragma once

// Makes sure the data root exists, rebuilds the avatar part lists and reads
// every "vyn_" folder with a readable "vyn.cfg" into the profile list.
void discoverProfiles();
