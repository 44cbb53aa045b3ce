// A scroll view inside a scroll view: which of the two a drag moves.
#include "WidgetTest.h"
#include "engine/ui/Mask.h"
#include "game/ui/widgets/ScrollRectEx.h"

namespace game::test {
namespace {

using engine::Vec2;

class NestedScrollTest : public WidgetTest {
 protected:
  // A vertical page (600 x 400 showing 600 x 1200) holding a strip
  // (600 x 150 showing 1800 x 150) that scrolls along the given axes.
  void Build(bool bStripH, bool bStripV) {
    engine::Image* page = Box("Page", Root, {340, 160}, {600, 400}, {0.2f, 0.2f, 0.3f, 1});
    page->GetGameObject().AddComponent<engine::Mask>();
    PageContent = Node("Content", page->Rt(), {0, -800}, {600, 1200});
    Outer = page->GetGameObject().AddComponent<engine::ScrollRect>();
    Outer->Content = PageContent;
    Outer->bHorizontal = false;
    Outer->MovementType = engine::ScrollRect::EMovementType::Clamped;
    Outer->bInertia = false;

    engine::Image* strip = Box("Strip", PageContent, {0, 600}, {600, 150}, {0.4f, 0.3f, 0.2f, 1});
    strip->GetGameObject().AddComponent<engine::Mask>();
    StripContent = Node("Content", strip->Rt(), {0, -225}, {1800, 600});  // room both ways
    Box("Card", StripContent, {0, 0}, {1800, 600}, {0.8f, 0.6f, 0.2f, 1});
    Inner = strip->GetGameObject().AddComponent<ScrollRectEx>();
    Inner->Content = StripContent;
    Inner->bHorizontal = bStripH;
    Inner->bVertical = bStripV;
    Inner->MovementType = engine::ScrollRect::EMovementType::Clamped;
    Inner->bInertia = false;
    Frame();
  }

  engine::ScrollRect* Outer = nullptr;
  ScrollRectEx* Inner = nullptr;
  engine::RectTransform* PageContent = nullptr;
  engine::RectTransform* StripContent = nullptr;
};

TEST_F(NestedScrollTest, DragGoesToTheViewThatScrollsItsDirection) {
  struct Case {
    bool bStripH, bStripV;
    Vec2 Delta;
    bool bPageMoves, bStripMoves;
  } cases[] = {
      {true, false, {0, 120}, true, false},     // vertical drag on a horizontal strip: the page
      {true, false, {0, -120}, true, false},
      {true, false, {-120, 0}, false, true},    // horizontal: the strip
      {true, false, {-120, 80}, false, true},   // mostly horizontal
      {true, false, {-60, 100}, true, false},   // mostly vertical
      {true, true, {0, 120}, false, true},      // a strip that scrolls both ways keeps it
      {false, true, {0, 120}, false, true},     // a vertical strip keeps vertical drags
      {false, true, {-120, 0}, false, false},   // and hands horizontal ones to a page that cannot take them
  };
  int n = 0;
  for (const Case& c : cases) {
    SetUp();  // a fresh engine and canvas
    Build(c.bStripH, c.bStripV);
    PageContent->SetAnchoredPosition({0, -500});  // mid-page, room both ways
    Frame();
    const Vec2 page0 = PageContent->AnchoredPosition(), strip0 = StripContent->AnchoredPosition();
    const Vec2 from = At("Canvas/Page/Content/Strip");
    const Vec2 to = from + c.Delta;
    // Mouse and a finger alike.
    Drag(n++ % 2 ? engine::MousePointerId : 7, from, to, 6);
    const bool pageMoved = PageContent->AnchoredPosition() != page0;
    const bool stripMoved = StripContent->AnchoredPosition() != strip0;
    EXPECT_EQ(pageMoved, c.bPageMoves) << c.bStripH << c.bStripV << " " << c.Delta.x << "," << c.Delta.y;
    EXPECT_EQ(stripMoved, c.bStripMoves) << c.bStripH << c.bStripV << " " << c.Delta.x << "," << c.Delta.y;
    if (c.bPageMoves) {
      EXPECT_NEAR(PageContent->AnchoredPosition().y - page0.y, c.Delta.y, 1.0f);
    }
    EXPECT_FALSE(Inner->routeToParent) << "the routing ends with the drag";
  }
}

TEST_F(NestedScrollTest, PressOnTheStripStopsThePageToo) {
  Build(true, false);
  Outer->SetVelocity({0, 500});
  Inner->SetVelocity({300, 0});
  Down(engine::MousePointerId, At("Canvas/Page/Content/Strip"));
  EXPECT_EQ(Outer->Velocity(), (Vec2{0, 0}));
  EXPECT_EQ(Inner->Velocity(), (Vec2{0, 0}));
  Up(engine::MousePointerId, At("Canvas/Page/Content/Strip"));
}

}  // namespace
}  // namespace game::test
