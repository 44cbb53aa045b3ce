/*
 * Turns the component's state into one draw command, or none without a sprite name.
 */
#include "engine/render/SpriteRenderer.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

void SpriteRenderer::Submit(Renderer& renderer) const {
  if (Sprite.empty()) return;
  DrawCommand c = Placed(DrawKind::Sprite);
  const Vec2 scale = GetTransform().LossyScale();
  c.W = std::fabs(Size.x * scale.x);
  c.H = std::fabs(Size.y * scale.y);
  // Negative scale mirrors, so it cancels FlipX: FlipX true at scale.x -2 gives false, with W 2
  // for Size.x 1.
  c.bFlipX = FlipX != (scale.x < 0.0f);
  c.bFlipY = FlipY != (scale.y < 0.0f);
  c.Tint = ToPixelColor(Color);
  c.Name = Sprite;
  renderer.Submit(std::move(c));
}

}  // namespace engine
