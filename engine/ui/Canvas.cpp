/*
 * Keeps the process-wide list of enabled canvases and turns each root canvas's tree into flat
 * lists that drawing and hit testing share. Refresh settles size and scale first, then either lays
 * out and collects the tree again or only places it again. Submit and Raycast both start with
 * Refresh, then walk the collected items in opposite directions, so what is drawn last is hit
 * first. Masks and groups are stored as index chains to their parents, and a parent comes before
 * its children.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"

namespace engine {

namespace {
// Holds plain pointers and owns no canvas, so each canvas has to take itself out before it is
// gone. Sorted is a cache of Enabled and is valid only while bSortDirty is false.
struct Registry {
  std::vector<Canvas*> Enabled;
  std::vector<Canvas*> Sorted;
  bool bSortDirty = true;
  bool bScreenSet = false;
  int ScreenW = 0, ScreenH = 0;
  const Camera2D* View = nullptr;
  unsigned long Serial = 0;
};
Registry& Reg() {
  static Registry r;
  return r;
}

// A view that was set wins over the active renderer's camera. The result is null when there is
// neither, and both conversions below check for that.
const Camera2D* WorldView() {
  if (Reg().View) return Reg().View;
  if (Renderer* r = ActiveRenderer()) return &r->Camera();
  return nullptr;
}

// Indexed by the enum's value, so the names must stay in the order ERenderMode declares them.
constexpr std::array<std::string_view, 3> RenderModeNames{"ScreenSpaceOverlay", "ScreenSpaceCamera", "WorldSpace"};
}  // namespace

std::optional<Canvas::ERenderMode> EnumFieldNames<Canvas::ERenderMode>::Parse(std::string_view name) {
  for (size_t i = 0; i < RenderModeNames.size(); ++i)
    if (RenderModeNames[i] == name) return static_cast<Canvas::ERenderMode>(i);
  return std::nullopt;
}
std::string_view EnumFieldNames<Canvas::ERenderMode>::Name(Canvas::ERenderMode value) {
  const auto i = static_cast<size_t>(value);
  return i < RenderModeNames.size() ? RenderModeNames[i] : std::string_view{};
}

void Canvas::SetScreenSize(int width, int height) {
  Reg().bScreenSet = true;
  Reg().ScreenW = width;
  Reg().ScreenH = height;
}
void Canvas::ClearScreenSize() { Reg().bScreenSet = false; }
void Canvas::SetWorldView(const Camera2D* view) { Reg().View = view; }

// An output size of zero in either direction is passed over for the fixed fallback, which keeps
// the ratios in Refresh away from zero.
Vec2 Canvas::ScreenSize() {
  if (Reg().bScreenSet) return {static_cast<float>(Reg().ScreenW), static_cast<float>(Reg().ScreenH)};
  if (Renderer* r = ActiveRenderer()) {
    int w = 0, h = 0;
    r->OutputSize(w, h);
    if (w > 0 && h > 0) return {static_cast<float>(w), static_cast<float>(h)};
  }
  return {1280.0f, 720.0f};
}

// The reference is to the shared cache, which a later call may clear and fill again.
const std::vector<Canvas*>& Canvas::Sorted() {
  Registry& r = Reg();
  if (r.bSortDirty) {
    r.Sorted.clear();
    for (Canvas* c : r.Enabled)
      if (c->IsRoot()) r.Sorted.push_back(c);
    std::sort(r.Sorted.begin(), r.Sorted.end(), [](const Canvas* a, const Canvas* b) {
      if (a->Band() != b->Band()) return a->Band() > b->Band();
      if (a->SortOrder != b->SortOrder) return a->SortOrder > b->SortOrder;
      // The canvas enabled last comes first. Serials are unique, so no two canvases compare equal
      // and the unstable sort still gives one fixed order.
      return a->EnableSerial_ > b->EnableSerial_;
    });
    r.bSortDirty = false;
  }
  return r.Sorted;
}

int Canvas::Band() const {
  switch (RenderMode) {
    case ERenderMode::ScreenSpaceOverlay: return 2;
    case ERenderMode::ScreenSpaceCamera: return 1;
    default: return 0;
  }
}

void Canvas::OnEnable() {
  // Enabling again takes a new serial, which puts the canvas above others of the same band and
  // SortOrder.
  EnableSerial_ = ++Reg().Serial;
  Reg().Enabled.push_back(this);
  Reg().bSortDirty = true;
  bLayoutDirty_ = true;
}

Canvas::~Canvas() {
  // Freed without a disable (a reset): never leave a dangling entry.
  if (std::erase(Reg().Enabled, this) > 0) Reg().bSortDirty = true;
}

void Canvas::OnDisable() {
  std::erase(Reg().Enabled, this);
  Reg().bSortDirty = true;
}

bool Canvas::IsRoot() const {
  for (const Transform* t = GetTransform().Parent(); t; t = t->Parent())
    if (t->GetGameObject().GetComponent<Canvas>()) return false;
  return true;
}

RectTransform* Canvas::Root() const { return GetComponent<RectTransform>(); }

// World canvases scale, rotate, then move the point into the world before projecting it. The
// view's y runs down, so it is flipped: with a viewport 720 high, an sy of 700 becomes 20. Without
// a view the world point itself is returned.
Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  if (RenderMode != ERenderMode::WorldSpace) return p * Scale_;
  const Transform& t = GetTransform();
  const Vec2 world = t.Position().XY() + Rotate(p * WorldScale, t.Rotation());
  const Camera2D* view = WorldView();
  if (!view) return world;
  float sx = 0, sy = 0;
  view->WorldToScreen(world.x, world.y, sx, sy);
  return {sx, static_cast<float>(view->ViewportHeight) - sy};
}

// Undoes CanvasToScreen's steps in reverse order. On false, `p` is left as it was.
bool Canvas::ScreenToCanvas(Vec2 screen, Vec2& p) const {
  if (RenderMode != ERenderMode::WorldSpace) {
    if (Scale_ <= 0.0f) return false;
    p = screen / Scale_;
    return true;
  }
  const Camera2D* view = WorldView();
  if (!view || WorldScale == 0.0f) return false;
  float wx = 0, wy = 0;
  view->ScreenToWorld(screen.x, static_cast<float>(view->ViewportHeight) - screen.y, wx, wy);
  const Transform& t = GetTransform();
  p = Rotate(Vec2{wx, wy} - t.Position().XY(), -t.Rotation()) / WorldScale;
  return true;
}

void Canvas::Refresh() {
  RectTransform* root = Root();
  if (!root || !IsRoot()) return;
  if (RenderMode != ERenderMode::WorldSpace) {
    const Vec2 screen = ScreenSize();
    float scale = ScaleFactor;
    if (bScaleWithScreen && ReferenceResolution.x > 0 && ReferenceResolution.y > 0) {
      // Blend the two ratios in log space so halving one and doubling the other cancel out.
      const float lw = std::log2(screen.x / ReferenceResolution.x), lh = std::log2(screen.y / ReferenceResolution.y);
      // For a 2560x360 screen and a 1280x720 reference, lw is 1 and lh is -1; a match of 0.5
      // blends them to 0, so the scale is 1.
      scale = std::exp2(Lerp(lw, lh, Clamp01(MatchWidthOrHeight)));
    }
    // Written as a negated test so that NaN is caught along with zero and negative factors, before
    // the division below.
    if (!(scale > 0.0f)) scale = 1.0f;
    if (screen != Screen_ || scale != Scale_) {
      Screen_ = screen;
      Scale_ = scale;
      bLayoutDirty_ = true;
    }
    Size_ = screen / scale;
  } else {
    // A world canvas takes its size from its root's SizeDelta. Scale_ stays 1 because WorldScale
    // is applied in the conversions and in Submit.
    if (root->SizeDelta() != Size_) bLayoutDirty_ = true;
    Size_ = root->SizeDelta();
    Scale_ = 1.0f;
  }
  if (!bLayoutDirty_ && !bGeometryDirty_) return;
  // The root covers the canvas, its lower-left corner at the canvas origin.
  const Vec2 pivot = root->Pivot();
  // Local space has the pivot at its origin. With pivot 0.5, 0.5 and size 1280x720 the rectangle
  // starts at -640, -360, and the move by 640, 360 brings that corner to 0, 0.
  root->Local_ = RectF{-pivot.x * Size_.x, -pivot.y * Size_.y, Size_.x, Size_.y};
  root->ToCanvas_ = Affine2::Trs({pivot.x * Size_.x, pivot.y * Size_.y}, 0.0f, {1, 1});
  root->FromCanvas_ = root->ToCanvas_.Inverse();
  // Only the layout branch collects the items again; a geometry change keeps the lists and just
  // moves the rectangles.
  if (bLayoutDirty_) {
    LayoutPass::Run(*root);
    Rebuild();
    ++Layouts_;
  } else {
    PlaceTree(*root);
  }
  bLayoutDirty_ = bGeometryDirty_ = false;
}

// Parents are placed before their children, whose placement is worked out from the parent's
// rectangle and matrix. A child without a RectTransform is skipped with everything below it.
void Canvas::PlaceTree(RectTransform& rt) {
  for (Transform* child : rt.GetTransform().Children()) {
    RectTransform* c = child->GetGameObject().GetComponent<RectTransform>();
    if (!c) continue;
    c->Place(rt.Local_, rt.ToCanvas_);
    PlaceTree(*c);
  }
}

void Canvas::Rebuild() {
  Items_.clear();
  Masks_.clear();
  Groups_.clear();
  if (RectTransform* root = Root()) Collect(*root, -1, -1);
}

// `mask` and `group` are indices of the nearest ones above, or -1. They are passed by value, so
// what one child adds does not reach its siblings.
void Canvas::Collect(RectTransform& rt, int mask, int group) {
  GameObject& go = rt.GetGameObject();
  if (!go.ActiveInHierarchy()) return;
  if (CanvasGroup* g = go.GetComponent<CanvasGroup>(); g && g->Enabled()) {
    Groups_.push_back({g, group});
    group = static_cast<int>(Groups_.size()) - 1;
  }
  Mask* m = go.GetComponent<Mask>();
  if (m && !m->Enabled()) m = nullptr;
  // Recorded before the object's own mask is pushed, so a mask clips its children but not its own
  // graphic.
  if (Graphic* g = go.GetComponent<Graphic>(); g && g->Enabled()) Items_.push_back({g, &rt, mask, group, m});
  if (m) {
    Masks_.push_back({&rt, mask});
    mask = static_cast<int>(Masks_.size()) - 1;
  }
  for (Transform* child : rt.GetTransform().Children())
    if (RectTransform* c = child->GetGameObject().GetComponent<RectTransform>()) Collect(*c, mask, group);
}

void Canvas::Submit(Renderer& renderer) {
  Refresh();
  if (!IsActiveAndEnabled() || Items_.empty()) return;
  UiDrawContext ctx;
  ctx.Target = &renderer;
  ctx.bScreen = RenderMode != ERenderMode::WorldSpace;
  int sw = 0, sh = 0;
  renderer.OutputSize(sw, sh);
  ctx.ScreenHeight = static_cast<float>(sh);
  if (ctx.bScreen) {
    ctx.Scale = Scale_;
    ctx.Layer = (RenderMode == ERenderMode::ScreenSpaceOverlay ? UiOverlayLayer : UiCameraLayer) + SortOrder;
  } else {
    const Transform& t = GetTransform();
    ctx.Scale = WorldScale;
    ctx.WorldOrigin = t.Position().XY();
    ctx.WorldRotation = t.Rotation();
    ctx.Layer = SortingLayer;
    ctx.Order = SortOrder;
  }
  GroupAlpha_.resize(Groups_.size());
  for (size_t i = 0; i < Groups_.size(); ++i) {
    const CanvasGroup& g = *Groups_[i].G;
    // The parent's entry is already final because parents are collected first: an alpha of 0.5
    // inside a group at 0.5 gives 0.25.
    const float parent = (Groups_[i].Parent >= 0 && !g.bIgnoreParentGroups) ? GroupAlpha_[Groups_[i].Parent] : 1.0f;
    GroupAlpha_[i] = g.Enabled() ? Clamp01(g.Alpha) * parent : parent;
  }
  // Each mask's clip in drawable pixels: its rectangle's screen bounds, inside its parent mask's.
  std::vector<std::array<float, 4>>& clips = Clips_;
  clips.resize(Masks_.size());
  for (size_t i = 0; i < Masks_.size(); ++i) {
    const RectF r = Masks_[i].Rt->Rect();
    const Vec2 corners[4] = {{r.x, r.y}, {r.x + r.w, r.y}, {r.x + r.w, r.y + r.h}, {r.x, r.y + r.h}};
    // Starts inside out so that the first corner sets all four bounds. A rotated mask therefore
    // clips to its upright bounding box.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (const Vec2& c : corners) {
      const Vec2 s = Masks_[i].Rt->LocalToScreen(c);
      const float py = ctx.ScreenHeight - s.y;
      x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, py), y1 = std::max(y1, py);
    }
    if (const int p = Masks_[i].Parent; p >= 0) {
      x0 = std::max(x0, clips[p][0]), y0 = std::max(y0, clips[p][1]);
      x1 = std::min(x1, clips[p][0] + clips[p][2]), y1 = std::min(y1, clips[p][1] + clips[p][3]);
    }
    // Stored as x, y, width, height. A mask that lies wholly outside its parent's clip ends with a
    // zero size, and its items are skipped below.
    clips[i] = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }
  for (const Item& item : Items_) {
    if (!item.G->Enabled()) continue;
    // Skips only the drawing: the mask still clips its children, and Hits does not look at this
    // flag.
    if (item.OwnMask && !item.OwnMask->bShowMaskGraphic) continue;
    ctx.Alpha = item.Group >= 0 ? GroupAlpha_[item.Group] : 1.0f;
    if (ctx.Alpha <= 0.0f) continue;
    ctx.bClip = item.Mask >= 0;
    if (ctx.bClip) {
      const auto& c = clips[item.Mask];
      if (c[2] <= 0.0f || c[3] <= 0.0f) continue;
      std::copy(c.begin(), c.end(), ctx.Clip);
    }
    item.G->Draw(ctx, *item.Rt);
  }
}

bool Canvas::Hits(const Item& item, Vec2 p) {
  if (!item.G->bRaycastTarget || !item.G->Enabled()) return false;
  // Walks from the innermost group outwards; one that ignores its parents ends the walk, so outer
  // groups cannot block the hit.
  for (int g = item.Group; g >= 0; g = Groups_[g].Parent) {
    const CanvasGroup& group = *Groups_[g].G;
    if (!group.Enabled()) continue;
    if (!group.bBlocksRaycasts) return false;
    if (group.bIgnoreParentGroups) break;
  }
  // Each mask is tested once per raycast, however many items it clips.
  for (int m = item.Mask; m >= 0; m = Masks_[m].Parent) {
    int8_t& known = MaskHits_[m];
    // -1 means not tested yet, 0 outside, 1 inside. The point is taken into the mask's local
    // space, so a rotated mask is tested by its true shape.
    if (known < 0) known = Masks_[m].Rt->Rect().Contains(Masks_[m].Rt->CanvasToLocal(p)) ? 1 : 0;
    if (!known) return false;
  }
  return item.Rt->Rect().Contains(item.Rt->CanvasToLocal(p));
}

Graphic* Canvas::Raycast(Vec2 screen) {
  Refresh();
  Vec2 p;
  if (!ScreenToCanvas(screen, p)) return nullptr;
  // The answers hold for one point only, so they are reset for each raycast.
  MaskHits_.assign(Masks_.size(), -1);
  for (auto it = Items_.rbegin(); it != Items_.rend(); ++it)
    if (Hits(*it, p)) return it->G;
  return nullptr;
}

// Appends to `hits` without clearing it, so a caller can gather several canvases in one list.
void Canvas::RaycastAll(Vec2 screen, std::vector<Graphic*>& hits) {
  Refresh();
  Vec2 p;
  if (!ScreenToCanvas(screen, p)) return;
  MaskHits_.assign(Masks_.size(), -1);
  for (auto it = Items_.rbegin(); it != Items_.rend(); ++it)
    if (Hits(*it, p)) hits.push_back(it->G);
}

}  // namespace engine
