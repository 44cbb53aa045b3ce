#pragma once
// VFXHeroSteps: footstep particles behind a moving hero. Built so far: the
// calls the hero makes at the start and the end of play; the particles come
// with the hero's visuals.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"

namespace game {

class VFXHeroSteps : public engine::Component {
 public:
  // The object whose steps are followed (the hero's own).
  engine::Handle<engine::GameObject> Follow;

  virtual void BeginPlay(engine::GameObject& FollowMe) { Follow = &FollowMe; }
  virtual void EndPlay() { Follow = nullptr; }
};

}  // namespace game
