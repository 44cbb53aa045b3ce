#pragma once
// Marker of the config root records (no members). Lets code ask "is this a
// config?" at compile time: std::is_base_of_v<IConfig, T>.
namespace game {

struct IConfig {};

}  // namespace game
