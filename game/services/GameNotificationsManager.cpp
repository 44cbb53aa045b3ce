#include "game/services/GameNotificationsManager.h"

#include "engine/formats/DateTime.h"
#include "game/core/Game.h"
#include "game/data/Persistence.h"

namespace game {

void GameNotificationsManager::Initialize() {
  bInitialized = true;
  Persistence* persist = Game::Exist() ? Game::I()->GamePersist() : nullptr;
  if (!persist) return;
  persist->SetLastActiveTime();
  persist->AddVisitedTime(engine::DateTime::Now());
}

}  // namespace game
