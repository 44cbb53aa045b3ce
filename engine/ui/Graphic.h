#pragma once
// The base of UI components (UiBehaviour) and of everything that draws on a
// canvas (Graphic).
//
// Rules:
// - Enabling or disabling a UI component marks its canvas for layout, so a
//   hidden element leaves its group's layout at the next refresh.
// - A Graphic draws its object's rectangle; its colour is Color times the
//   tint its selectable sets (pressed, disabled) times the alpha of the
//   canvas groups above it. Colours are read when drawn: setting them (a
//   tween does every frame) costs no layout.
// - bRaycastTarget graphics are what pointers hit.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawTypes.h"

namespace engine {

class Canvas;
class RectTransform;
class Renderer;

// Where content sits inside a rectangle: text in its box, children in a
// layout group.
enum class TextAnchor : uint8_t {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
// 0, 0.5 or 1 along x (left to right) and along y (top to bottom).
inline float AnchorFractionX(TextAnchor a) { return static_cast<int>(a) % 3 * 0.5f; }
inline float AnchorFractionY(TextAnchor a) { return static_cast<int>(a) / 3 * 0.5f; }

class UiBehaviour : public Component {
 public:
  RectTransform* Rt() const;
  Canvas* GetCanvas() const;
  void MarkLayoutDirty() const;

 protected:
  void OnEnable() override { MarkLayoutDirty(); }
  void OnDisable() override { MarkLayoutDirty(); }
};

// Where one canvas's draws go: canvas points to the renderer's units, and
// the layer, order, alpha and clip of the element being drawn.
struct UiDrawContext {
  Renderer* Target = nullptr;
  bool bScreen = true;
  float ScreenHeight = 0.0f;
  float Scale = 1.0f;  // renderer units per canvas unit
  Vec2 WorldOrigin{};  // world canvases: where canvas (0, 0) lands
  float WorldRotation = 0.0f;
  int Layer = 0;
  int Order = 0;
  float Alpha = 1.0f;
  bool bClip = false;
  float Clip[4] = {};  // drawable pixels, origin top left

  // A canvas point in the renderer's units.
  Vec2 Out(Vec2 p) const;
  // A canvas angle (degrees counter-clockwise) as the renderer turns it.
  float OutAngle(float degrees) const { return bScreen ? degrees : degrees + WorldRotation; }
  PixelColor Tint(const Color& c) const;
  // Fills in space, layer, order and clip, and queues the command.
  void Submit(DrawCommand&& c) const;
};

class Graphic : public UiBehaviour {
 public:
  engine::Color Color = engine::Color::White();
  bool bRaycastTarget = true;

  template <class A>
  void Reflect(A& a) {
    a.Field("Color", Color);
    a.Field("RaycastTarget", bRaycastTarget);
  }

  // Set by selectables (Button's normal, pressed and disabled colours).
  void SetTransitionTint(engine::Color tint) { Tint_ = tint; }
  engine::Color TransitionTint() const { return Tint_; }
  // Color times the transition tint.
  engine::Color DrawColor() const;

  virtual void Draw(const UiDrawContext& ctx, const RectTransform& rt) const = 0;
  // What this graphic asks of layout along an axis (0 x, 1 y), given the
  // size it has across (width for height); -1 when it asks nothing.
  virtual float PreferredSize(int axis, float cross) const {
    (void)axis, (void)cross;
    return -1.0f;
  }

 private:
  engine::Color Tint_ = engine::Color::White();
};

template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<TextAnchor> {
  static std::optional<TextAnchor> Parse(std::string_view name);
  static std::string_view Name(TextAnchor value);
};

}  // namespace engine
