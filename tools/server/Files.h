#pragma once
// File helpers for the data folder: the folder is the user's alone (0700)
// and every secret in it is written 0600, atomically, so a crash never
// leaves half a key behind.
#include <optional>
#include <string>

namespace gameserver {

// Creates the folder (and its parents) when missing; new folders get 0700.
bool EnsurePrivateDir(const std::string& path);
std::optional<std::string> ReadWholeFile(const std::string& path);
// Writes through a temporary file in the same folder, then renames.
bool WriteFileAtomic(const std::string& path, const std::string& data, unsigned mode);

// The token-signing secret: 32 random bytes in DIR/token.secret, made at
// first start and reused afterwards. A file of the wrong size is replaced
// (which only invalidates tokens already issued). Empty on failure.
std::string LoadOrCreateTokenSecret(const std::string& dataDir);

}  // namespace gameserver
