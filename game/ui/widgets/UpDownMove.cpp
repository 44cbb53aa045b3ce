/*
 * Start builds one endless back-and-forth tween, its kind chosen by whether the object has a
 * rectangle transform, then sets delay, ease and looping alike for both.
 */
#include "game/ui/widgets/UpDownMove.h"

#include "engine/anim/TransformTweens.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/widgets/UiTweens.h"

namespace game {

void UpDownMove::Start() {
  // The draw replaces any Delay set beforehand, so it must come before SetDelay.
  if (Rand) Delay = Rnd_.Range(0.0f, kMaxRandomDelay);
  engine::Tween move;
  if (auto* rt = GetComponent<engine::RectTransform>()) {
    const engine::Vec2 to = rt->AnchoredPosition() + engine::Vec2{MoveBy.x, MoveBy.y};
    move = widgets::TweenAnchoredPos(*rt, to, Sec);
  } else {
    engine::Transform& t = GetGameObject().GetTransform();
    move = engine::TweenMoveLocal(t, t.LocalPosition() + MoveBy, Sec);
  }
  move.SetDelay(Delay).SetEase(engine::EEase::InOutSine).SetLoops(-1, engine::ELoop::Yoyo);
}

}  // namespace game
