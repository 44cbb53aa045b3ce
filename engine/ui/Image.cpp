/*
 * Draws an image as at most one command: the sprite name goes through a resolver shared by all
 * images, then Type picks how to draw. A simple image sends a centre, size and angle; sliced and
 * filled ones build a Mesh in element space, whose points go through the element's matrix and then
 * the context's. Each way takes its colour from DrawColor and the context's alpha.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Built on first use, so another source file may install a resolver during static initialisation.
SpriteResolver& Resolver() {
  static SpriteResolver r;
  return r;
}
// Starts at 1 while an image's own stamp starts at 0, so the first lookup always resolves. Raising
// it makes each image's cached name stale without a list of images.
unsigned long gResolverGeneration = 1;

// A mesh in element space, turned into one polygon command.
struct Mesh {
  DrawCommand C;
  // Borrowed, as is the matrix below: a Mesh must not outlive the Draw call that made it.
  const UiDrawContext& Ctx;
  const Affine2& ToCanvas;
  const RectF Rect;
  Mesh(const UiDrawContext& ctx, const RectTransform& rt, const std::string& sprite, const Color& color)
      : Ctx(ctx), ToCanvas(rt.ToCanvas()), Rect(rt.Rect()) {
    C.Kind = DrawKind::Polygon;
    C.Name = sprite;
    C.Tint = ctx.Tint(color);
  }
  // A point of the element with its place in the sprite (v down).
  int Add(Vec2 p, float u, float v) {
    const Vec2 o = Ctx.Out(ToCanvas.Apply(p));
    C.Vertices.push_back(DrawVertex{o.x, o.y, PixelColor{}, u, v});
    return static_cast<int>(C.Vertices.size()) - 1;
  }
  // A point with the sprite place that matches its position in the rectangle.
  int AddAt(Vec2 p) {
    const float u = Rect.w != 0.0f ? (p.x - Rect.x) / Rect.w : 0.0f;
    // v runs down while y runs up: a point a quarter of the way up gets v 0.75.
    const float v = Rect.h != 0.0f ? 1.0f - (p.y - Rect.y) / Rect.h : 0.0f;
    return Add(p, u, v);
  }
  void Triangle(int a, int b, int c) { C.Indices.insert(C.Indices.end(), {a, b, c}); }
  void Quad(int a, int b, int c, int d) { Triangle(a, b, c), Triangle(a, c, d); }
  void Submit() {
    // Moves the command out, so a mesh can be submitted once.
    if (!C.Indices.empty()) Ctx.Submit(std::move(C));
  }
};
}  // namespace

void SetSpriteResolver(SpriteResolver resolver) {
  Resolver() = std::move(resolver);
  ++gResolverGeneration;
}

std::string ResolveSprite(const std::string& bundle, const std::string& name) {
  if (Resolver()) return Resolver()(bundle, name);
  return name;
}

const std::string& Image::ResolvedSprite() const {
  // Sprite and Bundle are public and can change without a call, so their values are compared on
  // each lookup.
  if (ResolverGeneration_ != gResolverGeneration || CachedSprite_ != Sprite || CachedBundle_ != Bundle) {
    CachedSprite_ = Sprite;
    CachedBundle_ = Bundle;
    Resolved_ = Sprite.empty() ? std::string() : ResolveSprite(Bundle, Sprite);
    ResolverGeneration_ = gResolverGeneration;
  }
  return Resolved_;
}

void Image::Draw(const UiDrawContext& ctx, const RectTransform& rt) const {
  const std::string& sprite = ResolvedSprite();
  switch (Type) {
    case EType::Sliced: DrawSliced(ctx, rt, sprite); break;
    case EType::Filled: DrawFilled(ctx, rt, sprite); break;
    default: DrawSimple(ctx, rt, sprite); break;
  }
}

void Image::DrawSimple(const UiDrawContext& ctx, const RectTransform& rt, const std::string& sprite) const {
  const RectF r = rt.Rect();
  const Affine2& m = rt.ToCanvas();
  // The command takes no matrix, so the matrix is split into a centre, a scale and, below, an
  // angle.
  const Vec2 centre = ctx.Out(m.Apply(r.Center()));
  const Vec2 scale = m.Scale();
  const float w = r.w * scale.x * ctx.Scale, h = r.h * scale.y * ctx.Scale;
  // A plain panel is a rectangle command: no mesh to build or copy each frame.
  DrawCommand c = sprite.empty() ? Draw::Rect(centre.x, centre.y, w, h, PixelColor{})
                                 : Draw::Sprite(sprite, centre.x, centre.y, w, h);
  c.Rotation = ctx.OutAngle(m.Angle());
  c.Tint = ctx.Tint(DrawColor());
  ctx.Submit(std::move(c));
}

void Image::DrawSliced(const UiDrawContext& ctx, const RectTransform& rt, const std::string& sprite) const {
  const RectF r = rt.Rect();
  // Borders wider than the rectangle shrink together, keeping their ratio.
  float l = BorderSize.Left, rr = BorderSize.Right, t = BorderSize.Top, b = BorderSize.Bottom;
  // Borders of 30 and 10 in a width of 20 give k = 0.5, so 15 and 5, and the middle column has no
  // width. The second test avoids dividing by zero when the width is negative and there are no
  // borders.
  if (l + rr > r.w && l + rr > 0.0f) {
    const float k = r.w / (l + rr);
    l *= k, rr *= k;
  }
  if (t + b > r.h && t + b > 0.0f) {
    const float k = r.h / (t + b);
    t *= k, b *= k;
  }
  const float xs[4] = {r.x, r.x + l, r.x + r.w - rr, r.x + r.w};
  const float ys[4] = {r.y + r.h, r.y + r.h - t, r.y + b, r.y};  // top to bottom
  // Sprite cuts come from Border and positions from BorderSize, so the drawn border need not match
  // the sprite's pixels.
  const float us[4] = {0.0f, Border.Left, 1.0f - Border.Right, 1.0f};
  const float vs[4] = {0.0f, Border.Top, 1.0f - Border.Bottom, 1.0f};
  Mesh mesh(ctx, rt, sprite, DrawColor());
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) mesh.Add({xs[col], ys[row]}, us[col], vs[row]);
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) {
      // Points are stored four to a row, so a + 4 is the one below a: row 1, column 2 gives the
      // quad 6, 7, 11, 10.
      const int a = row * 4 + col;
      mesh.Quad(a, a + 1, a + 5, a + 4);
    }
  mesh.Submit();
}

void Image::DrawFilled(const UiDrawContext& ctx, const RectTransform& rt, const std::string& sprite) const {
  const float amount = Clamp01(FillAmount);
  if (amount <= 0.0f) return;
  const RectF r = rt.Rect();
  Mesh mesh(ctx, rt, sprite, DrawColor());
  if (FillMethod != EFillMethod::Radial360) {
    RectF part = r;
    if (FillMethod == EFillMethod::Horizontal) {
      part.w = r.w * amount;
      // The part shrinks but AddAt still measures against the whole rectangle, so the sprite is
      // cropped, not squeezed. At width 200 and amount 0.25 from the right, the part starts 150 in
      // and u runs from 0.75 to 1.
      if (FillOrigin == 1) part.x = r.x + r.w - part.w;
    } else {
      part.h = r.h * amount;
      if (FillOrigin == 1) part.y = r.y + r.h - part.h;
    }
    // The order in which these AddAt calls run does not matter, as each returns its own point's
    // index.
    mesh.Quad(mesh.AddAt({part.x, part.y}), mesh.AddAt({part.x + part.w, part.y}),
              mesh.AddAt({part.x + part.w, part.y + part.h}), mesh.AddAt({part.x, part.y + part.h}));
    mesh.Submit();
    return;
  }
  // A pie from the centre: the rectangle's outline is straight between its
  // corners, so the sweep's start, the corners it passes and its end are exact.
  const Vec2 c = r.Center();
  const float hw = r.w * 0.5f, hh = r.h * 0.5f;
  if (hw <= 0.0f || hh <= 0.0f) return;
  static constexpr float OriginAngles[4] = {-90.0f, 0.0f, 90.0f, 180.0f};
  const float start = OriginAngles[std::clamp(FillOrigin, 0, 3)];
  const float dir = bFillClockwise ? -1.0f : 1.0f;
  const float sweep = 360.0f * amount;
  // Follows a ray from the centre to the nearer of the side it faces across and the one it faces
  // up or down. The 1e30 stands for a side the ray runs parallel to.
  auto edge = [&](float degrees) {
    const Vec2 d = DirectionFromAngle(degrees);
    const float tx = std::fabs(d.x) > 1e-6f ? hw / std::fabs(d.x) : 1e30f;
    const float ty = std::fabs(d.y) > 1e-6f ? hh / std::fabs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
  };
  const float cornerAngle = std::atan2(hh, hw) * Rad2Deg;
  const float corners[4] = {cornerAngle, 180.0f - cornerAngle, 180.0f + cornerAngle, 360.0f - cornerAngle};
  const int centre = mesh.AddAt(c);
  int prev = mesh.AddAt(edge(start));
  // Corners strictly inside the sweep, in sweep order.
  float passed[4];
  int count = 0;
  for (float k : corners) {
    // Degrees from the start to the corner in the sweep's direction; 720 keeps the value positive
    // for fmod. In a square filled clockwise from the bottom, the corner at 225 gives -315 + 720 =
    // 405, so 45.
    float along = std::fmod((k - start) * dir + 720.0f, 360.0f);
    if (along > 1e-4f && along < sweep - 1e-4f) passed[count++] = along;
  }
  // The corners are listed counter-clockwise from the right, not from the start, so the fan needs
  // them sorted.
  std::sort(passed, passed + count);
  for (int i = 0; i < count; ++i) {
    const int v = mesh.AddAt(edge(start + dir * passed[i]));
    mesh.Triangle(centre, prev, v);
    prev = v;
  }
  mesh.Triangle(centre, prev, mesh.AddAt(edge(start + dir * sweep)));
  mesh.Submit();
}

}  // namespace engine
