#pragma once
// UIHpDelta: the floating number of a health change, on the pooled object
// "UI_Delta_HP". Built so far: the call the health component makes; the
// number's text and flight come with the battle HUD.
#include "engine/core/Component.h"

namespace game {

class UIHpDelta : public engine::Component {
 public:
  int LastDelta = 0;
  // -1 for a gain; for a loss the direction counter of the struck hero.
  int LastIndex = 0;

  virtual void Show(int Delta, int Index) {
    LastDelta = Delta;
    LastIndex = Index;
  }
};

}  // namespace game
