/*
 * Tracks pointer state for UI controls, tints their target graphic to match, and fires a button's
 * click event. Pointer down, up, enter and exit change the bPressed_ and bInside_ flags and then
 * call ApplyTint, which pushes the colour chosen by StateColor.
 */
#include "engine/ui/Button.h"

#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const { return bInteractable && CanvasGroup::InteractableAt(GetGameObject()); }

void Selectable::BindParts(PartBinder& binder) {
  // A target set by path is left alone even while its pointer is null.
  if (!TargetGraphic && TargetGraphic.Path.empty()) TargetGraphic = GetComponent<Graphic>();
  binder.Part("TargetGraphic", TargetGraphic, false);
}

Color Selectable::StateColor() const {
  if (!IsInteractable()) return DisabledColor;
  return IsPressed() ? PressedColor : NormalColor;
}

void Selectable::ApplyTint() {
  EnsureBound();
  if (Graphic* g = TargetGraphic.Get()) g->SetTransitionTint(StateColor());
}

void Selectable::Select() {
  if (IsInteractable()) EventSystem::Current().SetSelected(&GetGameObject());
}

void Selectable::OnEnable() {
  UiWidget::OnEnable();
  ApplyTint();
}

void Selectable::OnDisable() {
  bPressed_ = bInside_ = false;
  UiWidget::OnDisable();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  bPressed_ = bInside_ = true;
  Select();
  ApplyTint();
}

// No interactable check here: a control disabled while held must still drop its press.
void Selectable::OnPointerUp(PointerEventData&) {
  bPressed_ = false;
  ApplyTint();
}

void Selectable::OnPointerEnter(PointerEventData&) {
  bInside_ = true;
  ApplyTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
  bInside_ = false;
  ApplyTint();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::Press() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  // The count already includes this click when the handlers run.
  ++Clicks_;
  OnClick.Invoke();
}

}  // namespace engine
