/*
 * Sets up a free match in two stages. InstallFreeMatch only stores the map and a hook in the root;
 * the record is built by MakeFreeMatchData when the hook is called, by which time the configs must
 * be there.
 */
#include "game/battle/FreeMatch.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "game/battle/BrawlDataGenerator.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/FBrawlData.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"

namespace game {

std::shared_ptr<const FBrawlData> MakeFreeMatchData(int Heroes) {
  const Game* root = Game::Exist() ? Game::I() : nullptr;
  const Configs* configs = root ? root->GameConfigs() : nullptr;
  BrawlDataGenerator* generator = configs ? configs->BDGenerator().get() : nullptr;
  if (!generator) return nullptr;
  FBrawlSetupInput in;
  in.Player = root->User();
  in.AI = configs->AI ? &*configs->AI : nullptr;
  in.DeathmatchTimer = configs->Brawl ? configs->Brawl->DeathmatchTimer : 0.0f;
  in.Players = Heroes;
  // Takes a single value from the global source, so the number of draws the generator makes does
  // not shift that source.
  engine::Random rnd(engine::Random::Global().NextU64());
  // No campaign location: the generator's free deathmatch.
  return generator->GetBrawlDataForCampaignLocation(nullptr, in, rnd);
}

void InstallFreeMatch(Game& Root, const FFreeMatch& Match) {
  Root.LaunchScene = Match.Map;
  // Match is captured by value because the hook outlives the caller's reference.
  Root.OnBrawlSetUp = [Match](BrawlMode&) -> std::shared_ptr<const FBrawlData> {
    if (engine::SceneManager::ActiveScene().Name() != Match.Map) return nullptr;
    std::shared_ptr<const FBrawlData> data = MakeFreeMatchData(Match.Heroes);
    if (!data) engine::Log::Error(kNoFreeMatchData);
    return data;
  };
}

}  // namespace game
