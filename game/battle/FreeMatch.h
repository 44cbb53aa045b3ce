#pragma once
// A free match: a match on a map the run names (`game --scene MAP`), set
// up by the match generator instead of the campaign. The player plays it
// with their own controls, or the autoplay driver plays it for them; both
// make its set-up record here, so the two cannot drift apart.
//
// Rules:
// - The root's start-up launches the map instead of its own choice, after
//   the usual boot (configs, user, managers), so the map finds a root.
// - The set-up record is the generator's free deathmatch with the asked
//   number of heroes, the player included (0: drawn by the generator). Its
//   draws use a random source seeded from the run's global one, once per
//   match, so one seed gives one match.
// - Only the named map plays a free match: any other map the player goes
//   on to (the campaign from the lobby) gets the campaign's set-up.
// - The player's card offers go to the map's HUD. Until a card screen
//   exists it takes the first card of each offer at once: a pick that waited
//   for a key would keep the offer open across frames with nothing on the
//   screen to say what the keys choose.
#include <memory>
#include <string>
#include <string_view>

namespace game {

struct FBrawlData;
class Game;

struct FFreeMatch {
  std::string Map;  // the scene of the match
  int Heroes = 0;   // the player included; 0: drawn
};

// The set-up record of a free match of `Heroes` heroes; null when the root
// has no configs or generator yet.
std::shared_ptr<const FBrawlData> MakeFreeMatchData(int Heroes);

// Points the root's start-up at the free match's map and hooks its match
// set-up (replacing any hook before it).
void InstallFreeMatch(Game& Root, const FFreeMatch& Match);

inline constexpr std::string_view kNoFreeMatchData = "The free match could not be set up";

}  // namespace game
