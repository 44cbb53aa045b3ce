/*
 * Turns pointer events into scale tweens around _startScale. Each move kills the running tween and
 * hands its successor to Track, while _isDown ties a release or an exit to an earlier press.
 */
#include "game/ui/widgets/ButtonAnimation.h"

#include "game/ui/widgets/UiTweens.h"

namespace game {

void ButtonAnimation::OnCreate() {
  EnsureBound();
  if (engine::RectTransform* rt = Target()) _startScale = rt->LocalScale();
}

engine::RectTransform* ButtonAnimation::Target() {
  EnsureBound();
  return transformToScale ? transformToScale.Get() : Rt();
}

void ButtonAnimation::KillTween() {
  _currentTween.Kill();
  _currentTween = {};
  _isTweeningInProgress = false;
}

void ButtonAnimation::Track(engine::Tween t) {
  _currentTween = t;
  _isTweeningInProgress = true;
  const engine::Tween mine = t;
  t.OnComplete([this, mine] {
    // Only the tween still on record may clear the state, so a late completion of an older one
    // can't mark a newer one as finished.
    if (_currentTween == mine) {
      _currentTween = {};
      _isTweeningInProgress = false;
    }
  });
}

void ButtonAnimation::OnPointerDown(engine::PointerEventData&) {
  _isDown = true;
  PointerDown();
}

void ButtonAnimation::OnPointerUp(engine::PointerEventData&) {
  if (!_isDown) return;
  _isDown = false;
  PointerUp();
}

void ButtonAnimation::OnPointerExit(engine::PointerEventData& data) {
  engine::RectTransform* rt = Target();
  if (!rt || data.bDragging || !_isDown) return;
  const engine::Vec2 d = rt->LocalScale() - _startScale;
  // Compares the squared distance, so a scale within 0.00001 of the start counts as unmoved.
  // _isDown then stays set, and a later release still plays.
  if (d.x * d.x + d.y * d.y < 1e-10f) return;
  _isDown = false;
  KillTween();
  Track(widgets::TweenUiScale(*rt, _startScale, kExitDuration));
}

void ButtonAnimation::PointerDown() {
  KillTween();
  if (engine::RectTransform* rt = Target())
    Track(widgets::TweenUiScale(*rt, _startScale * pressScalePerc, pressDurationSec));
}

void ButtonAnimation::PointerUp() {
  KillTween();
  engine::RectTransform* rt = Target();
  if (!rt || !isScaleUp) return;
  engine::Sequence s = engine::Tweens::NewSequence();
  s.SetTarget(*rt);
  // With the defaults it swells to 1.03 in 0.18 s, then settles in 0.12 s.
  s.Append(widgets::TweenUiScale(*rt, _startScale * releaseScalePerc, 0.6f * releaseDurationSec))
      .Append(widgets::TweenUiScale(*rt, _startScale, 0.4f * releaseDurationSec));
  Track(s);
}

}  // namespace game
