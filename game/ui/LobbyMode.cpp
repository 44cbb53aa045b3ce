/*
 * Init marks the lobby as initialised and logs its ready message.
 */
#include "game/ui/LobbyMode.h"

#include "engine/core/Log.h"

namespace game {

void LobbyMode::Init() {
  bInitialized = true;
  engine::Log::Info(kLobbyReady, this);
}

}  // namespace game
