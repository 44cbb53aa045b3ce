#pragma once
// VisibilityUICheck: lazy activation. A light stand-in element waits in a
// long list; once it shows on screen (inside the screen and inside every
// mask above it) it deactivates itself and activates the real content.
// TurnOff puts the stand-in back (a list that resets its rows).
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"

namespace game {

class VisibilityUICheck : public engine::UiWidget {
 public:
  engine::UiRef<engine::RectTransform> ObjToActivate;

  template <class A>
  void Reflect(A& a) {
    a.Field("ObjToActivate", ObjToActivate);
  }

  void BindParts(engine::PartBinder& binder) override { binder.Part("ObjToActivate", ObjToActivate, false); }

  // Whether the element's rectangle shows on screen now.
  bool IsVisible();
  void TurnOff();

 protected:
  void LateUpdate() override;
};

}  // namespace game
