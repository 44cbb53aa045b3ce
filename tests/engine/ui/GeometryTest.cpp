// Rect transforms, canvas scaling, draw order and canvas groups.
#include "UiTestDriver.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"

namespace engine::uitest {
namespace {

using Geometry = UiTest;

// Checks where rectangles end up, in canvas, screen and world coordinates, and what is drawn
// there, in which order and with which clip and alpha. Tests build a small tree and change one
// property at a time. Canvas::Refresh is enough when only the layout is read, while Frame is
// needed before looking at the draw commands kept by Null. ExpectNear compares both axes of a
// point or size within eps and names the case when one fails. Canvas and screen coordinates have y
// up, but clip rectangles in draw commands count from the top of the window.
void ExpectNear(Vec2 got, Vec2 want, const std::string& what, float eps = 1e-3f) {
  EXPECT_NEAR(got.x, want.x, eps) << what;
  EXPECT_NEAR(got.y, want.y, eps) << what;
}

TEST_F(Geometry, RectFollowsAnchorsPivotAndOffsets) {
  struct Case {
    const char* Name;
    Vec2 AnchorMin, AnchorMax, Pivot, Position, SizeDelta;
    Vec2 WantMin, WantSize;  // in the canvas
  };
  // The size is the parent's size times the anchor span plus SizeDelta: stretched, 400 - 20 = 380
  // by 200 - 40 = 160. The lower-left corner is the anchor point plus the position, less size
  // times pivot: centred, 200 + 10 - 50 = 160 and 100 - 20 - 25 = 55. A pivot may lie outside the
  // rectangle, as in the last case: 300 - 2 * 20 = 260 and 100 + 10 = 110.
  const Case cases[] = {
      {"centred, fixed size", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, -20}, {100, 50}, {160, 55}, {100, 50}},
      {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20}, {380, 160}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 30}, {345, 165}, {50, 30}},
      {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-100, 40}, {50, 10}, {300, 40}},
      {"pivot off the rect", {0, 0}, {0, 0}, {2, -1}, {300, 100}, {20, 10}, {260, 110}, {20, 10}},
  };
  RectTransform* canvas = MakeCanvas("Canvas");
  // The parent starts at the canvas origin, so positions inside it and positions in the canvas are
  // the same numbers.
  RectTransform* parent = Node("Parent", canvas, {0, 0}, {400, 200});
  for (const Case& c : cases) {
    RectTransform* rt = Node(c.Name, parent, {}, {});
    rt->SetAnchors(c.AnchorMin, c.AnchorMax);
    rt->SetPivot(c.Pivot);
    rt->SetAnchoredPosition(c.Position);
    rt->SetSizeDelta(c.SizeDelta);
    // Lays the new node out at once, before its rectangle is read.
    canvas->GetCanvas()->Refresh();
    ExpectNear(rt->LocalToCanvas(rt->Rect().Min()), c.WantMin, c.Name);
    ExpectNear(rt->Size(), c.WantSize, c.Name);
    // The local origin of a rectangle is its pivot, so (0, 0) has to land at the lower-left corner
    // plus size times pivot.
    ExpectNear(rt->LocalToCanvas({0, 0}), c.WantMin + Vec2{c.WantSize.x * c.Pivot.x, c.WantSize.y * c.Pivot.y}, c.Name);
  }
}

TEST_F(Geometry, ScaleAndRotationTurnChildrenAboutThePivot) {
  RectTransform* canvas = MakeCanvas("Canvas");
  RectTransform* arm = Node("Arm", canvas, {640, 360}, {100, 20});
  arm->SetLocalRotation(90.0f);
  arm->SetLocalScale({2, 2});
  RectTransform* tip = Node("Tip", arm, {100, 0}, {10, 10});
  canvas->GetCanvas()->Refresh();
  // The arm's x axis points up the screen, twice as long.
  ExpectNear(tip->LocalToScreen({0, 0}), {640, 560}, "tip origin");
  // The tip's local centre (5, 5) is doubled and turned by 90 degrees into (-10, 10), which is
  // added to its origin at (640, 560).
  ExpectNear(tip->ScreenCenter(), {630, 570}, "tip centre");
  Vec2 back;
  // This is the inverse of the step above. The result is read only after the conversion has
  // reported success.
  ASSERT_TRUE(tip->ScreenToLocal({630, 570}, back));
  ExpectNear(back, {5, 5}, "round trip");
  // On screen the tip covers x 620..640 and y 560..580. Without the rotation it would extend to
  // the right of 640 and contain the second point instead of the first.
  EXPECT_TRUE(tip->ContainsScreenPoint({625, 565}));
  EXPECT_FALSE(tip->ContainsScreenPoint({645, 565}));
}

TEST_F(Geometry, CanvasScalesFromTheReferenceResolution) {
  struct Case {
    int W, H;
    float Match;
    float WantScale;
  };
  // Match 0 follows the width and 1 the height: 1024x768 gives 1024 / 1280 = 0.8 or 768 / 720. At
  // 0.5 the result is the geometric mean of both ratios, so 1280x1024 gives the square root of 1 *
  // 1024 / 720, about 1.19.
  const Case cases[] = {
      {1280, 720, 0.5f, 1.0f},
      {2560, 1440, 0.5f, 2.0f},
      {1920, 1080, 0.5f, 1.5f},
      {640, 360, 0.0f, 0.5f},
      {1024, 768, 0.0f, 0.8f},
      {1024, 768, 1.0f, 768.0f / 720.0f},
      {1280, 1024, 0.5f, std::sqrt(1024.0f / 720.0f)},
  };
  RectTransform* root = MakeCanvas("Canvas");
  Canvas* canvas = root->GetCanvas();
  // A corner button: its screen point must follow the window.
  RectTransform* corner = Node("Corner", root, {}, {100, 50});
  corner->SetAnchors({1, 1}, {1, 1});
  corner->SetPivot({1, 1});
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.W) + "x" + std::to_string(c.H) + " match " + std::to_string(c.Match);
    Null.SetOutputSize(c.W, c.H);
    canvas->MatchWidthOrHeight = c.Match;
    canvas->Refresh();
    EXPECT_NEAR(canvas->Scale(), c.WantScale, 1e-4f) << what;
    // The canvas keeps measuring in reference units: 1024x768 at scale 0.8 is 1280 by 960.
    ExpectNear(canvas->Size(), Vec2{float(c.W), float(c.H)} / c.WantScale, what, 1e-2f);
    // The corner is 100 by 50 units and touches the upper-right corner of the window, so its
    // centre is half of that, times the scale, away from both edges.
    ExpectNear(At("Canvas/Corner"), {c.W - 50 * c.WantScale, c.H - 25 * c.WantScale}, what, 1e-2f);
  }
}

TEST_F(Geometry, WorldCanvasSitsInTheWorldSeenThroughTheCamera) {
  Null.Camera().HalfHeight = 3.6f;  // 100 pixels per world unit, the world origin at the screen's centre
  RectTransform* root = MakeCanvas("Sign", Canvas::ERenderMode::WorldSpace);
  root->SetSizeDelta({200, 100});
  Canvas* canvas = root->GetCanvas();
  // With this scale the 200 by 100 canvas measures 2 by 1 world units, and the plate 1 by 1.
  canvas->WorldScale = 0.01f;
  root->GetTransform().SetPosition({1, 1, 0});
  Box("Plate", root, {0, 0}, {100, 100});
  Frame();
  // World (1..2, 1..2): its centre (1.5, 1.5) is 150 pixels right of and above the screen's centre.
  ExpectNear(At("Sign/Plate"), {790, 510}, "centre");
  EXPECT_EQ(EventSystem::Current().Raycast({790, 510}), &Find("Sign/Plate")->GetGameObject());
  // Pixel x 700 is world x 0.6, left of the sign, which begins at 1.
  EXPECT_EQ(EventSystem::Current().Raycast({700, 510}), nullptr);
  ASSERT_EQ(Null.Drawn().size(), 1u);
  const DrawCommand& d = Null.Drawn()[0];
  EXPECT_FALSE(d.bScreenSpace);
  // For a world canvas the command gives the centre of the box in world units, not its corner in
  // pixels.
  ExpectNear({d.X, d.Y}, {1.5f, 1.5f}, "world centre");
  ExpectNear({d.W, d.H}, {1, 1}, "world size");

  root->GetTransform().SetRotation(90.0f);  // the sign turns about its lower-left corner; no layout needed
  Frame();
  // After a quarter turn about (1, 1) the plate covers x 0..1 and y 1..2. Its centre (0.5, 1.5) is
  // 50 pixels right of and 150 above the middle of the screen.
  ExpectNear(At("Sign/Plate"), {690, 510}, "turned centre");
}

TEST_F(Geometry, DrawOrderIsCanvasBandThenSortOrderThenSiblings) {
  // The red channel names each box.
  auto box = [](RectTransform* parent, int id) {
    Box("B" + std::to_string(id), parent, {0, 0}, {10, 10}, Color{id / 255.0f, 0, 0, 1});
  };
  // The canvases are created in the reverse of the order in which they must be drawn, so creation
  // order cannot make the test pass.
  RectTransform* top = MakeCanvas("Top", Canvas::ERenderMode::ScreenSpaceOverlay, 5);
  RectTransform* low = MakeCanvas("Low", Canvas::ERenderMode::ScreenSpaceOverlay, -1);
  RectTransform* cam = MakeCanvas("Cam", Canvas::ERenderMode::ScreenSpaceCamera, 50);
  RectTransform* world = MakeCanvas("World", Canvas::ERenderMode::WorldSpace);
  world->SetSizeDelta({100, 100});
  box(top, 1);
  box(top, 2);
  box(Find("Top/B1"), 3);  // a child draws over its parent, before the parent's later sibling
  box(low, 4);
  box(cam, 5);
  box(world, 6);
  auto order = [&] {
    Frame();
    std::vector<int> ids;
    for (const DrawCommand& c : Null.Drawn()) ids.push_back(c.Tint.R);
    return ids;
  };
  // World space comes first, then the camera canvas, then the overlays. The camera canvas has the
  // highest sort order, 50, and is still drawn below both overlays: sort orders count only within
  // a band.
  EXPECT_EQ(order(), (std::vector<int>{6, 5, 4, 1, 3, 2}));
  // B3 is a child of B1 and moves along with it.
  Find("Top/B1")->SetAsLastSibling();
  EXPECT_EQ(order(), (std::vector<int>{6, 5, 4, 2, 1, 3}));
  // Hit tests walk the same order backwards.
  EXPECT_EQ(EventSystem::Current().Raycast({5, 5}), &Find("Top/B1/B3")->GetGameObject());
}

TEST_F(Geometry, NestedMasksClipToTheirOverlap) {
  RectTransform* root = MakeCanvas("Canvas");
  Image* outer = Box("Outer", root, {100, 100}, {200, 200}, Color{1, 0, 0, 1});
  outer->GetGameObject().AddComponent<Mask>()->bShowMaskGraphic = false;
  // Inner covers x 250..450 and y 150..350 of the canvas, so it overlaps Outer only in x 250..300
  // and y 150..300.
  Image* inner = Box("Inner", outer->Rt(), {150, 50}, {200, 200}, Color{0, 1, 0, 1});
  inner->GetGameObject().AddComponent<Mask>();
  Box("Leaf", inner->Rt(), {0, 0}, {400, 400}, Color{0, 0, 1, 1});
  Frame();
  // The outer mask's own graphic is hidden; the inner one draws clipped by the outer.
  ASSERT_EQ(Null.Drawn().size(), 2u);
  const DrawCommand& innerDraw = Null.Drawn()[0];
  EXPECT_EQ(innerDraw.Tint.G, 255);
  EXPECT_TRUE(innerDraw.bClip);
  // The inner mask's own graphic is clipped by Outer alone and not by itself. Outer's upper edge
  // is at canvas y 300, which is 720 - 300 = 420 from the top.
  EXPECT_EQ((std::vector<float>{innerDraw.ClipX, innerDraw.ClipY, innerDraw.ClipW, innerDraw.ClipH}),
            (std::vector<float>{100, 420, 200, 200}));
  // The leaf sees both: x 250..300 of the screen, canvas y 150..300 (420..570 from the top).
  const DrawCommand& leaf = Null.Drawn()[1];
  EXPECT_EQ((std::vector<float>{leaf.ClipX, leaf.ClipY, leaf.ClipW, leaf.ClipH}),
            (std::vector<float>{250, 420, 50, 150}));
  EXPECT_EQ(EventSystem::Current().Raycast({270, 200}), &Find("Canvas/Outer/Inner/Leaf")->GetGameObject());
  EXPECT_EQ(EventSystem::Current().Raycast({320, 200}), nullptr) << "inside the inner mask, outside the outer";
  EXPECT_EQ(EventSystem::Current().Raycast({150, 200}), &outer->GetGameObject())
      << "a hidden mask graphic still takes pointers";
}

TEST_F(Geometry, GroupAlphaMultipliesDownTheTree) {
  RectTransform* root = MakeCanvas("Canvas");
  RectTransform* outer = Node("Outer", root, {}, {100, 100});
  RectTransform* inner = Node("Inner", outer, {}, {100, 100});
  CanvasGroup* og = outer->GetGameObject().AddComponent<CanvasGroup>();
  CanvasGroup* ig = inner->GetGameObject().AddComponent<CanvasGroup>();
  Box("Leaf", inner, {}, {10, 10}, Color{1, 1, 1, 0.8f});
  og->Alpha = 0.5f;
  ig->Alpha = 0.5f;
  // Gives the alpha of the last command as 0..255, or -1 when nothing was drawn. The test for an
  // empty list must come first, because back() needs an element.
  auto alpha = [&] {
    Frame();
    return Null.Drawn().empty() ? -1 : static_cast<int>(Null.Drawn().back().Tint.A);
  };
  EXPECT_EQ(alpha(), 51);  // 0.5 * 0.5 * 0.8
  ig->bIgnoreParentGroups = true;
  EXPECT_EQ(alpha(), 102);  // 0.5 * 0.8
  // The parent must count again, or an outer alpha of 0 would not reach the leaf.
  ig->bIgnoreParentGroups = false;
  og->Alpha = 0.0f;
  EXPECT_EQ(alpha(), -1);  // fully transparent: not drawn at all
}

TEST_F(Geometry, OnlyMarkedCanvasesLayOutAgain) {
  RectTransform* root = MakeCanvas("Canvas");
  Canvas* canvas = root->GetCanvas();
  RectTransform* a = Node("A", root, {10, 10}, {50, 50});
  Node("B", root, {100, 10}, {50, 50});
  Frame();
  // The baseline is taken after the first frame, so the checks do not depend on how many layouts
  // building the tree took.
  const unsigned long after = canvas->LayoutCount();
  Frame(5);
  EXPECT_EQ(canvas->LayoutCount(), after) << "an unchanged tree lays out nothing";
  a->SetAnchoredPosition({20, 10});  // a move only places again
  Frame();
  EXPECT_EQ(canvas->LayoutCount(), after);
  EXPECT_NEAR(a->LocalToCanvas({0, 0}).x, 20.0f, 1e-4f);
  a->SetSizeDelta({60, 50});
  Frame();
  // The steps from here on add one layout each, so their expected counts build on one another and
  // their order matters.
  EXPECT_EQ(canvas->LayoutCount(), after + 1);
  a->GetGameObject().SetActive(false);
  Frame();
  EXPECT_EQ(canvas->LayoutCount(), after + 2);
  Null.SetOutputSize(1920, 1080);
  Frame();
  EXPECT_EQ(canvas->LayoutCount(), after + 3) << "a new window size lays out again";
}

}  // namespace
}  // namespace engine::uitest
