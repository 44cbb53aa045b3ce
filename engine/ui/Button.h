#pragma once
// Selectable: a widget that can be interactable, pressed and selected, and
// tints its target graphic by state. Button: a selectable that raises
// OnClick.
//
// Rules:
// - Interactable means bInteractable and every canvas group above allowing
//   it; a selectable that is not interactable shows DisabledColor, takes no
//   selection and raises nothing.
// - Pressed shows PressedColor while the pointer that pressed it is down and
//   over it; otherwise NormalColor. The tint is applied each frame (late
//   update), so groups turning interactability off show at once.
// - The target graphic is the part "TargetGraphic" (default: the graphic
//   on the button's own object).
// - OnClick fires on a click: released over the button that got the press,
//   with no drag having taken the pointer.
#include "engine/events/Event.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiParts.h"

namespace engine {

class Selectable : public UiWidget,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  bool bInteractable = true;
  UiRef<Graphic> TargetGraphic;
  Color NormalColor = Color::White();
  Color PressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color DisabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  template <class A>
  void Reflect(A& a) {
    a.Field("Interactable", bInteractable);
    a.Field("TargetGraphic", TargetGraphic);
    a.Field("NormalColor", NormalColor);
    a.Field("PressedColor", PressedColor);
    a.Field("DisabledColor", DisabledColor);
  }

  bool IsInteractable() const;
  bool IsPressed() const { return bPressed_ && bInside_; }
  bool IsSelected() const { return bSelected_; }
  void Select();
  // The tint for the current state, applied to the target graphic.
  Color StateColor() const;
  void ApplyTint();

  void BindParts(PartBinder& binder) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnSelect() override { bSelected_ = true; }
  void OnDeselect() override { bSelected_ = false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override { ApplyTint(); }

 private:
  bool bPressed_ = false;
  bool bInside_ = false;
  bool bSelected_ = false;
};

class Button : public Selectable, public IPointerClickHandler {
 public:
  Event<void()> OnClick;

  template <class A>
  void Reflect(A& a) {
    Selectable::Reflect(a);
  }

  void OnPointerClick(PointerEventData& data) override;
  // What a click does, for code and tests that press it without a pointer.
  void Press();
  int Clicks() const { return Clicks_; }

 private:
  int Clicks_ = 0;
};

}  // namespace engine
