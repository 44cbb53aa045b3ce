/*
 * Carries the player through the campaign: names a chapter's scene, gets the set-up record of the
 * next match and moves the progress on afterwards. The work runs on Current_, which GetCampaignMap
 * and GetBrawlData refresh from the user's progress. OnBrawlOver does not refresh it and relies on
 * what those calls left, including the current-chapter mark that only GetCampaignMap sets. A
 * missing game root, user or config is tolerated throughout.
 */
#include "game/meta/CampaignController.h"

#include <string>

#include "engine/core/Log.h"
#include "game/battle/CampaignCarry.h"
#include "game/battle/BrawlDataGenerator.h"
#include "game/core/Game.h"
#include "game/data/CampaignConfig.h"
#include "game/data/Configs.h"
#include "game/data/Persistence.h"
#include "game/data/User.h"

namespace game {

std::string CampaignController::GetCampaignMap(int Campaign, int Chapter) {
  Game* root = Game::Exist() ? Game::I() : nullptr;
  game::User* user = root ? root->User() : nullptr;
  if (user && user->CampaignProgress) Current_ = *user->CampaignProgress;
  // OnBrawlOver reads this mark too: after a match on another chapter even a win counts as the end
  // of the run and moves nothing on.
  bCurrentChapter_ = Current_.Campaign == Campaign && Current_.Chapter == Chapter;
  const int location = bCurrentChapter_ ? Current_.Location : 0;

  // No chapter of the shipped config has a map list of its own yet, so the
  // location's configured scene decides.
  const Configs* configs = root ? root->GameConfigs() : nullptr;
  if (configs && configs->Campaign) {
    if (const CampaignLocation* loc = configs->Campaign->GetLocation(Campaign, Chapter, location);
        loc && !loc->SceneName.empty())
      return loc->SceneName;
  }
  // The numbers are joined without separators: campaign 1, chapter 2, location 0 gives "C120".
  return "C" + std::to_string(Campaign) + std::to_string(Chapter) + std::to_string(location);
}

std::shared_ptr<const FBrawlData> CampaignController::GetBrawlData(engine::Random& Rnd) {
  Game* root = Game::Exist() ? Game::I() : nullptr;
  const game::User* user = root ? root->User() : nullptr;
  // Only the progress is refreshed here; bCurrentChapter_ keeps its value from the last
  // GetCampaignMap.
  if (user && user->CampaignProgress) Current_ = *user->CampaignProgress;

  const Configs* configs = root ? root->GameConfigs() : nullptr;
  BrawlDataGenerator* generator = configs ? configs->BDGenerator().get() : nullptr;
  std::shared_ptr<const FBrawlData> data;
  if (generator) {
    const CampaignLocation* location =
        configs->Campaign ? configs->Campaign->GetLocation(Current_.Campaign, Current_.Chapter, Current_.Location)
                          : nullptr;
    FBrawlSetupInput in;
    in.Player = user;
    in.AI = configs->AI ? &*configs->AI : nullptr;
    in.DeathmatchTimer = configs->Brawl ? configs->Brawl->DeathmatchTimer : 0.0f;
    data = generator->GetBrawlDataForCampaignLocation(location, in, Rnd);
  }
  if (!data) engine::Log::Error(kNoBrawlData, this);
  return data;
}

std::shared_ptr<const FBrawlData> CampaignController::GetBrawlData() {
  // Takes a single number from the global source as a seed, so however many numbers the set-up
  // draws, the global sequence moves on by the same one step.
  engine::Random rnd(engine::Random::Global().NextU64());
  return GetBrawlData(rnd);
}

void CampaignController::OnBrawlOver(Hero*, bool bWin) {
  Game* root = Game::Exist() ? Game::I() : nullptr;
  game::User* user = root ? root->User() : nullptr;
  // Cleared first, so it ends true only when a win leads to another location of the same chapter.
  HasNextLoc = false;
  if (!bWin || !bCurrentChapter_) {
    // The run is over: the chapter starts again at its first location, with
    // nothing carried and both revives offered again.
    Current_.Location = 0;
    if (user && user->CampaignProgress) user->CampaignProgress->Location = 0;
    IsVipReviveUsed = false;
    IsAdsReviveUsed = false;
    if (CampaignCarry* carry = CampaignCarry::Of(root)) carry->Reset();
    return;
  }
  const Configs* configs = root ? root->GameConfigs() : nullptr;
  const CampaignConfig* config = configs && configs->Campaign ? &*configs->Campaign : nullptr;
  // Worked on as a copy that stays equal to Current_ when nothing further is found, so the player
  // then remains at the location just won.
  CampaignProgress next = Current_;
  if (config) {
    if (const CampaignLocation* loc = config->GetNextLocation(next.Campaign, next.Chapter, next.Location)) {
      next.Location = loc->Index;
      HasNextLoc = true;
    } else if (const CampaignChapter* chapter = config->GetNextChapter(next.Campaign, next.Chapter)) {
      // Reached when the chapter has no further location. The next chapter starts at its first
      // location and HasNextLoc stays false. A chapter without locations leaves the progress
      // unchanged, since front() needs a non-empty list.
      if (!chapter->Locations.empty()) next = {next.Campaign, chapter->Index, chapter->Locations.front().Index};
    } else if (const game::Campaign* campaign = config->GetNextCampaign(next.Campaign)) {
      if (!campaign->Chapters.empty() && !campaign->Chapters.front().Locations.empty())
        next = {campaign->Index, campaign->Chapters.front().Index, campaign->Chapters.front().Locations.front().Index};
    } else {
      engine::Log::Warning(kUserIsDone, this);
    }
  }
  Current_ = next;
  // The user gets a new progress object, while the lost-run branch above edits the existing one in
  // place.
  if (user) user->CampaignProgress = std::make_shared<CampaignProgress>(next);
  // Location 0 is stored even when it is lower, so the best restarts with a new chapter: after a
  // best of 5, reaching 0 stores 0, and then 1 counts as better again.
  if (Persistence* store = root ? root->GamePersist() : nullptr)
    if (next.Location == 0 || next.Location > store->LocationBestReached()) store->SetLocationBestReached(next.Location);
}

// Both revives are offered again on a lobby entry even if the chapter run goes on, because a win
// in OnBrawlOver leaves the marks as they were.
void CampaignController::LobbySceneLoaded(CampaignProgress&, bool& ShowNewChapterUI) {
  ShowNewChapterUI = false;
  IsVipReviveUsed = false;
  IsAdsReviveUsed = false;
}

}  // namespace game
