/*
 * Sizes and places a tree of rectangles in one walk from the root down. For each rectangle, Visit
 * places and fits the children, lets an enabled group rearrange them, places them again and then
 * goes into each. Groups ask for sizes through LayoutPass::Sizes, which may call a nested group's
 * Sizes in turn and keeps the answer on the rectangle for the rest of the pass. Widths are settled
 * before heights, since wrapped text is as tall as its width makes it. Groups write anchors and
 * sizes through Put; only Place turns those into rectangles.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

namespace {
// Stamp of the current pass: raising it makes every stored size stale at once, with no walk to
// clear them.
unsigned gPass = 0;

template <class T>
T* EnabledOn(const RectTransform& rt) {
  T* c = rt.GetComponent<T>();
  return c && c->Enabled() ? c : nullptr;
}
}  // namespace

bool LayoutPass::TakesPart(const RectTransform& rt) {
  if (!rt.GetGameObject().ActiveInHierarchy() || !rt.Enabled()) return false;
  const LayoutElement* e = EnabledOn<LayoutElement>(rt);
  return !(e && e->bIgnoreLayout);
}

LayoutSizes LayoutPass::Sizes(const RectTransform& rt, int axis, float cross) {
  // A height holds only for the width it was measured at, so a new width measures again and
  // replaces the stored answer. A width is kept whatever cross is given.
  if (rt.LayoutStamp_[axis] == gPass && (axis == 0 || rt.LayoutCross_[axis] == cross))
    return {rt.LayoutSizes_[axis][0], rt.LayoutSizes_[axis][1], rt.LayoutSizes_[axis][2]};
  LayoutSizes s;
  // A group on the object hides the wish of a graphic beside it, such as a panel's background
  // image.
  if (const LayoutGroup* g = EnabledOn<LayoutGroup>(rt)) {
    s = g->Sizes(axis, cross);
  } else if (const Graphic* gr = EnabledOn<Graphic>(rt)) {
    const float p = gr->PreferredSize(axis, cross);
    if (p >= 0.0f) s.Preferred = p;
  }
  // Applied last so that a LayoutElement overrides what was measured, field by field; a negative
  // field leaves the measured value.
  if (const LayoutElement* e = EnabledOn<LayoutElement>(rt)) {
    const float mn = axis == 0 ? e->MinWidth : e->MinHeight;
    const float pf = axis == 0 ? e->PreferredWidth : e->PreferredHeight;
    const float fx = axis == 0 ? e->FlexibleWidth : e->FlexibleHeight;
    if (mn >= 0.0f) s.Min = mn;
    if (pf >= 0.0f) s.Preferred = pf;
    if (fx >= 0.0f) s.Flexible = fx;
  }
  // Keeps Preferred at or above Min, which the sharing in Arrange relies on: a minimum of 100 over
  // a measured 60 gives 100 for both.
  s.Preferred = std::max(s.Preferred, s.Min);
  rt.LayoutStamp_[axis] = gPass;
  rt.LayoutCross_[axis] = cross;
  rt.LayoutSizes_[axis][0] = s.Min, rt.LayoutSizes_[axis][1] = s.Preferred, rt.LayoutSizes_[axis][2] = s.Flexible;
  return s;
}

void LayoutPass::Run(RectTransform& root) {
  ++gPass;
  if (gPass == 0) ++gPass;  // 0 marks "never measured"
  Visit(root);
}

void LayoutPass::Fit(RectTransform& rt, const RectTransform& parent) {
  const ContentSizeFitter* f = EnabledOn<ContentSizeFitter>(rt);
  if (!f) return;
  // Width goes first, and Place at the end of each turn updates Local_, so the height is measured
  // at the fitted width.
  for (int axis = 0; axis < 2; ++axis) {
    const auto mode = axis == 0 ? f->HorizontalFit : f->VerticalFit;
    if (mode == ContentSizeFitter::EFitMode::Unconstrained) continue;
    const LayoutSizes s = Sizes(rt, axis, axis == 1 ? rt.Local_.w : rt.Local_.h);
    const float want = mode == ContentSizeFitter::EFitMode::MinSize ? s.Min : s.Preferred;
    const float parentSize = axis == 0 ? parent.Local_.w : parent.Local_.h;
    // The anchors already give the rectangle this share of the parent, so SizeDelta holds only the
    // rest: to be 120 wide with anchors 0 to 0.5 in a parent of 200, it is 20.
    const float span = axis == 0 ? rt.AnchorMax_.x - rt.AnchorMin_.x : rt.AnchorMax_.y - rt.AnchorMin_.y;
    (axis == 0 ? rt.SizeDelta_.x : rt.SizeDelta_.y) = want - span * parentSize;
    rt.Place(parent.Local_, parent.ToCanvas_);
  }
}

void LayoutPass::Visit(RectTransform& rt) {
  const auto& children = rt.GetTransform().Children();
  // Children are fitted before the group runs because a group that does not control their size
  // reads it from their rectangles.
  for (Transform* t : children)
    if (RectTransform* c = t->GetGameObject().GetComponent<RectTransform>()) {
      c->Place(rt.Local_, rt.ToCanvas_);
      if (c->GetGameObject().ActiveInHierarchy()) Fit(*c, rt);
    }
  // A frozen group skips only Arrange: its children keep the anchors and offsets last written, and
  // are still placed and visited.
  if (LayoutGroup* g = EnabledOn<LayoutGroup>(rt); g && !g->bFrozen_) {
    g->Arrange();
    for (Transform* t : children)
      if (RectTransform* c = t->GetGameObject().GetComponent<RectTransform>()) c->Place(rt.Local_, rt.ToCanvas_);
    if (g->bFreezeAfterLayout) g->bFrozen_ = true;
  }
  // Goes deeper only once the children's rectangles are final, since the next level is placed from
  // them.
  for (Transform* t : children)
    if (RectTransform* c = t->GetGameObject().GetComponent<RectTransform>()) Visit(*c);
}

void LayoutGroup::Unfreeze() {
  bFrozen_ = false;
  // Clearing the flag moves nothing by itself; the group is arranged again in the next pass.
  MarkLayoutDirty();
}

void LayoutGroup::Children(std::vector<RectTransform*>& out) const {
  out.clear();
  for (Transform* t : GetTransform().Children())
    if (RectTransform* c = t->GetGameObject().GetComponent<RectTransform>(); c && LayoutPass::TakesPart(*c))
      out.push_back(c);
}

// Takes x and y from the parent's top left corner with y down, and stores the pivot's position
// with y up. With a centred pivot, x 10, y 20, w 100 and h 40 give (60, -40). The rectangle itself
// is stale until Place runs.
void LayoutGroup::Put(RectTransform& child, float x, float y, float w, float h) const {
  child.AnchorMin_ = child.AnchorMax_ = Vec2{0.0f, 1.0f};
  child.SizeDelta_ = {w, h};
  child.AnchoredPosition_ = {x + child.Pivot_.x * w, -(y + (1.0f - child.Pivot_.y) * h)};
}

// ---- horizontal and vertical ------------------------------------------------

LayoutSizes LinearLayoutGroup::ChildSizes(const RectTransform& child, int axis, float cross) const {
  // An uncontrolled child reports its present size as both minimum and preferred, so the group
  // neither shrinks nor stretches it.
  if (!Controls(axis)) {
    const float size = axis == 0 ? child.Rect().w : child.Rect().h;
    return {size, size, 0.0f};
  }
  LayoutSizes s = LayoutPass::Sizes(child, axis, cross);
  // Forced expansion counts as a flexible weight of at least 1; a larger weight of the child's own
  // stands.
  if (Expands(axis)) s.Flexible = std::max(s.Flexible, 1.0f);
  return s;
}

float LinearLayoutGroup::CrossSize(const RectTransform& child, float inner, float childCross) const {
  const int axis = 1 - Axis_;
  const LayoutSizes s = ChildSizes(child, axis, childCross);
  if (!Controls(axis)) return s.Preferred;
  // A flexible child fills the inner size and others stop at their preferred size. Min wins over
  // both: a minimum of 120 in an inner 100 stays 120 and sticks out.
  return std::max(s.Min, std::min(inner, s.Flexible > 0.0f ? inner : s.Preferred));
}

LayoutSizes LinearLayoutGroup::Sizes(int axis, float cross) const {
  std::vector<RectTransform*> local;
  Children(local);
  LayoutSizes out;
  const float pad = Padding.Along(axis);
  // Heights may depend on widths (wrapped text): a child's width is what
  // this group would give it.
  const float innerCross = std::max(0.0f, cross - Padding.Along(1 - axis));
  for (size_t i = 0; i < local.size(); ++i) {
    float childCross = 0.0f;
    if (axis == 1) {
      // Only heights need a width to measure at. A row uses each child's preferred width, as the
      // shares Arrange hands out are not known here; a column uses the width CrossSize gives.
      childCross = Axis_ == 0 ? ChildSizes(*local[i], 0, 0.0f).Preferred : CrossSize(*local[i], innerCross, 0.0f);
    }
    const LayoutSizes s = ChildSizes(*local[i], axis, childCross);
    // Sizes add up along the line and the largest counts across it. Preferred sizes 50 and 70 with
    // spacing 10 and padding 5 on each side ask for 140 along and 80 across.
    if (axis == Axis_) {
      out.Min += s.Min, out.Preferred += s.Preferred, out.Flexible += s.Flexible;
      if (i > 0) out.Min += Spacing, out.Preferred += Spacing;
    } else {
      out.Min = std::max(out.Min, s.Min), out.Preferred = std::max(out.Preferred, s.Preferred);
      out.Flexible = std::max(out.Flexible, s.Flexible);
    }
  }
  out.Min += pad, out.Preferred += pad;
  return out;
}

void LinearLayoutGroup::Arrange() {
  const RectTransform* self = Rt();
  if (!self) return;
  std::vector<RectTransform*> kids;
  Children(kids);
  if (kids.empty()) return;
  const int main = Axis_, other = 1 - Axis_;
  const RectF r = self->Rect();
  const float innerMain = std::max(0.0f, (main == 0 ? r.w : r.h) - Padding.Along(main));
  const float innerCross = std::max(0.0f, (other == 0 ? r.w : r.h) - Padding.Along(other));
  const size_t n = kids.size();

  // Across the line first: widths decide wrapped heights.
  std::vector<float> cross(n), size(n);
  std::vector<LayoutSizes> s(n);
  if (main == 1)
    for (size_t i = 0; i < n; ++i) cross[i] = CrossSize(*kids[i], innerCross, 0.0f);
  float sumMin = 0, sumPref = 0, sumFlex = 0;
  for (size_t i = 0; i < n; ++i) {
    s[i] = ChildSizes(*kids[i], main, main == 1 ? cross[i] : 0.0f);
    sumMin += s[i].Min, sumPref += s[i].Preferred, sumFlex += s[i].Flexible;
  }
  // The early return on no children keeps n - 1 from wrapping round.
  const float spacing = Spacing * static_cast<float>(n - 1);
  const float avail = innerMain - spacing;
  float used = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    if (!Controls(main)) {
      size[i] = s[i].Preferred;
    } else if (avail < sumPref) {
      // Too little room: all children give way by the same fraction of their range. With 150
      // available, minimums summing to 100 and preferred sizes to 200, t is 0.5. Below the
      // minimums t is 0 and the line overflows. Equal sums skip the division by zero.
      const float t = sumPref > sumMin ? Clamp01((avail - sumMin) / (sumPref - sumMin)) : 0.0f;
      size[i] = Lerp(s[i].Min, s[i].Preferred, t);
    } else {
      // Spare room is split by flexible weight: 100 left over with weights 1 and 3 adds 25 and 75.
      size[i] = s[i].Preferred + (sumFlex > 0.0f ? (avail - sumPref) * s[i].Flexible / sumFlex : 0.0f);
    }
    used += size[i];
  }
  if (main == 0) {
    // A row's heights are measured at the widths just given.
    for (size_t i = 0; i < n; ++i) cross[i] = CrossSize(*kids[i], innerCross, size[i]);
  }
  // Children that keep their size but force-expand share the slack as slots.
  float slotExtra = 0.0f, lead = 0.0f;
  // Not below zero, so an overflowing line starts at its padding whatever the alignment.
  const float slack = std::max(0.0f, avail - used);
  const float alongFrac = main == 0 ? AnchorFractionX(ChildAlignment) : AnchorFractionY(ChildAlignment);
  const float crossFrac = main == 0 ? AnchorFractionY(ChildAlignment) : AnchorFractionX(ChildAlignment);
  // Slack goes to equal slots (80 over 4 children is 20 each) or, in one piece, before the first
  // child to align the line. Otherwise the flexible children have already taken it.
  if (!Controls(main) && Expands(main))
    slotExtra = slack / static_cast<float>(n);
  else if (sumFlex <= 0.0f || !Controls(main))
    lead = slack * alongFrac;
  float pos = (main == 0 ? Padding.Left : Padding.Top) + lead;
  for (size_t i = 0; i < n; ++i) {
    // Inside its slot a child is aligned like the line: at 0.5 and 20 extra it starts 10 in.
    const float along = pos + slotExtra * alongFrac;
    const float across = (main == 0 ? Padding.Top : Padding.Left) + (innerCross - cross[i]) * crossFrac;
    if (main == 0)
      Put(*kids[i], along, across, size[i], cross[i]);
    else
      Put(*kids[i], across, along, cross[i], size[i]);
    pos += size[i] + slotExtra + Spacing;
  }
}

// ---- grid -------------------------------------------------------------------

int GridLayoutGroup::Columns(int count, float width) const {
  // Also keeps the result at 1 or more, as callers divide by it.
  if (count <= 0) return 1;
  switch (Constraint) {
    case EConstraint::FixedColumnCount: return std::max(1, ConstraintCount);
    case EConstraint::FixedRowCount: {
      const int rows = std::max(1, ConstraintCount);
      // Rounds up: 7 children in 3 rows need 3 columns.
      return std::max(1, (count + rows - 1) / rows);
    }
    default: {
      const float inner = width - Padding.Along(0);
      // Counting one extra gap makes every column cost a cell plus a gap: 320 wide with cells of
      // 100 and gaps of 10 gives 330 / 110 = 3. The 1e-3 keeps rounding error from losing a column
      // that just fits.
      const int fit = static_cast<int>(std::floor((inner + Spacing.x + 1e-3f) / (CellSize.x + Spacing.x)));
      return std::clamp(fit, 1, count);
    }
  }
}

LayoutSizes GridLayoutGroup::Sizes(int axis, float cross) const {
  std::vector<RectTransform*> kids;
  Children(kids);
  const int n = static_cast<int>(kids.size());
  auto span = [&](int cells, float cell, float gap) { return cells > 0 ? cells * cell + (cells - 1) * gap : 0.0f; };
  LayoutSizes out;
  if (axis == 0) {
    int minCols = 1, prefCols = 1;
    if (Constraint == EConstraint::Flexible) {
      // A flexible grid prefers to be about as many cells wide as high: 7 children ask for 3
      // columns. Its minimum stays at one.
      prefCols = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(n)))));
    } else {
      // The width of 0 is not read, since a fixed constraint counts columns without it.
      minCols = prefCols = Columns(n, 0.0f);
    }
    // Columns beyond the child count ask for no room: 5 fixed columns with 2 children ask for 2.
    // An empty grid still asks for one cell of width, but no rows.
    out.Min = span(std::min(minCols, std::max(n, 1)), CellSize.x, Spacing.x) + Padding.Along(0);
    out.Preferred = span(std::min(prefCols, std::max(n, 1)), CellSize.x, Spacing.x) + Padding.Along(0);
  } else {
    // The rows depend on the columns that fit, so cross must be the width the grid will really
    // have.
    const int cols = Columns(n, cross);
    const int rows = (n + cols - 1) / cols;
    out.Min = out.Preferred = span(rows, CellSize.y, Spacing.y) + Padding.Along(1);
  }
  return out;
}

void GridLayoutGroup::Arrange() {
  const RectTransform* self = Rt();
  if (!self) return;
  std::vector<RectTransform*> kids;
  Children(kids);
  const int n = static_cast<int>(kids.size());
  if (n == 0) return;
  const RectF r = self->Rect();
  const int cols = Columns(n, r.w);
  const int rows = (n + cols - 1) / cols;
  // Only columns in use count towards the block, so a short single row is aligned by its own
  // width.
  const int usedCols = std::min(cols, n);
  const float blockW = usedCols * CellSize.x + (usedCols - 1) * Spacing.x;
  const float blockH = rows * CellSize.y + (rows - 1) * Spacing.y;
  const float x0 = Padding.Left + (r.w - Padding.Along(0) - blockW) * AnchorFractionX(ChildAlignment);
  const float y0 = Padding.Top + (r.h - Padding.Along(1) - blockH) * AnchorFractionY(ChildAlignment);
  for (int i = 0; i < n; ++i) {
    const int col = i % cols, row = i / cols;
    // Fills row by row and gives each child the cell size; what the child itself asks for is not
    // measured.
    Put(*kids[i], x0 + col * (CellSize.x + Spacing.x), y0 + row * (CellSize.y + Spacing.y), CellSize.x, CellSize.y);
  }
}

}  // namespace engine
