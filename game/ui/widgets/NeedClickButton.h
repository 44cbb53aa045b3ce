#pragma once
// Buttons that call for attention: an attention animation plays until the
// player presses them.
//
// NeedClickButton: pointer down stops the attention animation, pointer up
// starts it again once the press animation has had its release time.
// NeedClickButton2 is either normal (IsNormal: the press animation, the
// click sound and the click callback) or calling for attention (pointer
// down and up pause the animation as above). Its press animation sits on
// an element below it that takes no pointer hits of its own, so every
// press goes through this component.
#include <functional>

#include "engine/anim/ClipPlayer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiParts.h"
#include "game/ui/widgets/ButtonAnimation.h"

namespace game {

class NeedClickButton : public engine::UiWidget,
                        public engine::IPointerDownHandler,
                        public engine::IPointerUpHandler {
 public:
  engine::UiRef<engine::ClipPlayer> ButtonAnimator;
  engine::UiRef<game::ButtonAnimation> ButtonAnimation;

  template <class A>
  void Reflect(A& a) {
    a.Field("ButtonAnimator", ButtonAnimator);
    a.Field("ButtonAnimation", ButtonAnimation);
  }

  void BindParts(engine::PartBinder& binder) override;

  void TurnOn();
  void TurnOffForever();
  void OnButtonDown(engine::PointerEventData& data);
  void OnButtonUp(engine::PointerEventData& data);
  bool IsAnimating() const;

  // The template's pointer hooks.
  void OnPointerDown(engine::PointerEventData& data) override { OnButtonDown(data); }
  void OnPointerUp(engine::PointerEventData& data) override { OnButtonUp(data); }

 protected:
  void SetAnimation(bool bOn);
  engine::Task ResumeAfterRelease(float seconds);
};

class NeedClickButton2 : public NeedClickButton, public engine::IPointerClickHandler {
 public:
  std::function<void()> ClickCallback;
  bool IsNormal = false;

  template <class A>
  void Reflect(A& a) {
    NeedClickButton::Reflect(a);
    a.Field("IsNormal", IsNormal);
  }

  void TurnOn();
  void SetButtonWithoutNeedClick();
  void SetClickCallback(std::function<void()> action) { ClickCallback = std::move(action); }

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;
};

}  // namespace game
