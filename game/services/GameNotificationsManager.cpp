#include "game/services/GameNotificationsManager.h"

#include "engine/formats/DateTime.h"
#include "game/data/Persistence.h"

namespace game {

void GameNotificationsManager::Initialize(Persistence* persist) {
  bInitialized = true;
  if (!persist) return;
  persist->SetLastActiveTime();
  persist->AddVisitedTime(engine::DateTime::Now());
}

}  // namespace game
