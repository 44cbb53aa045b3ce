#pragma once
// SafeIsland: the stop between two locations of a campaign chapter. After a
// won location with a next one, the arena shows this object and puts the
// player's hero on it; three zones (SafeIslandFeature) offer one more heal,
// one more boost choice, and the way out to the next location.
//
// Scene set-up (one island per map scene; the arena's SIsland is its object):
//   ClaimedHPText           TextRenderer, label of the heal zone
//   ClaimedSkillText        TextRenderer, label of the skill zone
//   YellowColor             colour of a label whose offers are used up
//   HealthVFX, SkillVFX     objects of the zones' effects, hidden once used up
//   PlayerTeleportPosition  object where the hero lands (and stands again
//                           after a taken reminder); else the child named
//                           "PlayerTeleportPosition", else the island itself
// Children: three zone objects, each a trigger collider with a
// SafeIslandFeature (Type 0 skill, 1 heal, 2 exit; SIsland = this). The
// island object starts hidden; every arena restart hides it again.
//
// Rules:
// - Offers go through the match HUD (UIBrawlController::ShowSafeIslandAds):
//   for an ad or the price. The island's limits and price are the campaign
//   config's island data; without a config 1 heal, 1 boost choice, 30 HARD.
// - One popup at a time: while one is open (HasOpenedUI) no zone reacts.
// - The heal and skill zones stop offering once their limit is reached.
// - The exit reminds first: of health below half (whatever heals were
//   taken), else of a boost choice when none was taken and any are offered;
//   a reminder taken puts the hero back on the island, one closed unused
//   travels on.
// - Travel resets the counters, saves the hero for the next location and
//   loads the campaign's scene behind the HUD's loader (at once, logged,
//   without one).
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/TextRenderer.h"
#include "game/data/CampaignConfig.h"

namespace engine {
class GameObject;
}

namespace game {

class Hero;
class ICampaignCarry;
class UIBrawlController;

class SafeIsland : public engine::Component {
 public:
  static constexpr std::string_view kNoLoader = "Unable to find UILoaderBetween!";
  static constexpr std::string_view kHealBoost = "SafeIslandHeal";
  static constexpr std::string_view kHealDesc = "SID_SI_HEAL_DESC";
  static constexpr std::string_view kSkillDesc = "SID_SI_SKILL_DESC";
  static constexpr std::string_view kClaimed = "SID_CLAIMED";
  static constexpr std::string_view kLoaderHelp = "SID_LOADER_HELP_";
  static constexpr std::string_view kTeleportName = "PlayerTeleportPosition";
  // Below this share of its health the hero is reminded of the heal.
  static constexpr float kLowHealthShare = 0.5f;
  static constexpr int kDefaultOfflineCost = 30;

  // ---- set in the scene
  engine::Handle<engine::TextRenderer> ClaimedHPText;
  engine::Handle<engine::TextRenderer> ClaimedSkillText;
  engine::Color YellowColor{1.0f, 0.85f, 0.1f, 1.0f};
  engine::Handle<engine::GameObject> SkillVFX;
  engine::Handle<engine::GameObject> HealthVFX;
  engine::Handle<engine::GameObject> PlayerTeleportPosition;

  template <class A>
  void Reflect(A& a) {
    a.Field("ClaimedHPText", ClaimedHPText);
    a.Field("ClaimedSkillText", ClaimedSkillText);
    a.Field("YellowColor", YellowColor);
    a.Field("SkillVFX", SkillVFX);
    a.Field("HealthVFX", HealthVFX);
    a.Field("PlayerTeleportPosition", PlayerTeleportPosition);
  }

  // ---- set at start and run time
  SafeIslandData SIData;
  int CurrentHealNum = 0;
  int CurrentBoostNum = 0;
  bool HasOpenedUI = false;
  std::string HPText;
  std::string SkillText;
  // Trips started from this island (read by tests and the headless log).
  int Travels = 0;

  // The zones' requests.
  void HealRequest(Hero* HComp);
  void SkillRequest(Hero* HComp);
  void ExitRequest(Hero* HComp);
  // What a taken offer grants.
  void ApplyHeal(Hero* HComp, bool bTeleportBack);
  void AddBoostSelection(Hero* HComp, bool bTeleportBack);
  void TravelToNextMap(Hero* HComp);
  void LoadNextMap();
  void OnAdsPanelClosed(bool bActionSucceed);
  void OnReminderDismissed(Hero* HComp, bool bActionSucceed);

  // Where a hero lands on the island.
  engine::Vec3 TeleportPosition() const;

 protected:
  void Start() override;

 private:
  // Opens the popup of one offer (a reminder puts the hero back once taken
  // and travels on once declined); false without a HUD.
  bool ShowOffer(Hero* HComp, bool bHeal, bool bReminder);
  UIBrawlController* HUD() const;
  ICampaignCarry* Carry() const;
  void RefreshLabel(engine::TextRenderer* Label, const std::string& Text, int Taken, int Max,
                    engine::GameObject* VFX);
};

// Registers the island's component types for scene files.
void RegisterSafeIslandComponents();

}  // namespace game
