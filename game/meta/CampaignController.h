#pragma once
// CampaignController: the root's campaign manager (which map a chapter is
// played on, the chapter run between locations, the set-up record of the
// next match).
//
// Built so far: GetCampaignMap (the chapter's scene by the campaign config),
// the set-up record of the user's current location (GetBrawlData), the
// per-chapter revive marks, and the chapter run after a match (OnBrawlOver:
// a won location moves the progress on - HasNextLoc when the chapter goes
// on, so the match stops on the safe island; anything else starts the
// chapter again at location 0 and drops the carried hero). Not yet built:
// the new-chapter report of a lobby entry (LobbySceneLoaded never asks to
// show the campaign panel) and the random order of a chapter's maps.
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "game/data/CampaignProgress.h"

namespace game {

struct FBrawlData;
class Hero;

class CampaignController : public engine::Component {
 public:
  static constexpr std::string_view kNoBrawlData = "No set-up for the next match! Back to the lobby.";
  static constexpr std::string_view kUserIsDone = "User is DONE! OMG! Is it even possible!?!?!?";

  bool HasNextLoc = false;
  bool IsVipReviveUsed = false;
  bool IsAdsReviveUsed = false;

  // The scene name of the chapter's match: the configured scene of the
  // user's current location when (c, ch) is the user's current chapter,
  // of location 0 for another chapter; "C{c}{ch}{location}" when the
  // config has no such location.
  std::string GetCampaignMap(int Campaign, int Chapter);
  // The set-up record of the next match: the generator's set-up of the
  // config's location at the user's progress (copied from the user first),
  // a free match when the config has no such location. None, with
  // kNoBrawlData, when there is no generator or it refuses the player; the
  // caller then goes back to the lobby. Rnd is the match's own random source.
  std::shared_ptr<const FBrawlData> GetBrawlData(engine::Random& Rnd);
  // The same with a random source of its own, seeded from the run's.
  std::shared_ptr<const FBrawlData> GetBrawlData();
  void OnBrawlOver(Hero* Player, bool bWin);
  void LobbySceneLoaded(CampaignProgress& CProgress, bool& ShowNewChapterUI);
  void UseVipRevive() { IsVipReviveUsed = true; }
  void UseAdsRevive() { IsAdsReviveUsed = true; }

  // The progress GetCampaignMap last copied from the user.
  const CampaignProgress& CurrentProgress() const { return Current_; }
  bool IsCurrentChapter() const { return bCurrentChapter_; }

 private:
  CampaignProgress Current_;
  bool bCurrentChapter_ = true;
};

}  // namespace game
