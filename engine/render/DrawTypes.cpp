/*
 * Builds draw records and 8-bit colours. The other builders start from Rect, which fills the
 * position, size, tint and sort keys, then overwrite the kind and add what that kind needs. What
 * they leave alone, such as rotation, clipping and world space, keeps the record's defaults.
 */
#include "engine/render/DrawTypes.h"

#include <cmath>

namespace engine {

namespace {
uint8_t Channel(float v) {
  if (!(v > 0.0f)) return 0;  // also catches NaN
  if (v >= 1.0f) return 255;
  // Rounds to nearest, halves up: 0.5 gives 127.5, stored as 128.
  return static_cast<uint8_t>(std::lround(v * 255.0f));
}
}  // namespace

PixelColor ToPixelColor(float r, float g, float b, float a) { return {Channel(r), Channel(g), Channel(b), Channel(a)}; }

namespace Draw {

DrawCommand Rect(float x, float y, float w, float h, PixelColor tint, int layer, int order) {
  DrawCommand c;
  c.Kind = DrawKind::Rect;
  c.X = x, c.Y = y, c.W = w, c.H = h;
  c.Tint = tint;
  c.Layer = layer, c.Order = order;
  return c;
}

DrawCommand Circle(float x, float y, float diameter, PixelColor tint, int layer, int order) {
  DrawCommand c = Rect(x, y, diameter, diameter, tint, layer, order);
  c.Kind = DrawKind::Circle;
  return c;
}

DrawCommand Line(float x1, float y1, float x2, float y2, PixelColor tint, float thickness, int layer, int order) {
  // Rect stores its numbers unchecked, so W and H can carry the second end point as it is.
  DrawCommand c = Rect(x1, y1, x2, y2, tint, layer, order);
  c.Kind = DrawKind::Line;
  c.Outline = thickness;
  return c;
}

DrawCommand Polygon(float x, float y, std::vector<DrawVertex> vertices, int layer, int order) {
  // The default tint is opaque white, which leaves the vertex colours unchanged when they are
  // multiplied by it.
  DrawCommand c = Rect(x, y, 0.0f, 0.0f, PixelColor{}, layer, order);
  c.Kind = DrawKind::Polygon;
  c.Vertices = std::move(vertices);
  return c;
}

DrawCommand Sprite(std::string name, float x, float y, float w, float h, int layer, int order) {
  DrawCommand c = Rect(x, y, w, h, PixelColor{}, layer, order);
  c.Kind = DrawKind::Sprite;
  c.Name = std::move(name);
  return c;
}

DrawCommand Text(std::string text, float x, float y, float fontSize, PixelColor tint, TextAlign align, int layer,
                 int order) {
  DrawCommand c = Rect(x, y, 0.0f, 0.0f, tint, layer, order);
  c.Kind = DrawKind::Text;
  c.Name = std::move(text);
  c.FontSize = fontSize;
  c.Align = align;
  return c;
}

}  // namespace Draw
}  // namespace engine
