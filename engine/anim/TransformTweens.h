#pragma once
// Tweens of a Transform, bound to its GameObject's life. Positions and
// rotations are local unless the name says world; rotations are degrees and
// go the way the numbers go (no wrapping to the short way round).
#include "engine/anim/Tween.h"

namespace engine {

class Transform;

Tween TweenMoveLocal(Transform& t, Vec3 to, float seconds);
Tween TweenMoveLocalX(Transform& t, float x, float seconds);
Tween TweenMoveLocalY(Transform& t, float y, float seconds);
// World position.
Tween TweenMove(Transform& t, Vec3 to, float seconds);
Tween TweenScale(Transform& t, Vec2 to, float seconds);
Tween TweenScale(Transform& t, float uniform, float seconds);
Tween TweenRotate(Transform& t, float degrees, float seconds);

// Punches: the value swings about where it is and returns to it.
Tween TweenPunchScale(Transform& t, Vec2 punch, float seconds, int vibrato = 10, float elasticity = 1.0f);
Tween TweenPunchPosition(Transform& t, Vec3 punch, float seconds, int vibrato = 10, float elasticity = 1.0f);
Tween TweenPunchRotation(Transform& t, float degrees, float seconds, int vibrato = 10, float elasticity = 1.0f);

}  // namespace engine
