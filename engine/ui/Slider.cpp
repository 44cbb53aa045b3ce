/*
 * Keeps a value inside its range and shows it through anchors: a set value is clamped, turned into
 * a 0..1 share and written to the fill and handle, whose parents' size then does the rest.
 */
#include "engine/ui/Slider.h"

#include <cmath>

namespace engine {

float Slider::Clamped(float v) const {
  const float lo = std::min(MinValue, MaxValue), hi = std::max(MinValue, MaxValue);
  v = Clamp(v, lo, hi);
  return bWholeNumbers ? std::round(v) : v;
}

float Slider::NormalizedValue() const {
  if (MaxValue == MinValue) return 0.0f;
  // Also holds for a reversed range: MinValue 10, MaxValue 0 and value 7.5 give -2.5 / -10 = 0.25.
  return Clamp01((Value_ - MinValue) / (MaxValue - MinValue));
}

void Slider::SetValue(float value) {
  value = Clamped(value);
  const bool changed = value != Value_;
  Value_ = value;
  UpdateVisuals();
  // Comes last, so listeners see the stored value and the moved parts.
  if (changed) OnValueChanged.Invoke(Value_);
}

void Slider::BindParts(PartBinder& binder) {
  binder.Part("Fill", Fill, true);
  binder.Part("Handle", Handle, false);
}

void Slider::OnEnable() {
  UiWidget::OnEnable();
  Value_ = Clamped(Value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  EnsureBound();
  const float t = NormalizedValue();
  const int axis = Direction == EDirection::LeftToRight ? 0 : 1;
  if (RectTransform* f = Fill.Get()) {
    Vec2 max = f->AnchorMax();
    (axis == 0 ? max.x : max.y) = t;
    Vec2 min = f->AnchorMin();
    (axis == 0 ? min.x : min.y) = 0.0f;
    f->SetAnchors(min, max);
  }
  if (RectTransform* h = Handle.Get()) {
    Vec2 min = h->AnchorMin(), max = h->AnchorMax();
    (axis == 0 ? min.x : min.y) = t;
    (axis == 0 ? max.x : max.y) = t;
    h->SetAnchors(min, max);
  }
}

}  // namespace engine
