#pragma once
// Autoplay: a run that plays its match by itself (`game --autoplay`), for
// the golden-line test, soak runs and the match benchmark.
//
// It sits on the root's object, so it lives through every scene load, and
// hooks into the root's match set-up:
// - The start-up goes where a player's start would (the first campaign
//   location on a first start; from the lobby of a later start, the
//   campaign's current location, as its play button would), or, with a map
//   named, to a free match on that map with the asked number of heroes.
// - The player's hero gets a bot brain of medium difficulty (the profile's
//   behaviour, not its boosts, and the hero's colliders stay as they are):
//   the brain's navigation agent carries the hero like a bot's; the player
//   controller stays the player's, so the match counts the player as ever.
// - Each card offer to the player is answered by a draw from the match's
//   random source; revive offers are declined.
// - When the match is booked (after the root has paid its reward) the
//   result line is made once: "match: " and one JSON object with the map,
//   brawl type, result, winner, heroes, kills by player id, match seconds,
//   frames, the soft currency paid and a digest of every hero's final
//   position, HP, level and kills. What the line reads of the heroes is
//   the state at the end of the last frame before the booking: the booking
//   itself clears kills and levels.
// - Everything it draws comes from the match's random source, so one seed
//   gives one line.
// - The start-up's questions are answered as a player would, half a second
//   after they have opened, and logged: the terms of use are accepted, the
//   no-connection notice is taken with OK. A later start plays on from the
//   lobby behind the loader overlay, as the play button does.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/SceneManager.h"
#include "engine/events/Event.h"

namespace game {

struct FBrawlData;
class AIAgent;
class AutoplayCardPanel;
class BrawlMode;
class Game;

class Autoplay : public engine::Component {
 public:
  static constexpr std::string_view kLinePrefix = "match: ";
  static constexpr std::string_view kNoBrainTemplate = "Autoplay: no bot brain for the player's hero";
  static constexpr std::string_view kNoFreeMatch = "Autoplay: the free match could not be set up";
  static constexpr std::string_view kAcceptedTerms = "Autoplay: accepted the terms of use";
  static constexpr std::string_view kPlaysOffline = "Autoplay: took the no-connection notice, playing offline";
  // Seconds a start-up question stays open before it is answered.
  static constexpr float kAnswerDelay = 0.5f;

  struct FSettings {
    std::string Map;  // a free match on this scene; empty: the match the start leads to
    int Heroes = 0;   // the free match's heroes, the player included; 0: drawn
  };

  // Adds the driver to the root's object and hooks it into the start-up.
  static Autoplay* Install(Game& Root, const FSettings& Settings);

  FSettings Settings;

  // A match has started since the install.
  bool HasMatch() const { return bHasMatch_; }
  bool IsBooked() const { return bBooked_; }
  // The booked match's line, empty until then.
  const std::string& BookedLine() const { return Line_; }
  // The line of the match as it stands (result "NONE" while it runs); empty
  // before any match.
  std::string CurrentLine() const;

  // Digest of heroes as the line hashes them (player id order).
  struct FHeroSnapshot {
    int PlayerID = 0;
    engine::Vec2 Position;
    float HP = 0.0f;
    int Level = 0;
    int Kills = 0;
  };
  static std::string HashHeroes(const std::vector<FHeroSnapshot>& Heroes);

 protected:
  void OnCreate() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  std::shared_ptr<const FBrawlData> OnBrawlSetUp(BrawlMode& Brawl);
  void OnSceneLoaded(const std::string& Scene, engine::LoadSceneMode Mode);
  void OnBrawlRestart(BrawlMode& Brawl);
  void OnBrawlOver(int WinTeamID, int PlayerLevel);
  void DriveThePlayer(BrawlMode& Brawl);
  void Snapshot();
  // Presses the button of an open start-up question once it has waited.
  void AnswerStartUpPanel();
  std::string MakeLine(const char* Result, int WinTeamID) const;
  int SoftCurrency() const;

  engine::Connection SceneLoaded_;
  engine::Handle<engine::Component> Question_;
  double AnswerAt_ = 0.0;
  engine::Handle<BrawlMode> Brawl_;
  engine::Handle<AIAgent> Brain_;
  engine::Handle<AutoplayCardPanel> Cards_;
  std::vector<FHeroSnapshot> Heroes_;
  std::string MapName_;
  int SoftAtStart_ = 0;
  int Reward_ = 0;
  double SecondsAtBooking_ = 0.0;
  bool bHasMatch_ = false;
  bool bBooked_ = false;
  std::string Line_;
};

}  // namespace game
