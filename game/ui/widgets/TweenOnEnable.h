#pragma once
// TweenOnEnable: restarts an object's authored animation each time the
// object is enabled (a popup's badge that pulses again at every opening).
// Without a player set it takes the clip player of its own object; it plays
// the default clip, else the first, from its start.
#include "engine/anim/ClipPlayer.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class TweenOnEnable : public engine::Component {
 public:
  engine::Handle<engine::ClipPlayer> Tween;

  template <class A>
  void Reflect(A& a) {
    a.Field("Tween", Tween);
  }

 protected:
  void OnEnable() override;
};

}  // namespace game
