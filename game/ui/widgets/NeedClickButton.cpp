/*
 * Runs the attention animation by enabling and disabling its player, and resumes it after a press
 * through a delayed task. Pointer events reach the base handlers directly in NeedClickButton,
 * while NeedClickButton2 first checks IsNormal and may send them to the press animation instead.
 * Both parts are optional.
 */
#include "game/ui/widgets/NeedClickButton.h"

#include "game/ui/widgets/WidgetEnv.h"

namespace game {

void NeedClickButton::BindParts(engine::PartBinder& binder) {
  binder.Part("ButtonAnimator", ButtonAnimator, false);
  binder.Part("ButtonAnimation", ButtonAnimation, false);
}

bool NeedClickButton::IsAnimating() const { return ButtonAnimator && ButtonAnimator->Enabled(); }

void NeedClickButton::SetAnimation(bool bOn) {
  EnsureBound();
  if (ButtonAnimator) ButtonAnimator->SetEnabled(bOn);
}

void NeedClickButton::TurnOn() { SetAnimation(true); }

void NeedClickButton::TurnOffForever() {
  // Ends a pending resume first; otherwise it would switch the animation back on later.
  StopAllTasks();
  SetAnimation(false);
}

void NeedClickButton::OnButtonDown(engine::PointerEventData&) {
  // A release still waiting to bring the animation back must not do so
  // under a finger that pressed again.
  StopAllTasks();
  SetAnimation(false);
}

void NeedClickButton::OnButtonUp(engine::PointerEventData&) {
  EnsureBound();
  // An inactive button starts no task, so its animation stays off until TurnOn.
  if (!IsActiveAndEnabled()) return;
  const float wait = ButtonAnimation ? ButtonAnimation->releaseDurationSec : 0.0f;
  StartTask(ResumeAfterRelease(wait));
}

engine::Task NeedClickButton::ResumeAfterRelease(float seconds) {
  engine::WaitSeconds released(seconds);
  co_await released;
  SetAnimation(true);
}

// Hides the base TurnOn, which is not virtual: a call through a NeedClickButton reference leaves
// IsNormal unchanged.
void NeedClickButton2::TurnOn() {
  IsNormal = false;
  NeedClickButton::TurnOn();
}

void NeedClickButton2::SetButtonWithoutNeedClick() {
  IsNormal = true;
  TurnOffForever();
}

void NeedClickButton2::OnPointerDown(engine::PointerEventData& data) {
  EnsureBound();
  if (!IsNormal) {
    OnButtonDown(data);
    return;
  }
  if (ButtonAnimation) ButtonAnimation->OnPointerDown(data);
}

void NeedClickButton2::OnPointerUp(engine::PointerEventData& data) {
  EnsureBound();
  if (!IsNormal) {
    OnButtonUp(data);
    return;
  }
  if (ButtonAnimation) ButtonAnimation->OnPointerUp(data);
}

// Runs in both modes, as IsNormal is not checked here.
void NeedClickButton2::OnPointerClick(engine::PointerEventData&) {
  if (ClickCallback) ClickCallback();
  widgets::PlayUiSound(SoundType::UI_CLICK);
}

}  // namespace game
