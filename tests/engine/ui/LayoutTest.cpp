// Layout groups, layout elements, fitters and freezing.
#include "UiTestDriver.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace engine::uitest {
namespace {

// Checks how layout groups, layout elements and size fitters place and size children. SetUp makes
// a fresh canvas as Root for each test, Child adds nodes whose LayoutElement states the wanted
// sizes, and Frame runs the layout. ExpectRect then compares a child with a rectangle measured
// from its parent's upper-left corner, which FromTopLeft computes, so the expected numbers read in
// the order in which groups fill. Tests that change a group's fields after a layout call
// MarkLayoutDirty before the next Frame.
class LayoutTests : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Root = MakeCanvas("Canvas");
  }
  // A child that asks for `pref` (and half of it as its minimum) along both axes.
  RectTransform* Child(RectTransform* parent, const std::string& name, float pref, float flex = -1.0f) {
    // The node starts at 10 by 10, a size no test expects, so a group that leaves it alone is
    // noticed.
    RectTransform* rt = Node(name, parent, {}, {10, 10});
    auto* e = rt->GetGameObject().AddComponent<LayoutElement>();
    e->PreferredWidth = e->PreferredHeight = pref;
    e->MinWidth = e->MinHeight = pref / 2;
    // In the weighted row below, a child left at the default of -1 takes no share of the spare
    // width.
    e->FlexibleWidth = flex;
    return rt;
  }
  // The child's rectangle as (left, top) from its parent's upper-left corner, and its size.
  static RectF FromTopLeft(const RectTransform& rt) {
    const RectTransform* p = rt.ParentRect();
    // Going through canvas coordinates makes the result independent of the pivots and anchors of
    // both rectangles.
    const Vec2 min = p->CanvasToLocal(rt.LocalToCanvas(rt.Rect().Min()));
    const RectF pr = p->Rect();
    // The vertical axis is turned over: with a parent spanning 0..400 and a child 50 tall whose
    // bottom is at 340, the top distance is 400 - 390 = 10. The size is taken unscaled, so the
    // child should not be scaled or rotated.
    return {min.x - pr.x, pr.y + pr.h - (min.y + rt.Size().y), rt.Size().x, rt.Size().y};
  }
  void ExpectRect(const RectTransform& rt, RectF want) {
    const RectF got = FromTopLeft(rt);
    EXPECT_NEAR(got.x, want.x, 1e-3f) << rt.Name();
    EXPECT_NEAR(got.y, want.y, 1e-3f) << rt.Name();
    EXPECT_NEAR(got.w, want.w, 1e-3f) << rt.Name();
    EXPECT_NEAR(got.h, want.h, 1e-3f) << rt.Name();
  }
  RectTransform* Root = nullptr;
};

TEST_F(LayoutTests, VerticalGroupStacksAndReflowsAroundAHiddenChild) {
  RectTransform* panel = Node("Panel", Root, {100, 100}, {300, 400});
  auto* g = panel->GetGameObject().AddComponent<VerticalLayoutGroup>();
  g->Padding = {10, 10, 10, 10};
  g->Spacing = 5;
  g->bChildForceExpandWidth = true;
  RectTransform* a = Child(panel, "A", 50);
  RectTransform* b = Child(panel, "B", 60);
  RectTransform* c = Child(panel, "C", 70);
  Frame();
  // The width is 300 less the padding of 10 on each side. The tops add up heights and spacing: 10,
  // then 10 + 50 + 5 = 65, then 65 + 60 + 5 = 130.
  ExpectRect(*a, {10, 10, 280, 50});
  ExpectRect(*b, {10, 65, 280, 60});
  ExpectRect(*c, {10, 130, 280, 70});
  b->GetGameObject().SetActive(false);
  Frame();
  // C moves up to B's old place, so a hidden child gives up its spacing as well as its height.
  ExpectRect(*c, {10, 65, 280, 70});
  b->GetGameObject().SetActive(true);
  Frame();
  ExpectRect(*c, {10, 130, 280, 70});
  // Axis 1 is the vertical one, where padding, heights and spacing add up to 210.
  EXPECT_EQ(LayoutPass::Sizes(*panel, 1, 300).Preferred, 10 + 50 + 5 + 60 + 5 + 70 + 10);
}

TEST_F(LayoutTests, HorizontalGroupSharesSpaceByWeightsAndShrinksTowardsMinimums) {
  struct Case {
    float Width;
    float Want[3];
  };
  // Two gaps of 10 come off the width first. At 500 this leaves 480, and the 180 above the
  // preferred 300 go 45 to B and 135 to C. At 200 it leaves 180, which is 30 of the 150 between
  // minimum and preferred, so each child gets 50 + 0.2 * 50 = 60. At 100 the minimums win and the
  // children run past the row's end.
  const Case cases[] = {
      {500, {100, 145, 235}},  // 180 left over, shared 1:3
      {320, {100, 100, 100}},  // exactly the preferred sizes
      {200, {60, 60, 60}},     // 180 for 300 preferred, 150 minimum: a fifth of the way up
      {100, {50, 50, 50}},     // never below the minimums
  };
  RectTransform* row = Node("Row", Root, {0, 0}, {500, 100});
  auto* g = row->GetGameObject().AddComponent<HorizontalLayoutGroup>();
  g->Spacing = 10;
  RectTransform* kids[3] = {Child(row, "A", 100), Child(row, "B", 100, 1), Child(row, "C", 100, 3)};
  for (const Case& c : cases) {
    row->SetSizeDelta({c.Width, 100});
    Frame();
    float x = 0;
    for (int i = 0; i < 3; ++i) {
      ExpectRect(*kids[i], {x, 0, c.Want[i], 100});
      // The expected left edge is built from the expected widths, so positions are checked along
      // with sizes.
      x += c.Want[i] + 10;
    }
  }
}

TEST_F(LayoutTests, AlignmentPlacesChildrenThatKeepTheirSize) {
  RectTransform* row = Node("Row", Root, {0, 0}, {300, 100});
  auto* g = row->GetGameObject().AddComponent<HorizontalLayoutGroup>();
  g->bChildControlWidth = g->bChildControlHeight = false;
  g->Spacing = 10;
  g->ChildAlignment = TextAnchor::MiddleCenter;
  RectTransform* a = Node("A", row, {}, {50, 40});
  RectTransform* b = Node("B", row, {}, {50, 20});
  Frame();
  // The children and their gap take 110 of the 300, which leaves 95 on each side. Each child is
  // centred vertically by its own height: (100 - 40) / 2 = 30, and 40 for the lower one.
  ExpectRect(*a, {95, 30, 50, 40});
  ExpectRect(*b, {155, 40, 50, 20});
  g->ChildAlignment = TextAnchor::LowerRight;
  g->MarkLayoutDirty();
  Frame();
  ExpectRect(*b, {250, 80, 50, 20});
}

TEST_F(LayoutTests, GridFillsRowsAndAFitterSizesItsContent) {
  RectTransform* grid = Node("Grid", Root, {0, 0}, {330, 10});
  // With the pivot on the upper edge, the grid grows downwards when the fitter changes its height.
  grid->SetPivot({0, 1});
  auto* g = grid->GetGameObject().AddComponent<GridLayoutGroup>();
  g->CellSize = {100, 100};
  g->Spacing = {10, 10};
  grid->GetGameObject().AddComponent<ContentSizeFitter>()->VerticalFit = ContentSizeFitter::EFitMode::PreferredSize;
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 7; ++i) cells.push_back(Node("Cell" + std::to_string(i), grid, {}, {1, 1}));
  Frame();
  // Three columns need 3 * 100 + 2 * 10 = 320 of the 330 available, and a fourth would need 430.
  // Seven cells then fill three rows, which are again 320 tall.
  EXPECT_NEAR(grid->Size().y, 320, 1e-3f) << "3 columns, 3 rows";
  ExpectRect(*cells[4], {110, 110, 100, 100});
  ExpectRect(*cells[6], {0, 220, 100, 100});
  g->Constraint = GridLayoutGroup::EConstraint::FixedColumnCount;
  g->ConstraintCount = 2;
  g->MarkLayoutDirty();
  Frame();
  EXPECT_NEAR(grid->Size().y, 430, 1e-3f) << "2 columns, 4 rows";
  // With two columns, cell 5 is in the third row and second column: left 110, top 2 * 110 = 220.
  ExpectRect(*cells[5], {110, 220, 100, 100});
}

TEST_F(LayoutTests, FittedTextGrowsWithItsLines) {
  RectTransform* box = Node("Label", Root, {0, 0}, {200, 10});
  Text* t = box->GetGameObject().AddComponent<Text>();
  t->SetFontSize(20);
  t->SetText("one two three four five six seven eight nine ten");
  auto* fit = box->GetGameObject().AddComponent<ContentSizeFitter>();
  fit->HorizontalFit = ContentSizeFitter::EFitMode::PreferredSize;
  Frame();
  EXPECT_NEAR(box->Size().x, std::ceil(Text::Measure(t->Value(), 20)), 1e-3f);
  fit->HorizontalFit = ContentSizeFitter::EFitMode::Unconstrained;
  fit->VerticalFit = ContentSizeFitter::EFitMode::PreferredSize;
  // The first fit changed the width, so it is set back to 200. The horizontal fit has to be off by
  // now, or the next layout would replace this width again.
  box->SetSizeDelta({200, 10});
  t->SetWrap(true);
  Frame();
  // The lines are counted for the same width of 200 that the box has.
  const size_t lines = t->Lines(200).size();
  EXPECT_GT(lines, 1u);
  EXPECT_NEAR(box->Size().y, lines * t->LineHeight(), 1e-3f);
}

TEST_F(LayoutTests, AFrozenGroupKeepsItsFirstPlacement) {
  RectTransform* list = Node("List", Root, {0, 0}, {100, 400});
  auto* g = list->GetGameObject().AddComponent<VerticalLayoutGroup>();
  g->bFreezeAfterLayout = true;
  RectTransform* a = Child(list, "A", 50);
  RectTransform* b = Child(list, "B", 50);
  Frame();
  ExpectRect(*b, {0, 50, 50, 50});
  EXPECT_TRUE(g->Frozen());
  a->GetComponent<LayoutElement>()->PreferredHeight = 80;
  a->MarkLayoutDirty();
  Frame();
  // A now asks for 80 and the tree was marked, but the frozen group must leave B at 50.
  ExpectRect(*b, {0, 50, 50, 50});
  // No further mark follows, and the next frame must still place B below the taller A.
  g->Unfreeze();
  Frame();
  ExpectRect(*b, {0, 80, 50, 50});
}

}  // namespace
}  // namespace engine::uitest
