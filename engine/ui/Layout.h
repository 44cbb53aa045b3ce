#pragma once
// Layout: elements that say what size they want, groups that place their
// children, fitters that size an element to its content.
//
// Rules:
// - Every element has three sizes per axis: minimum, preferred and
//   flexible (a weight for space left over). A LayoutElement sets them
//   (values below 0 leave the computed ones); otherwise a layout group
//   computes them from its children, a text from its glyphs, and anything
//   else asks nothing (0).
// - Horizontal and vertical groups line children up from their padding,
//   `Spacing` apart. Along the line, a group that controls the child's size
//   gives each its preferred size, shrinks towards the minimums when space is
//   short and shares what is left by the flexible weights (force-expand
//   counts every child as at least 1); without control, children keep their
//   size and ChildAlignment places the line. Across the line, a controlled
//   child is stretched up to the available size when flexible, else gets its
//   preferred size within it.
// - Grids place cells of CellSize row by row from the upper left, in as many
//   columns as fit (or a fixed count of columns or rows).
// - Inactive children and LayoutElements with bIgnoreLayout take no space:
//   hiding a child re-lays its group at the next refresh.
// - A group with bFreezeAfterLayout places its children once and then
//   leaves them (static lists that never change); Unfreeze() places them
//   again.
// - A ContentSizeFitter sets its element's size along an axis to the
//   element's minimum or preferred size.
// - Fields changed from code after the element is on a canvas need
//   MarkLayoutDirty(); setters on RectTransform do this themselves.
#include <optional>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class LayoutElement : public UiBehaviour {
 public:
  float MinWidth = -1.0f, MinHeight = -1.0f;
  float PreferredWidth = -1.0f, PreferredHeight = -1.0f;
  float FlexibleWidth = -1.0f, FlexibleHeight = -1.0f;
  bool bIgnoreLayout = false;

  template <class A>
  void Reflect(A& a) {
    a.Field("MinWidth", MinWidth);
    a.Field("MinHeight", MinHeight);
    a.Field("PreferredWidth", PreferredWidth);
    a.Field("PreferredHeight", PreferredHeight);
    a.Field("FlexibleWidth", FlexibleWidth);
    a.Field("FlexibleHeight", FlexibleHeight);
    a.Field("IgnoreLayout", bIgnoreLayout);
  }
};

struct Padding {
  float Left = 0.0f, Right = 0.0f, Top = 0.0f, Bottom = 0.0f;
  template <class A>
  void Reflect(A& a) {
    a.Field("Left", Left);
    a.Field("Right", Right);
    a.Field("Top", Top);
    a.Field("Bottom", Bottom);
  }
  float Along(int axis) const { return axis == 0 ? Left + Right : Top + Bottom; }
};

// Minimum, preferred and flexible size along one axis.
struct LayoutSizes {
  float Min = 0.0f, Preferred = 0.0f, Flexible = 0.0f;
};

class LayoutGroup : public UiBehaviour {
 public:
  engine::Padding Padding;
  TextAnchor ChildAlignment = TextAnchor::UpperLeft;
  bool bFreezeAfterLayout = false;

  template <class A>
  void Reflect(A& a) {
    a.Field("Padding", Padding);
    a.Field("ChildAlignment", ChildAlignment);
    a.Field("FreezeAfterLayout", bFreezeAfterLayout);
  }

  bool Frozen() const { return bFrozen_; }
  void Unfreeze();

  // This group's sizes from its children's (`cross`: its size across `axis`).
  virtual LayoutSizes Sizes(int axis, float cross) const = 0;
  // Places the children inside this group's rectangle.
  virtual void Arrange() = 0;

 protected:
  friend class LayoutPass;
  // The children that take part, in sibling order.
  void Children(std::vector<RectTransform*>& out) const;
  // Puts a child's rectangle at (x, y) from this group's upper-left corner
  // (y downwards), `w` x `h`.
  void Put(RectTransform& child, float x, float y, float w, float h) const;
  bool bFrozen_ = false;
};

// Lines children up along x (Horizontal) or y (Vertical).
class LinearLayoutGroup : public LayoutGroup {
 public:
  float Spacing = 0.0f;
  bool bChildControlWidth = true, bChildControlHeight = true;
  bool bChildForceExpandWidth = false, bChildForceExpandHeight = false;

  template <class A>
  void Reflect(A& a) {
    LayoutGroup::Reflect(a);
    a.Field("Spacing", Spacing);
    a.Field("ChildControlWidth", bChildControlWidth);
    a.Field("ChildControlHeight", bChildControlHeight);
    a.Field("ChildForceExpandWidth", bChildForceExpandWidth);
    a.Field("ChildForceExpandHeight", bChildForceExpandHeight);
  }

  LayoutSizes Sizes(int axis, float cross) const override;
  void Arrange() override;

 protected:
  explicit LinearLayoutGroup(int axis) : Axis_(axis) {}

 private:
  bool Controls(int axis) const { return axis == 0 ? bChildControlWidth : bChildControlHeight; }
  bool Expands(int axis) const { return axis == 0 ? bChildForceExpandWidth : bChildForceExpandHeight; }
  // A child's sizes along `axis` as this group sees them.
  LayoutSizes ChildSizes(const RectTransform& child, int axis, float cross) const;
  // The size a child gets across the line, in `inner` of space.
  float CrossSize(const RectTransform& child, float inner, float childCross) const;
  int Axis_;
};

class HorizontalLayoutGroup : public LinearLayoutGroup {
 public:
  HorizontalLayoutGroup() : LinearLayoutGroup(0) {}
};

class VerticalLayoutGroup : public LinearLayoutGroup {
 public:
  VerticalLayoutGroup() : LinearLayoutGroup(1) {}
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class EConstraint { Flexible, FixedColumnCount, FixedRowCount };
  Vec2 CellSize{100.0f, 100.0f};
  Vec2 Spacing{};
  EConstraint Constraint = EConstraint::Flexible;
  int ConstraintCount = 2;

  template <class A>
  void Reflect(A& a) {
    LayoutGroup::Reflect(a);
    a.Field("CellSize", CellSize);
    a.Field("Spacing", Spacing);
    a.Field("Constraint", Constraint);
    a.Field("ConstraintCount", ConstraintCount);
  }

  LayoutSizes Sizes(int axis, float cross) const override;
  void Arrange() override;
  // Columns for `count` children in `width` of this group.
  int Columns(int count, float width) const;
};

class ContentSizeFitter : public UiBehaviour {
 public:
  enum class EFitMode { Unconstrained, MinSize, PreferredSize };
  EFitMode HorizontalFit = EFitMode::Unconstrained;
  EFitMode VerticalFit = EFitMode::Unconstrained;

  template <class A>
  void Reflect(A& a) {
    a.Field("HorizontalFit", HorizontalFit);
    a.Field("VerticalFit", VerticalFit);
  }
};

// The layout walk a canvas runs when it is marked.
class LayoutPass {
 public:
  // Lays out and places everything under `root` (already placed).
  static void Run(RectTransform& root);
  // The sizes of one element along `axis` given its size across.
  static LayoutSizes Sizes(const RectTransform& rt, int axis, float cross);
  static bool TakesPart(const RectTransform& rt);

 private:
  static void Visit(RectTransform& rt);
  static void Fit(RectTransform& rt, const RectTransform& parent);
};

template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<GridLayoutGroup::EConstraint> {
  static std::optional<GridLayoutGroup::EConstraint> Parse(std::string_view name);
  static std::string_view Name(GridLayoutGroup::EConstraint value);
};
template <>
struct EnumFieldNames<ContentSizeFitter::EFitMode> {
  static std::optional<ContentSizeFitter::EFitMode> Parse(std::string_view name);
  static std::string_view Name(ContentSizeFitter::EFitMode value);
};

}  // namespace engine
