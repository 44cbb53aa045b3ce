#pragma once
// GameNotificationsManager: the root's local-notification manager. Not yet
// built: nothing is scheduled. Initialize already counts the visit the way
// the finished manager will (last active time and the hour of the visit in
// the store), because start-up tells a first-time player by that time.
#include "engine/core/Component.h"

namespace game {

class GameNotificationsManager : public engine::Component {
 public:
  bool bInitialized = false;

  // Counts a visit in the root's store (nothing without one).
  void Initialize();
};

}  // namespace game
