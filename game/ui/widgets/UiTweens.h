#pragma once
// Tweens of a UI element's rectangle transform (its anchored position and
// scale), bound to the element's life, and the clip channels that let the
// attention animations of templates drive the same values.
#include "engine/anim/Tween.h"
#include "engine/ui/RectTransform.h"

namespace game::widgets {

engine::Tween TweenAnchoredPos(engine::RectTransform& rt, engine::Vec2 to, float seconds);
engine::Tween TweenUiScale(engine::RectTransform& rt, engine::Vec2 to, float seconds);
// Moves the element's pivot to a canvas point (the flight of an icon to a
// header counter elsewhere in the tree).
engine::Tween TweenCanvasPos(engine::RectTransform& rt, engine::Vec2 canvasPoint, float seconds);
// The element's pivot in canvas space.
engine::Vec2 CanvasPivot(const engine::RectTransform& rt);

// Clip channels "UI.Scale" (both axes), "UI.Position.x", "UI.Position.y"
// (anchored position) and "UI.Rotation"; registering again is harmless.
void RegisterUiClipChannels();

}  // namespace game::widgets
