#pragma once
// Where the game's authored content lives, first match wins:
//   1. the environment variable GAME_CONTENT_DIR, when it names a folder;
//   2. the source tree's content/ this build was made from, when present;
//   3. content/ next to the executable, then ../content (an installed tree).
// Gives an empty text when none exists.
#include <string>

namespace game::app {

std::string FindContentFolder();

}  // namespace game::app
