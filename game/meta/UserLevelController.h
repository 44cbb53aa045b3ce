#pragma once
// UserLevelController: the root's user-level manager. Not yet built: the
// level table of the player config is not read and nobody levels up; Init
// and TryLevelUp only count their calls (the root calls TryLevelUp on every
// experience change).
#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "game/core/Constants.h"

namespace game {

class UserLevelController : public engine::Component {
 public:
  engine::Event<Constants::Delegates::OnLevelUp> OnLevelUp;
  int InitCalls = 0;
  int LevelUpChecks = 0;

  void Init() { ++InitCalls; }
  void TryLevelUp() { ++LevelUpChecks; }
};

}  // namespace game
