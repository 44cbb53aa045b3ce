#include "game/meta/CampaignController.h"

#include <string>

#include "engine/core/Log.h"
#include "game/battle/BrawlDataGenerator.h"
#include "game/core/Game.h"
#include "game/data/CampaignConfig.h"
#include "game/data/Configs.h"
#include "game/data/User.h"

namespace game {

std::string CampaignController::GetCampaignMap(int Campaign, int Chapter) {
  Game* root = Game::Exist() ? Game::I() : nullptr;
  game::User* user = root ? root->User() : nullptr;
  if (user && user->CampaignProgress) Current_ = *user->CampaignProgress;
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
  return "C" + std::to_string(Campaign) + std::to_string(Chapter) + std::to_string(location);
}

std::shared_ptr<const FBrawlData> CampaignController::GetBrawlData(engine::Random& Rnd) {
  Game* root = Game::Exist() ? Game::I() : nullptr;
  const game::User* user = root ? root->User() : nullptr;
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
  engine::Random rnd(engine::Random::Global().NextU64());
  return GetBrawlData(rnd);
}

void CampaignController::OnBrawlOver(Hero*, bool) {}

void CampaignController::LobbySceneLoaded(CampaignProgress&, bool& ShowNewChapterUI) {
  ShowNewChapterUI = false;
  IsVipReviveUsed = false;
  IsAdsReviveUsed = false;
}

}  // namespace game
