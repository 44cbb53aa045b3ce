#pragma once
// Where the game keeps its state on disk.
//
// Rules:
// - The folder is `$XDG_DATA_HOME/<app>/` when XDG_DATA_HOME is an absolute
//   path, else `$HOME/.local/share/<app>/`; a directory given by the caller
//   (the game's --data-dir) replaces both.
// - Folders this code creates are made 0700: the state is the user's alone.
//   An existing folder keeps its mode; it was the user's choice.
#include <string>
#include <string_view>

namespace engine {

// The data folder of `appName`, or `overrideDir` when it is not empty.
// Gives an empty text when neither XDG_DATA_HOME nor a home folder is known.
std::string ResolveDataFolder(std::string_view appName, std::string_view overrideDir = {});

// Creates `path` and its missing parents with mode 0700. True when the
// folder exists afterwards. On failure `error` holds the reason.
bool MakeUserFolder(const std::string& path, std::string* error = nullptr);

}  // namespace engine
