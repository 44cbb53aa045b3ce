#pragma once
// What the renderer draws: one record per draw, in world units or in
// drawable pixels, sorted by layer, then order, then submission.
//
// Coordinates: world space is y up, rotations counter-clockwise in degrees;
// screen space (`bScreenSpace`) is drawable pixels, origin top left, y down,
// and rotations turn counter-clockwise as seen on screen too.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// A device colour, 8 bits per channel, straight (not premultiplied) alpha.
struct PixelColor {
  uint8_t R = 255, G = 255, B = 255, A = 255;
  friend bool operator==(const PixelColor&, const PixelColor&) = default;
};

// From 0..1 floats, clamped.
PixelColor ToPixelColor(float r, float g, float b, float a = 1.0f);

struct DrawVertex {
  float X = 0.0f, Y = 0.0f;  // offset from the command's position, same units
  PixelColor Tint;
  float U = 0.0f, V = 0.0f;  // textured polygons: where in the sprite (0..1, v down)
};

enum class DrawKind : uint8_t { Rect, Circle, Line, Polygon, Sprite, Text };

enum class TextAlign : uint8_t { Left, Center, Right };

struct DrawCommand {
  DrawKind Kind = DrawKind::Rect;
  int Layer = 0;
  int Order = 0;
  bool bScreenSpace = false;
  // Rect, Circle, Sprite: centre. Text: anchor (left, centre or right edge,
  // vertically centred). Line: first end. Polygon: origin of the vertices.
  float X = 0.0f, Y = 0.0f;
  // Rect, Sprite: width and height; Circle: diameter in W; Line: the second
  // end in W, H (absolute, not an offset).
  float W = 0.0f, H = 0.0f;
  float Rotation = 0.0f;
  PixelColor Tint;
  // Rect and Circle: 0 fills, above 0 draws an outline this thick; Line: thickness
  // (0 is one pixel).
  float Outline = 0.0f;
  bool bFlipX = false, bFlipY = false;
  // Sprite: its name (file under the sprite folder, without extension);
  // Text: the UTF-8 text.
  std::string Name;
  float FontSize = 0.0f;  // Text: line height, same units as the position
  TextAlign Align = TextAlign::Left;
  // Polygon: a simple outline, convex or not, either winding, with a colour
  // per vertex, multiplied by `Tint`.
  std::vector<DrawVertex> Vertices;
  // Polygon: when given, the triangles (three vertex indices each) instead of
  // triangulating the outline, so a mesh may have holes or many parts. With a
  // `Name` as well, the mesh is textured with that sprite through U, V.
  std::vector<int> Indices;
  // Draws only inside this rectangle of drawable pixels (origin top left),
  // whatever the command's space.
  bool bClip = false;
  float ClipX = 0.0f, ClipY = 0.0f, ClipW = 0.0f, ClipH = 0.0f;
  // Set by the renderer when a sprite's file is missing: it is drawn as the
  // magenta placeholder.
  bool bPlaceholder = false;
  uint32_t Sequence = 0;  // submission index within the frame, set by Submit
};

// Builders for the common shapes, so a call site reads as one line.
namespace Draw {
DrawCommand Rect(float x, float y, float w, float h, PixelColor tint, int layer = 0, int order = 0);
DrawCommand Circle(float x, float y, float diameter, PixelColor tint, int layer = 0, int order = 0);
DrawCommand Line(float x1, float y1, float x2, float y2, PixelColor tint, float thickness = 0.0f, int layer = 0,
                 int order = 0);
DrawCommand Polygon(float x, float y, std::vector<DrawVertex> vertices, int layer = 0, int order = 0);
DrawCommand Sprite(std::string name, float x, float y, float w, float h, int layer = 0, int order = 0);
DrawCommand Text(std::string text, float x, float y, float fontSize, PixelColor tint,
                 TextAlign align = TextAlign::Left, int layer = 0, int order = 0);
}  // namespace Draw

}  // namespace engine
