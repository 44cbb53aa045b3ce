#pragma once
// Gacha: the root's chest controller. Not yet built: Init only marks it
// initialised; no chest, super box or roulette exists yet.
#include "engine/core/Component.h"

namespace game {

class Gacha : public engine::Component {
 public:
  bool bInitialized = false;
  void Init() { bInitialized = true; }
};

}  // namespace game
