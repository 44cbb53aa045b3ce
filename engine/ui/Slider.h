#pragma once
// Slider (display): shows Value between MinValue and MaxValue by stretching
// the "Fill" part from its parent's start to the value (anchors), and
// moving the optional "Handle" part to it. Direction is left to right or
// bottom to top. Values are clamped (and rounded with bWholeNumbers);
// OnValueChanged fires when SetValue changes the value.
#include <optional>
#include <string_view>

#include "engine/events/Event.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"

namespace engine {

class Slider : public UiWidget {
 public:
  enum class EDirection { LeftToRight, BottomToTop };
  UiRef<RectTransform> Fill;
  UiRef<RectTransform> Handle;
  EDirection Direction = EDirection::LeftToRight;
  float MinValue = 0.0f;
  float MaxValue = 1.0f;
  bool bWholeNumbers = false;
  Event<void(float)> OnValueChanged;

  template <class A>
  void Reflect(A& a) {
    a.Field("Fill", Fill);
    a.Field("Handle", Handle);
    a.Field("Direction", Direction);
    a.Field("MinValue", MinValue);
    a.Field("MaxValue", MaxValue);
    a.Field("WholeNumbers", bWholeNumbers);
    a.Field("Value", Value_);
  }

  float Value() const { return Value_; }
  void SetValue(float value);
  // 0..1 along the range.
  float NormalizedValue() const;
  void SetNormalizedValue(float t) { SetValue(Lerp(MinValue, MaxValue, Clamp01(t))); }

  void BindParts(PartBinder& binder) override;

 protected:
  void OnEnable() override;

 private:
  void UpdateVisuals();
  float Clamped(float v) const;
  float Value_ = 0.0f;
};

template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<Slider::EDirection> {
  static std::optional<Slider::EDirection> Parse(std::string_view name);
  static std::string_view Name(Slider::EDirection value);
};

}  // namespace engine
