/*
 * Builds tweens over single Transform properties by giving Tweens::To or Tweens::Punch a getter
 * and a setter. Each is bound to the owning GameObject, and the lambdas keep a plain pointer to
 * the Transform inside it. Nothing is read when the tween is made: the getter runs at its start,
 * so chained moves continue from where the earlier ones ended.
 */
#include "engine/anim/TransformTweens.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace engine {

// A Transform lives inside its GameObject, so the object's life covers it.

Tween TweenMoveLocal(Transform& t, Vec3 to, float seconds) {
  Transform* p = &t;
  return Tweens::To<Vec3>(
      t.GetGameObject(), [p] { return p->LocalPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, to, seconds);
}

// Each write reads the current position again and replaces only x, so a Y tween or other code can
// move the remaining axes at the same time.
Tween TweenMoveLocalX(Transform& t, float x, float seconds) {
  Transform* p = &t;
  return Tweens::To<float>(
      t.GetGameObject(), [p] { return p->LocalPosition().x; },
      [p](float v) {
        Vec3 l = p->LocalPosition();
        l.x = v;
        p->SetLocalPosition(l);
      },
      x, seconds);
}

Tween TweenMoveLocalY(Transform& t, float y, float seconds) {
  Transform* p = &t;
  return Tweens::To<float>(
      t.GetGameObject(), [p] { return p->LocalPosition().y; },
      [p](float v) {
        Vec3 l = p->LocalPosition();
        l.y = v;
        p->SetLocalPosition(l);
      },
      y, seconds);
}

// Each step writes a world position, so the end point stays fixed in the world even if a parent
// moves meanwhile.
Tween TweenMove(Transform& t, Vec3 to, float seconds) {
  Transform* p = &t;
  return Tweens::To<Vec3>(
      t.GetGameObject(), [p] { return p->Position(); }, [p](Vec3 v) { p->SetPosition(v); }, to, seconds);
}

Tween TweenScale(Transform& t, Vec2 to, float seconds) {
  Transform* p = &t;
  return Tweens::To<Vec2>(
      t.GetGameObject(), [p] { return p->LocalScale(); }, [p](Vec2 v) { p->SetLocalScale(v); }, to, seconds);
}

Tween TweenScale(Transform& t, float uniform, float seconds) { return TweenScale(t, Vec2{uniform, uniform}, seconds); }

// With a local rotation of 350, a tween to 10 turns back through 340 degrees; pass 370 to go
// forward by 20.
Tween TweenRotate(Transform& t, float degrees, float seconds) {
  Transform* p = &t;
  return Tweens::To<float>(
      t.GetGameObject(), [p] { return p->LocalRotation(); }, [p](float v) { p->SetLocalRotation(v); }, degrees,
      seconds);
}

// The punch is an offset, not an end value. One started while another is mid-swing on the same
// property takes the displaced value as its start and returns to that, so complete the earlier one
// first.
Tween TweenPunchScale(Transform& t, Vec2 punch, float seconds, int vibrato, float elasticity) {
  Transform* p = &t;
  return Tweens::Punch<Vec2>(
      t.GetGameObject(), [p] { return p->LocalScale(); }, [p](Vec2 v) { p->SetLocalScale(v); }, punch, seconds,
      vibrato, elasticity);
}

Tween TweenPunchPosition(Transform& t, Vec3 punch, float seconds, int vibrato, float elasticity) {
  Transform* p = &t;
  return Tweens::Punch<Vec3>(
      t.GetGameObject(), [p] { return p->LocalPosition(); }, [p](Vec3 v) { p->SetLocalPosition(v); }, punch,
      seconds, vibrato, elasticity);
}

Tween TweenPunchRotation(Transform& t, float degrees, float seconds, int vibrato, float elasticity) {
  Transform* p = &t;
  return Tweens::Punch<float>(
      t.GetGameObject(), [p] { return p->LocalRotation(); }, [p](float v) { p->SetLocalRotation(v); }, degrees,
      seconds, vibrato, elasticity);
}

}  // namespace engine
