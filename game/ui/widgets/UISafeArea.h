#pragma once
// UISafeArea: fits its rectangle to the screen's safe area (clear of
// notches and rounded corners), along the axes it conforms on.
//
// Rules:
// - The safe area is read every frame and applied only when it changed;
//   its anchors become the safe area's corners over the screen size.
// - Without ConformX it spans the full width, without ConformY the full
//   height.
// - TopCutoutArea: the screen pixels above the safe area.
// - An object without a rectangle transform cannot be fitted: an error,
//   and the object goes.
#include <string_view>

#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"

namespace game {

class UISafeArea : public engine::UiWidget {
 public:
  static constexpr std::string_view kNoRect = "Cannot apply safe area - no RectTransform found on ";

  engine::UiRef<engine::RectTransform> Panel;
  engine::RectF LastSafeArea{0.0f, 0.0f, 0.0f, 0.0f};
  bool ConformX = true;
  bool ConformY = true;

  template <class A>
  void Reflect(A& a) {
    a.Field("ConformX", ConformX);
    a.Field("ConformY", ConformY);
  }

  void BindParts(engine::PartBinder&) override {}

  float TopCutoutArea() const { return TopCutoutArea_; }
  void Refresh();
  void ApplySafeArea(engine::RectF r);

 protected:
  void OnCreate() override;
  void Update() override { Refresh(); }

 private:
  float TopCutoutArea_ = 0.0f;
};

}  // namespace game
