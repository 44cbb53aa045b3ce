/*
 * Flips a stored flag on clicks and mirrors it in the checkmark's enabled state.
 */
#include "engine/ui/Toggle.h"

namespace engine {

void Toggle::BindParts(PartBinder& binder) {
  Selectable::BindParts(binder);
  binder.Part("Checkmark", Checkmark, false);
}

void Toggle::OnEnable() {
  Selectable::OnEnable();
  Show();
}

void Toggle::SetIsOn(bool bOn) {
  // An equal value stops here, so a listener that sets the same state again does not recurse.
  if (bOn == bIsOn_) return;
  bIsOn_ = bOn;
  Show();
  OnValueChanged.Invoke(bIsOn_);
}

void Toggle::OnPointerClick(PointerEventData&) {
  if (IsActiveAndEnabled() && IsInteractable()) SetIsOn(!bIsOn_);
}

void Toggle::Show() {
  EnsureBound();
  if (Graphic* g = Checkmark.Get()) g->SetEnabled(bIsOn_);
}

}  // namespace engine
