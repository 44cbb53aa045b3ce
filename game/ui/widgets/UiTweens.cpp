/*
 * Animates a UI element by giving the engine a getter, a setter and an end value, or, for clips, a
 * float channel bound to one game object. Tweens and channels write the same transform values, so
 * when two drive one value at once the later write wins.
 */
#include "game/ui/widgets/UiTweens.h"

#include "engine/anim/ClipPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace game::widgets {

using engine::RectTransform;
using engine::Vec2;

// The lambdas hold rt by reference, so the tween must not step once the transform is gone; rt goes
// in as the first argument to tie the two lives together.
engine::Tween TweenAnchoredPos(RectTransform& rt, Vec2 to, float seconds) {
  return engine::Tweens::To<Vec2>(
      rt, [&rt] { return rt.AnchoredPosition(); }, [&rt](Vec2 p) { rt.SetAnchoredPosition(p); }, to, seconds);
}

engine::Tween TweenUiScale(RectTransform& rt, Vec2 to, float seconds) {
  return engine::Tweens::To<Vec2>(
      rt, [&rt] { return rt.LocalScale(); }, [&rt](Vec2 s) { rt.SetLocalScale(s); }, to, seconds);
}

Vec2 CanvasPivot(const RectTransform& rt) {
  if (engine::Canvas* c = rt.GetCanvas()) c->Refresh();
  return rt.LocalToCanvas({0.0f, 0.0f});
}

engine::Tween TweenCanvasPos(RectTransform& rt, Vec2 canvasPoint, float seconds) {
  // Driven through the anchored position: the offset between where the pivot
  // is and where it should be, taken into the parent's space.
  auto get = [&rt] { return CanvasPivot(rt); };
  // Each step measures the pivot afresh instead of adding to a stored start, so the move still
  // lands on its target when the parent shifts during the flight.
  auto set = [&rt](Vec2 target) {
    const Vec2 now = CanvasPivot(rt);
    RectTransform* parent = rt.ParentRect();
    Vec2 delta = target - now;
    // Subtracting two converted points cancels the parent's origin and leaves its scale and
    // rotation: under a parent drawn at twice the size, 100 canvas units become 50 local ones.
    if (parent) delta = parent->CanvasToLocal(target) - parent->CanvasToLocal(now);
    rt.SetAnchoredPosition(rt.AnchoredPosition() + delta);
  };
  return engine::Tweens::To<Vec2>(rt, get, set, canvasPoint, seconds);
}

namespace {
// An object without a rectangle transform gives an empty access. The closures copy the two
// function pointers, so they stay valid after this call returns.
engine::FloatAccess RectChannel(engine::GameObject& go, float (*read)(const RectTransform&),
                                void (*write)(RectTransform&, float)) {
  auto* rt = go.GetComponent<RectTransform>();
  if (!rt) return {};
  return {rt, [rt, read] { return read(*rt); }, [rt, write](float v) { write(*rt, v); }};
}
}  // namespace

void RegisterUiClipChannels() {
  // Only x is read but both axes are written: a scale of (2, 1) reads as 2, and writing that back
  // makes it (2, 2).
  engine::RegisterClipChannel("UI.Scale", [](engine::GameObject& go) {
    return RectChannel(
        go, [](const RectTransform& rt) { return rt.LocalScale().x; },
        [](RectTransform& rt, float v) { rt.SetLocalScale({v, v}); });
  });
  engine::RegisterClipChannel("UI.Position.x", [](engine::GameObject& go) {
    return RectChannel(
        go, [](const RectTransform& rt) { return rt.AnchoredPosition().x; },
        [](RectTransform& rt, float v) { rt.SetAnchoredPosition({v, rt.AnchoredPosition().y}); });
  });
  engine::RegisterClipChannel("UI.Position.y", [](engine::GameObject& go) {
    return RectChannel(
        go, [](const RectTransform& rt) { return rt.AnchoredPosition().y; },
        [](RectTransform& rt, float v) { rt.SetAnchoredPosition({rt.AnchoredPosition().x, v}); });
  });
  engine::RegisterClipChannel("UI.Rotation", [](engine::GameObject& go) {
    return RectChannel(
        go, [](const RectTransform& rt) { return rt.LocalRotation(); },
        [](RectTransform& rt, float v) { rt.SetLocalRotation(v); });
  });
}

}  // namespace game::widgets
