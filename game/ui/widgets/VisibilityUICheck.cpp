#include "game/ui/widgets/VisibilityUICheck.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Mask.h"

namespace game {

namespace {
// The screen bounds of an element's rectangle.
engine::RectF ScreenBounds(const engine::RectTransform& rt) {
  const engine::RectF r = rt.Rect();
  // The bounds start inverted so that the first corner replaces both. All four corners are needed
  // because a turned rectangle can have its extremes at any of them: a unit square turned by 45
  // degrees spans about 1.41 each way.
  engine::Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
  for (engine::Vec2 p : {r.Min(), r.Max(), engine::Vec2{r.x, r.y + r.h}, engine::Vec2{r.x + r.w, r.y}}) {
    const engine::Vec2 s = rt.LocalToScreen(p);
    lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
    hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}
}  // namespace

bool VisibilityUICheck::IsVisible() {
  engine::RectTransform* rt = Rt();
  engine::Canvas* canvas = rt ? rt->GetCanvas() : nullptr;
  if (!canvas || !GetGameObject().ActiveInHierarchy()) return false;
  canvas->Refresh();
  const engine::RectF mine = ScreenBounds(*rt);
  const engine::Vec2 screen = engine::Canvas::ScreenSize();
  if (!mine.Overlaps({0.0f, 0.0f, screen.x, screen.y})) return false;
  for (engine::Transform* t = GetTransform().Parent(); t; t = t->Parent()) {
    engine::GameObject& go = t->GetGameObject();
    auto* mask = go.GetComponent<engine::Mask>();
    auto* maskRt = go.GetComponent<engine::RectTransform>();
    // A mask that is disabled or has no rectangle does not hide the element.
    if (mask && mask->Enabled() && maskRt && !mine.Overlaps(ScreenBounds(*maskRt))) return false;
  }
  return true;
}

void VisibilityUICheck::LateUpdate() {
  if (!IsVisible()) return;
  EnsureBound();
  if (ObjToActivate) ObjToActivate->GetGameObject().SetActive(true);
  GetGameObject().SetActive(false);
}

void VisibilityUICheck::TurnOff() {
  EnsureBound();
  GetGameObject().SetActive(true);
  if (ObjToActivate) ObjToActivate->GetGameObject().SetActive(false);
}

}  // namespace game
