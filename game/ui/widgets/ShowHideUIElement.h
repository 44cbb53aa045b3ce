#pragma once
// ShowHideUIElement: an element that slides in and out by a fixed offset
// (the lobby's menu buttons and side parts).
//
// Rules:
// - The shown position is where the scene places the element, or, for an
//   element that starts hidden, that position minus MoveBy.
// - Showing moves to the shown position; hiding moves by MoveBy from
//   wherever the element is, so hiding twice moves it twice. Each call
//   first stops the element's running moves. IsShown stays what the scene
//   said.
#include <functional>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"

namespace game {

class ShowHideUIElement : public engine::UiWidget {
 public:
  engine::Vec2 MoveBy{0.0f, -200.0f};
  float ShowDurration = 0.3f;
  float HideDurration = 0.3f;
  engine::UiRef<engine::RectTransform> RectT;
  bool IsShown = true;
  engine::Vec2 ShownPos{};

  template <class A>
  void Reflect(A& a) {
    a.Field("MoveBy", MoveBy);
    a.Field("ShowDurration", ShowDurration);
    a.Field("HideDurration", HideDurration);
    a.Field("RectT", RectT);
    a.Field("IsShown", IsShown);
  }

  void BindParts(engine::PartBinder& binder) override { binder.Part("RectT", RectT, false); }

  void SetShow(bool IsShow, std::function<void()> CompleteCallback = {});

 protected:
  void OnCreate() override;
};

}  // namespace game
