#pragma once
// SwitchButtonState: a button with two looks (the language buttons: the
// chosen language lit, the others dim).
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParts.h"

namespace game {

class SwitchButtonState : public engine::UiWidget {
 public:
  engine::UiRef<engine::Image> Img;
  engine::UiRef<engine::Text> Label;
  engine::Color ActiveImgColor = engine::Color::White();
  engine::Color ActiveLabelColor = engine::Color::Black();
  engine::Color NotActiveImgColor{0.35f, 0.35f, 0.45f, 1.0f};
  engine::Color NotActiveLabelColor = engine::Color::White();
  bool IsActiveState = false;

  template <class A>
  void Reflect(A& a) {
    a.Field("Img", Img);
    a.Field("Label", Label);
    a.Field("ActiveImgColor", ActiveImgColor);
    a.Field("ActiveLabelColor", ActiveLabelColor);
    a.Field("NotActiveImgColor", NotActiveImgColor);
    a.Field("NotActiveLabelColor", NotActiveLabelColor);
    a.Field("IsActiveState", IsActiveState);
  }

  void BindParts(engine::PartBinder& binder) override {
    binder.Part("Img", Img, true);
    binder.Part("Label", Label, true);
  }

  // Nothing when already in that state; else the colours follow.
  void SetActiveState(bool bActive);
  void Switch() { SetActiveState(!IsActiveState); }
};

}  // namespace game
