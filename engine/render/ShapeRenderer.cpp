#include "engine/render/ShapeRenderer.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

void ShapeRenderer::Submit(Renderer& renderer) const {
  const Vec2 scale = GetTransform().LossyScale();
  DrawCommand c;
  switch (Kind) {
    case EKind::Rect:
      c = Placed(DrawKind::Rect);
      c.W = std::fabs(Size.x * scale.x);
      c.H = std::fabs(Size.y * scale.y);
      break;
    case EKind::Circle:
      c = Placed(DrawKind::Circle);
      c.W = c.H = std::fabs(Size.x * scale.x);
      break;
    case EKind::Polygon: {
      if (Points.size() < 3) return;
      c = Placed(DrawKind::Polygon);
      c.Vertices.reserve(Points.size());
      for (size_t i = 0; i < Points.size(); ++i) {
        const engine::Color& pc = i < PointColors.size() ? PointColors[i] : Color;
        c.Vertices.push_back(DrawVertex{Points[i].x * scale.x, Points[i].y * scale.y, ToPixelColor(pc)});
      }
      // The point colours carry the tint; the command's own stays white.
      renderer.Submit(std::move(c));
      return;
    }
  }
  c.Tint = ToPixelColor(Color);
  // The outline scales with the object like its size does.
  c.Outline = Outline > 0.0f ? Outline * std::fabs(scale.y) : 0.0f;
  renderer.Submit(std::move(c));
}

}  // namespace engine
