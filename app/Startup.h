#pragma once
// From a parsed command line to a running game: seeds the random source,
// sets the data folder, installs the render hook and the sprite folder,
// opens the first scene and runs the frame loop until the run ends: after
// --frames, when the window closes, or at SIGTERM or SIGINT.
// A map scene is not opened directly: the run boots through the loading
// scene as a player's start does, and the start-up launches a free match on
// the map (played with the player's controls, or by --autoplay).
#include "app/Options.h"

namespace game::app {

// The process exit code: 0 after a normal end, 1 when the window, the
// first scene, the map or the requested screenshot failed, or --heroes came
// with a scene that is no map (the reason is logged).
int RunGame(const AppOptions& options);

}  // namespace game::app
