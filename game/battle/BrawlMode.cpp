#include "game/battle/BrawlMode.h"

#include "game/core/Game.h"

namespace game {

void BrawlMode::OnCreate() {
  // Registers with the root that survives scene loads; without one (a map
  // opened on its own) there is nobody to start the match.
  if (Game::Exist()) Game::I()->OnBrawlSceneLoaded(this);
}

void BrawlMode::NewGame(std::shared_ptr<const FBrawlData> BData) {
  BData_ = std::move(BData);
  ++Games_;
  OnBrawlRestart.Invoke(*this);
}

}  // namespace game
