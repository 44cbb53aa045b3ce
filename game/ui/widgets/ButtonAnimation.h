#pragma once
// ButtonAnimation: the press animation of buttons. Pressed, the button
// shrinks a little; released, it swells past its size and settles back;
// dragged off while pressed, it returns to its size at once.
//
// Rules:
// - One tween at most runs at a time; every new move kills the last one.
// - Release does something only after a press; a pointer leaving while it
//   drags (a scroll list under the finger) changes nothing.
// - The scale is that of TransformToScale (default: its own element),
//   relative to the scale it had at creation (SetStartScale replaces it).
#include "engine/anim/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiParts.h"

namespace game {

class ButtonAnimation : public engine::UiWidget,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler,
                        public engine::IPointerExitHandler {
 public:
  static constexpr float kExitDuration = 0.1f;

  float pressScalePerc = 0.95f;
  float pressDurationSec = 0.2f;
  float releaseScalePerc = 1.03f;
  float releaseDurationSec = 0.3f;
  engine::UiRef<engine::RectTransform> transformToScale;
  bool isScaleUp = true;

  template <class A>
  void Reflect(A& a) {
    a.Field("pressScalePerc", pressScalePerc);
    a.Field("pressDurationSec", pressDurationSec);
    a.Field("releaseScalePerc", releaseScalePerc);
    a.Field("releaseDurationSec", releaseDurationSec);
    a.Field("transformToScale", transformToScale);
    a.Field("isScaleUp", isScaleUp);
  }

  void BindParts(engine::PartBinder& binder) override { binder.Part("transformToScale", transformToScale, false); }

  void SetStartScale(engine::Vec2 v) { _startScale = v; }
  engine::Vec2 StartScale() const { return _startScale; }
  bool IsDown() const { return _isDown; }
  bool IsTweening() const { return _isTweeningInProgress; }
  void KillTween();

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;

 protected:
  void OnCreate() override;
  void OnDestroy() override { KillTween(); }
  virtual void PointerDown();
  virtual void PointerUp();

 private:
  engine::RectTransform* Target();
  void Track(engine::Tween t);

  engine::Vec2 _startScale{1.0f, 1.0f};
  engine::Tween _currentTween;
  bool _isDown = false;
  bool _isTweeningInProgress = false;
};

}  // namespace game
