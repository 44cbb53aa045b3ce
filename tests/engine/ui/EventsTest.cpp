// Pointer events: hit tests, click and drag, several pointers, nested
// scroll views, inertia and elasticity, selection and the back key.
#include <algorithm>

#include "UiTestDriver.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"

namespace engine::uitest {
namespace {

// Drives the current EventSystem with simulated pointers, wheel and keys, then checks which
// widgets react and how far scrolled content moves. A test builds a canvas tree, aims with At,
// which gives the centre of a named object, and sends input through Down, Move, Up, Drag or Click.
// ScrollView supplies a clipped view whose content starts at offset 0, its top, so a positive y
// offset means scrolled down. Recorder components append their events to the fixture's Log, so a
// test can compare the exact order in which handlers ran.
class Events : public UiTest {
 protected:
  // A scroll view at `pos` with a Mask and a Content child of `contentSize`
  // hanging from its upper-left corner.
  ScrollRect* ScrollView(const std::string& name, RectTransform* parent, Vec2 pos, Vec2 size, Vec2 contentSize,
                         bool bHorizontal, bool bVertical) {
    Image* view = Box(name, parent, pos, size, Color{0.2f, 0.2f, 0.25f, 1});
    view->GetGameObject().AddComponent<Mask>();
    ScrollRect* sr = view->GetGameObject().AddComponent<ScrollRect>();
    RectTransform* content = Node("Content", view->Rt(), {}, contentSize);
    content->SetAnchors({0, 1}, {0, 1});
    content->SetPivot({0, 1});
    sr->Content = content;
    sr->bHorizontal = bHorizontal;
    sr->bVertical = bVertical;
    return sr;
  }
  std::vector<std::string> Log;
};

TEST_F(Events, HitTestFindsTheTopmostTargetThroughGroupsClipsAndOrder) {
  RectTransform* root = MakeCanvas("Canvas");
  Box("Back", root, {0, 0}, {1280, 720});
  Image* panel = Box("Panel", root, {100, 100}, {400, 300});
  // Item covers 110..160 of the canvas on both axes and Over covers 130..180. Point 140 therefore
  // lies in both, while 115 lies in Item alone.
  Box("Item", panel->Rt(), {10, 10}, {50, 50});
  Box("Over", panel->Rt(), {30, 30}, {50, 50});
  Image* ghost = Box("Ghost", root, {600, 100}, {100, 100});
  ghost->GetGameObject().AddComponent<CanvasGroup>()->bBlocksRaycasts = false;
  Image* clip = Box("Clip", root, {800, 100}, {100, 100});
  clip->GetGameObject().AddComponent<Mask>();
  // Spill reaches from (850, 150) to (1050, 350), but its parent's mask ends at (900, 200). Point
  // (870, 170) is in the overlap and hits Spill; (950, 170) is still inside Spill's own rectangle,
  // yet must fall through to Back.
  Box("Spill", clip->Rt(), {50, 50}, {200, 200});
  Box("Hidden", root, {1000, 400}, {100, 100})->GetGameObject().SetActive(false);
  Box("NoTarget", root, {1000, 100}, {100, 100})->bRaycastTarget = false;
  // Under fills the same square as Popup, so only the sort order 10 of the Top canvas decides
  // which of the two is hit.
  Box("Under", root, {100, 500}, {100, 100});
  Box("Popup", MakeCanvas("Top", Canvas::ERenderMode::ScreenSpaceOverlay, 10), {100, 500}, {100, 100});

  struct Case {
    Vec2 Point;
    const char* Want;
  };
  const Case cases[] = {
      {{115, 115}, "Canvas/Panel/Item"}, {{140, 140}, "Canvas/Panel/Over"},  // the later sibling is on top
      {{300, 300}, "Canvas/Panel"},      {{650, 150}, "Canvas/Back"},        // a group that lets pointers through
      {{870, 170}, "Canvas/Clip/Spill"}, {{950, 170}, "Canvas/Back"},        // outside the mask
      {{820, 120}, "Canvas/Clip"},       {{1050, 450}, "Canvas/Back"},       // an inactive object
      {{1050, 150}, "Canvas/Back"},      {{150, 550}, "Top/Popup"},          // the higher canvas wins
  };
  for (const Case& c : cases) {
    GameObject* hit = EventSystem::Current().Raycast(c.Point);
    EXPECT_EQ(hit, &Find(c.Want)->GetGameObject())
        << c.Want << " at " << c.Point.x << "," << c.Point.y << " hit " << (hit ? hit->Name() : "nothing");
  }
}

TEST_F(Events, ThresholdDecidesBetweenClickAndDrag) {
  struct Case {
    float Threshold, Distance;
    bool bClick;
  };
  // The pairs sit on both sides of their thresholds: 5 is below 10 and 30 is below 40, which are
  // clicks, while 30 exceeds 10 and 3 exceeds 2, which are drags. No case has a distance equal to
  // its threshold, so that boundary is not pinned down here.
  const Case cases[] = {{10, 5, true}, {10, 30, false}, {40, 30, true}, {2, 3, false}};
  for (const Case& c : cases) {
    SetUp();
    RectTransform* root = MakeCanvas("Canvas");
    ScrollRect* list = ScrollView("List", root, {100, 100}, {300, 300}, {300, 900}, false, true);
    // With inertia on, the content could travel on after the release and the exact offset checked
    // below would no longer hold.
    list->bInertia = false;
    // The content is 900 tall and hangs from the top of a 300 tall view. A button at 700..780 from
    // its bottom is 120..200 below the top, so it is visible and can be pressed.
    Button* ok = Box("Ok", list->Content.Get(), {50, 700}, {200, 80})->GetGameObject().AddComponent<Button>();
    EventSystem::Current().DragThreshold = c.Threshold;
    const std::string what = "threshold " + std::to_string(c.Threshold) + ", distance " + std::to_string(c.Distance);
    const Vec2 from = At("Canvas/List/Content/Ok");
    Drag(1, from, from + Vec2{0, c.Distance});
    EXPECT_EQ(ok->Clicks(), c.bClick ? 1 : 0) << what;
    // The content moves by the whole distance from the press; the threshold is not subtracted. A
    // drag of 30 with threshold 10 gives 30, not 20. The 600 units of scroll range leave room for
    // this without touching an edge.
    EXPECT_NEAR(list->Content->AnchoredPosition().y, c.bClick ? 0.0f : c.Distance, 1e-3f) << what;
    EXPECT_FALSE(ok->IsPressed()) << what;
  }
  // The last case leaves the threshold at 2, so it is put back to 10 here.
  EventSystem::Current().DragThreshold = 10;
}

TEST_F(Events, TwoFingersPressAndDragAtOnce) {
  RectTransform* root = MakeCanvas("Canvas");
  Recorder* stick = Box("Stick", root, {50, 50}, {250, 250})->GetGameObject().AddComponent<Recorder>();
  stick->Log = &Log;
  Button* fire = Box("Fire", root, {1000, 50}, {200, 200})->GetGameObject().AddComponent<Button>();
  const Vec2 s = At("Canvas/Stick"), f = At("Canvas/Fire");

  Down(1, s);
  Move(1, s + Vec2{40, 0});
  Down(2, f);  // the thumb holds the stick while the other one fires
  Move(1, s + Vec2{60, 30});
  EXPECT_TRUE(fire->IsPressed());
  Up(2, f);
  EXPECT_EQ(fire->Clicks(), 1);
  // Lifting finger 2 must not end finger 1, which is still dragging the stick.
  ASSERT_NE(EventSystem::Current().Pointer(1), nullptr);
  const PointerEventData& d = stick->Last;
  EXPECT_EQ(d.PointerId, 1);
  EXPECT_TRUE(d.bDragging);
  EXPECT_EQ(d.PressPosition, (s));
  EXPECT_EQ(d.Position, (s + Vec2{60, 30}));
  // Delta is the step since the previous move, from (40, 0) to (60, 30), and not the distance from
  // the press. The check has to come before the next Move, which brings a new step.
  EXPECT_EQ(d.Delta, (Vec2{20, 30}));
  Move(1, s + Vec2{-30, 0});
  Up(1, s + Vec2{-30, 0});
  // Each of the three moves gives one drag, and the first also gives the begin just before it.
  // There is no click, because the press turned into a drag. All the points stay inside the stick,
  // so the exit comes only with the lift.
  const std::vector<std::string> want{"Stick:enter", "Stick:down", "Stick:init", "Stick:begin", "Stick:drag",
                                      "Stick:drag",  "Stick:drag", "Stick:up",   "Stick:end",   "Stick:exit"};
  EXPECT_EQ(Log, want);
  EXPECT_EQ(EventSystem::Current().Pointer(1), nullptr) << "a lifted finger is forgotten";
}

TEST_F(Events, EventsGoToTheNearestAncestorWithAHandler) {
  RectTransform* root = MakeCanvas("Canvas");
  Image* card = Box("Card", root, {100, 100}, {300, 300});
  Recorder* rec = card->GetGameObject().AddComponent<Recorder>();
  rec->Log = &Log;
  // Neither Icon nor Frame has a handler of its own. The pointer hits Icon, and the events have to
  // climb two levels to reach Card.
  Box("Icon", Box("Frame", card->Rt(), {10, 10}, {200, 200})->Rt(), {10, 10}, {50, 50});
  Click("Canvas/Card/Frame/Icon");
  // The up comes before the click. No exit follows, unlike after the lifted finger in the
  // two-finger test.
  EXPECT_EQ(Log, (std::vector<std::string>{"Card:enter", "Card:down", "Card:init", "Card:up", "Card:click"}));
  EXPECT_EQ(rec->Last.ClickCount, 1);

  // The count returned is the number of handlers called on the way up from Icon. The empty lambda
  // leaves the recorder uncalled, so nothing is added to Log.
  int all = EventSystem::ExecuteAll<IPointerClickHandler>(&Find("Canvas/Card/Frame/Icon")->GetGameObject(),
                                                          [](IPointerClickHandler&) {});
  EXPECT_EQ(all, 1);
  EXPECT_EQ(EventSystem::HandlerOf<IPointerClickHandler>(&Find("Canvas/Card/Frame")->GetGameObject()),
            &card->GetGameObject());
}

TEST_F(Events, NestedScrollViewsRouteDragsByDirection) {
  RectTransform* root = MakeCanvas("Canvas");
  ScrollRect* page = ScrollView("Page", root, {100, 50}, {600, 600}, {600, 2000}, false, true);
  // Row lies 300..500 below the top of the page's content, inside the 600 tall view. Its own
  // content is 3000 wide, which leaves 2400 units to scroll sideways.
  ScrollRect* row = ScrollView("Row", page->Content.Get(), {0, 1500}, {600, 200}, {3000, 200}, true, false);
  page->bInertia = row->bInertia = false;
  const Vec2 on = At("Canvas/Page/Content/Row");

  Drag(1, on, on + Vec2{5, 120});  // mostly vertical: the page scrolls
  EXPECT_NEAR(page->Content->AnchoredPosition().y, 120.0f, 1e-3f);
  EXPECT_NEAR(row->Content->AnchoredPosition().x, 0.0f, 1e-3f);

  // The row moved up by 120 with the page, so its centre must be looked up again. The old point
  // would now be 20 units below the row's lower edge.
  const Vec2 again = At("Canvas/Page/Content/Row");
  Drag(1, again, again + Vec2{-200, 10});  // mostly horizontal: the row scrolls
  EXPECT_NEAR(row->Content->AnchoredPosition().x, -200.0f, 1e-3f);
  EXPECT_NEAR(page->Content->AnchoredPosition().y, 120.0f, 1e-3f);

  // The wheel over the row also reaches the page; towards the player it shows what lies below.
  In.SetMousePosition(again.x, Flip(again.y));
  In.AddWheel(-2);
  Frame();
  // Two notches add twice the page's ScrollSensitivity to the 120 already scrolled. The row
  // scrolls only sideways and keeps its offset.
  EXPECT_NEAR(page->Content->AnchoredPosition().y, 120.0f + 2 * page->ScrollSensitivity, 1e-3f);
  EXPECT_NEAR(row->Content->AnchoredPosition().x, -200.0f, 1e-3f);
  In.AddWheel(100);  // far past the top: a bounded view stops at its edge
  Frame();
  EXPECT_NEAR(page->Content->AnchoredPosition().y, 0.0f, 1e-3f);
}

TEST_F(Events, FlungContentCoastsAndOverDraggedContentSpringsBack) {
  RectTransform* root = MakeCanvas("Canvas");
  ScrollRect* list = ScrollView("List", root, {100, 100}, {300, 300}, {300, 3000}, false, true);
  const Vec2 p = At("Canvas/List");
  Drag(1, p, p + Vec2{0, 200}, 4);  // 50 units a frame
  const float released = list->Content->AnchoredPosition().y;
  EXPECT_GT(list->Velocity().y, 500.0f);
  Frame(10);
  const float coasted = list->Content->AnchoredPosition().y;
  EXPECT_GT(coasted, released + 50.0f);
  const float v = list->Velocity().y;
  Frame(10);
  EXPECT_LT(list->Velocity().y, v) << "the velocity decays";
  Frame(600);
  // The comparison is exact: the velocity has to reach zero and not merely become very small.
  EXPECT_EQ(list->Velocity().y, 0.0f);

  // Past the top edge the drag meets resistance, and the content returns after the release.
  list->SetNormalizedPosition({0, 1});
  list->StopMovement();
  Frame();
  EXPECT_NEAR(list->Content->AnchoredPosition().y, 0.0f, 1e-2f);
  Down(1, p);
  // This first move begins the drag; the next one pulls the content far past the top edge.
  Move(1, p + Vec2{0, -20});
  Move(1, p + Vec2{0, -150});
  const float stretched = list->Content->AnchoredPosition().y;
  EXPECT_LT(stretched, -5.0f);
  EXPECT_GT(stretched, -150.0f) << "elastic: less than the pointer's travel";
  Up(1, p + Vec2{0, -150});
  Frame(120);
  // The tolerance is wider than elsewhere because the spring only has to bring the content close
  // to the edge within 120 frames.
  EXPECT_NEAR(list->Content->AnchoredPosition().y, 0.0f, 0.5f);

  list->MovementType = ScrollRect::EMovementType::Clamped;
  list->bInertia = false;
  // The point p stays valid through the whole test, since it is the centre of the view and only
  // the content moves.
  Drag(1, p, p + Vec2{0, -150});
  EXPECT_NEAR(list->Content->AnchoredPosition().y, 0.0f, 1e-3f) << "clamped: never past the edge";
}

TEST_F(Events, AClickMayResetTheEventSystem) {
  // A button that changes scene resets the event system from inside its click.
  RectTransform* root = MakeCanvas("Canvas");
  Button* go = Box("Go", root, {100, 100}, {200, 100})->GetGameObject().AddComponent<Button>();
  // After the button: it still reads the click's data once the reset was asked for.
  Recorder* rec = go->GetGameObject().AddComponent<Recorder>();
  rec->Log = &Log;
  // The event system is captured as a pointer, so the reset acts on the same object that is
  // delivering the click.
  auto c = go->OnClick.Add([es = &EventSystem::Current()] { es->Reset(); });
  // The second finger shows that presses and clicks still work after the reset made by the first
  // one.
  for (int64_t finger : {3, 4}) {
    Down(finger, At("Canvas/Go"));
    Up(finger, At("Canvas/Go"));
    EXPECT_EQ(EventSystem::Current().Pointer(finger), nullptr);
  }
  EXPECT_EQ(go->Clicks(), 2);
  // Log also holds the other events of both presses, so only the clicks are counted. Two of them
  // mean the recorder was reached each time, although the button had already asked for the reset.
  EXPECT_EQ(std::count(Log.begin(), Log.end(), "Go:click"), 2);
  c.Disconnect();
}

TEST_F(Events, HoverSelectionAndTheBackKey) {
  RectTransform* root = MakeCanvas("Canvas");
  for (const char* n : {"A", "B"}) {
    Recorder* r =
        Box(n, root, {n[0] == 'A' ? 100.0f : 300.0f, 100}, {100, 100})->GetGameObject().AddComponent<Recorder>();
    r->Log = &Log;
  }
  Button* ok = Box("Ok", root, {600, 100}, {100, 100})->GetGameObject().AddComponent<Button>();
  Move(MousePointerId, At("Canvas/A"));
  // The pointer jumps straight from A to B across the gap between them; A must get its exit before
  // B gets its enter.
  Move(MousePointerId, At("Canvas/B"));
  EXPECT_EQ(Log, (std::vector<std::string>{"A:enter", "A:exit", "B:enter"}));

  Click("Canvas/Ok");
  EXPECT_EQ(EventSystem::Current().Selected(), &ok->GetGameObject());
  EXPECT_TRUE(ok->IsSelected());
  Click("Canvas/A");  // A selects nothing: the selection ends
  EXPECT_EQ(EventSystem::Current().Selected(), nullptr);
  EXPECT_FALSE(ok->IsSelected());

  int backs = 0;
  auto c = EventSystem::Current().OnBack.Add([&] { ++backs; });
  In.SetKey(Key::Escape, true);
  Frame(3);  // held: one press
  // The release lets the Escape press further down count as a new one.
  In.SetKey(Key::Escape, false);
  Frame();
  EXPECT_EQ(backs, 1);
  // Removing the only listener this test added sets up the last part: with a listener Escape goes
  // back, without one it requests the end of the program.
  c.Disconnect();
  EXPECT_FALSE(In.QuitRequested());

  // With nobody to go back to, the key asks the program to end.
  In.SetKey(Key::Escape, true);
  Frame();
  EXPECT_TRUE(In.QuitRequested());
}

}  // namespace
}  // namespace engine::uitest
