#pragma once
// From a parsed command line to a running game: seeds the random source,
// sets the data folder, installs the render hook and the sprite folder,
// opens the first scene and runs the frame loop until the run ends: after
// --frames, when the window closes, or at SIGTERM or SIGINT.
#include "app/Options.h"

namespace game::app {

// The process exit code: 0 after a normal end, 1 when the window, the
// first scene or the requested screenshot failed (the reason is logged).
int RunGame(const AppOptions& options);

}  // namespace game::app
