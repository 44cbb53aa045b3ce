#pragma once
// UIHero: the overhead widget of a hero (name, health bar, level). Built so
// far: the calls the hero makes every frame and at its destruction; the
// widget's drawing comes with the battle HUD.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class UIHero : public engine::Component {
 public:
  // Where the widget was last asked to stand, and for whom.
  engine::Vec3 LastPosition;
  bool bPlayerUI = false;
  bool bEnded = false;

  virtual void UpdateUI(engine::Vec3 Position, bool bPlayerUIToSet) {
    LastPosition = Position;
    bPlayerUI = bPlayerUIToSet;
  }
  virtual void EndPlay() { bEnded = true; }
};

}  // namespace game
