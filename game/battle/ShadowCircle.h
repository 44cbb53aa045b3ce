#pragma once
// ShadowCircle: the coloured circle under a hero. Built so far: the calls
// the hero makes at the start and the end of play; the colouring by team
// comes with the hero's visuals.
#include "engine/core/Component.h"

namespace game {

class ShadowCircle : public engine::Component {
 public:
  // Whether the circle shows an enemy (every bot) or the player.
  bool bEnemy = false;
  bool bActive = false;

  virtual void BeginPlay(bool bEnemyToSet) {
    bEnemy = bEnemyToSet;
    bActive = true;
  }
  virtual void EndPlay() { bActive = false; }
};

}  // namespace game
