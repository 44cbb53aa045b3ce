/*
 * Turns the component's text into one draw command, or none when it is empty.
 */
#include "engine/render/TextRenderer.h"

#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {

void TextRenderer::Submit(Renderer& renderer) const {
  if (Text.empty()) return;
  DrawCommand c = Placed(DrawKind::Text);
  c.Name = Text;
  // Only the vertical scale counts, without its sign: FontSize 0.5 at scale.y -3 gives 1.5.
  c.FontSize = FontSize * std::fabs(GetTransform().LossyScale().y);
  c.Tint = ToPixelColor(Color);
  c.Align = Alignment == EAlignment::Left ? TextAlign::Left
            : Alignment == EAlignment::Right ? TextAlign::Right
                                             : TextAlign::Center;
  renderer.Submit(std::move(c));
}

}  // namespace engine
