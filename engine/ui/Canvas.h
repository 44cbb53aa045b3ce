#pragma once
// Canvas: the root of a UI tree, what it is drawn onto and how it scales.
//
// Rules:
// - Screen-overlay canvases cover the drawable area and draw above
//   everything else; screen-camera canvases cover it too but draw at the
//   camera's layer band, under every overlay; world-space canvases sit in
//   the world at their object's position and rotation, WorldScale world
//   units per canvas unit, sorted with the world's draws by SortingLayer.
// - Screen canvases scale from one reference resolution: the scale factor
//   blends the width and height ratios of the screen to the reference
//   (logarithmically, MatchWidthOrHeight 0 = width, 1 = height), so the
//   canvas is always the screen's size divided by that factor. With
//   bScaleWithScreen off the factor is ScaleFactor.
// - Draw order: canvases by band, then SortOrder, then the order they were
//   enabled; inside a canvas, depth first in sibling order (a parent under
//   its children). Hit tests walk the same order backwards.
// - A canvas lays out again only when something in it was marked (see
//   RectTransform); Refresh() is cheap otherwise.
// - Nested canvases are drawn as part of the outermost one.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawTypes.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Mask;
class Renderer;
struct Camera2D;

// Draw bands of the two screen modes (DrawCommand layers); a canvas's
// SortOrder is added to its band.
inline constexpr int UiCameraLayer = 1 << 20;
inline constexpr int UiOverlayLayer = 1 << 22;

class Canvas : public Component {
 public:
  ~Canvas() override;
  enum class ERenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

  ERenderMode RenderMode = ERenderMode::ScreenSpaceOverlay;
  int SortOrder = 0;
  int SortingLayer = 0;  // world space: the DrawCommand layer
  Vec2 ReferenceResolution{1280.0f, 720.0f};
  float MatchWidthOrHeight = 0.5f;
  bool bScaleWithScreen = true;
  float ScaleFactor = 1.0f;
  float WorldScale = 0.01f;

  template <class A>
  void Reflect(A& a) {
    a.Field("RenderMode", RenderMode);
    a.Field("SortOrder", SortOrder);
    a.Field("SortingLayer", SortingLayer);
    a.Field("ReferenceResolution", ReferenceResolution);
    a.Field("MatchWidthOrHeight", MatchWidthOrHeight);
    a.Field("ScaleWithScreen", bScaleWithScreen);
    a.Field("ScaleFactor", ScaleFactor);
    a.Field("WorldScale", WorldScale);
  }

  // Pixels per canvas unit (screen modes) as of the last Refresh.
  float Scale() const { return Scale_; }
  // The canvas's size in canvas units.
  Vec2 Size() const { return Size_; }
  RectTransform* Root() const;

  // Canvas space to screen points and back (world canvases go through `view`,
  // default the active renderer's camera).
  Vec2 CanvasToScreen(Vec2 p) const;
  bool ScreenToCanvas(Vec2 screen, Vec2& p) const;

  // Brings sizes, layout and placements up to date.
  void Refresh();
  // Queues this canvas's draws.
  void Submit(Renderer& renderer);
  // Topmost raycast target of this canvas under the screen point, or null.
  Graphic* Raycast(Vec2 screen);
  // Every raycast target under the point, topmost first.
  void RaycastAll(Vec2 screen, std::vector<Graphic*>& hits);

  void MarkLayoutDirty() { bLayoutDirty_ = true; }
  void MarkGeometryDirty() { bGeometryDirty_ = true; }
  // Layout passes run so far (tests and benchmarks read it).
  unsigned long LayoutCount() const { return Layouts_; }

  // Enabled root canvases, topmost first (the hit-test order).
  static const std::vector<Canvas*>& Sorted();
  // The screen size canvases scale to: the set one, else the active
  // renderer's drawable size, else the reference resolution.
  static void SetScreenSize(int width, int height);
  static void ClearScreenSize();
  static Vec2 ScreenSize();
  // The view world canvases are seen through; null uses the active renderer's.
  static void SetWorldView(const Camera2D* view);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class CanvasGroup;
  struct Item {
    Graphic* G = nullptr;
    RectTransform* Rt = nullptr;
    int Mask = -1;
    int Group = -1;
    const engine::Mask* OwnMask = nullptr;  // a mask on the graphic's own object
  };
  struct MaskItem {
    RectTransform* Rt = nullptr;
    int Parent = -1;
  };
  struct GroupItem {
    CanvasGroup* G = nullptr;
    int Parent = -1;
  };
  void Rebuild();
  void Collect(RectTransform& rt, int mask, int group);
  void PlaceTree(RectTransform& rt);
  bool IsRoot() const;
  // Whether the canvas point `p` hits the item (MaskHits_ set up first).
  bool Hits(const Item& item, Vec2 p);
  int Band() const;

  std::vector<Item> Items_;
  std::vector<MaskItem> Masks_;
  std::vector<GroupItem> Groups_;
  std::vector<float> GroupAlpha_;
  std::vector<std::array<float, 4>> Clips_;
  std::vector<int8_t> MaskHits_;
  float Scale_ = 1.0f;
  Vec2 Size_{1280.0f, 720.0f};
  Vec2 Screen_{};
  bool bLayoutDirty_ = true;
  bool bGeometryDirty_ = true;
  unsigned long Layouts_ = 0;
  unsigned long EnableSerial_ = 0;
};

template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<Canvas::ERenderMode> {
  static std::optional<Canvas::ERenderMode> Parse(std::string_view name);
  static std::string_view Name(Canvas::ERenderMode value);
};

}  // namespace engine
