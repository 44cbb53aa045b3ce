/*
 * Joins UI components to their canvas and carries draws from canvas points to the renderer. A
 * graphic places its command with Out and colours it with Tint, and Submit then stamps the
 * element's space, layer, order and clip on it. The canvas group queries walk from an object up
 * through its parents.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* UiBehaviour::Rt() const { return GetComponent<RectTransform>(); }

Canvas* UiBehaviour::GetCanvas() const {
  const RectTransform* rt = Rt();
  return rt ? rt->GetCanvas() : nullptr;
}

void UiBehaviour::MarkLayoutDirty() const {
  if (Canvas* c = GetCanvas()) c->MarkLayoutDirty();
}

Vec2 UiDrawContext::Out(Vec2 p) const {
  // Canvas y runs up and screen y runs down, hence the flip: with Scale 2 and ScreenHeight 1080,
  // (100, 50) lands at (200, 980).
  if (bScreen) return {p.x * Scale, ScreenHeight - p.y * Scale};
  return WorldOrigin + Rotate(p * Scale, WorldRotation);
}

PixelColor UiDrawContext::Tint(const Color& c) const { return ToPixelColor(c.r, c.g, c.b, c.a * Alpha); }

void UiDrawContext::Submit(DrawCommand&& c) const {
  c.bScreenSpace = bScreen;
  c.Layer = Layer;
  c.Order = Order;
  c.bClip = bClip;
  if (bClip) c.ClipX = Clip[0], c.ClipY = Clip[1], c.ClipW = Clip[2], c.ClipH = Clip[3];
  Target->Submit(std::move(c));
}

Color Graphic::DrawColor() const {
  return {Color.r * Tint_.r, Color.g * Tint_.g, Color.b * Tint_.b, Color.a * Tint_.a};
}

float CanvasGroup::AlphaOf(const GameObject& object) {
  float a = 1.0f;
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
    if (const CanvasGroup* g = t->GetGameObject().GetComponent<CanvasGroup>(); g && g->Enabled()) {
      // Multiplied before the break, so a group that ignores its parents still counts itself. A
      // disabled group adds nothing and does not end the walk.
      a *= Clamp01(g->Alpha);
      if (g->bIgnoreParentGroups) break;
    }
  return a;
}

bool CanvasGroup::InteractableAt(const GameObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
    if (const CanvasGroup* g = t->GetGameObject().GetComponent<CanvasGroup>(); g && g->Enabled()) {
      // Tested before the break, so a group's own refusal holds even when it ignores its parents.
      if (!g->bInteractable) return false;
      if (g->bIgnoreParentGroups) break;
    }
  return true;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject& object) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
    if (const CanvasGroup* g = t->GetGameObject().GetComponent<CanvasGroup>(); g && g->Enabled()) {
      if (!g->bBlocksRaycasts) return false;
      if (g->bIgnoreParentGroups) break;
    }
  return true;
}

}  // namespace engine
