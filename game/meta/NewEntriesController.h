#pragma once
// NewEntriesController: the root's tracker of not-yet-viewed heroes, guns
// and hats. Not yet built: Init only marks it initialised; nothing is
// tracked.
#include "engine/core/Component.h"

namespace game {

class NewEntriesController : public engine::Component {
 public:
  bool bInitialized = false;
  void Init() { bInitialized = true; }
};

}  // namespace game
