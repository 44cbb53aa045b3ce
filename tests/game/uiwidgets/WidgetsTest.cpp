// The shared widgets one by one: what their screens rely on, through the
// templates the screens use.
#include <optional>

#include "WidgetTest.h"
#include "engine/anim/ClipPlayer.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "game/ui/widgets/BoostInfoPanel.h"
#include "game/ui/widgets/BoostLobbyView.h"
#include "game/ui/widgets/ButtonAnimation.h"
#include "game/ui/widgets/DragThresholdUtil.h"
#include "game/ui/widgets/NeedClickButton.h"
#include "game/ui/widgets/RankView.h"
#include "game/ui/widgets/RarityColorsArray.h"
#include "game/ui/widgets/ResVFX.h"
#include "game/ui/widgets/ResView.h"
#include "game/ui/widgets/ShowHideUIElement.h"
#include "game/ui/widgets/SwitchButtonState.h"
#include "game/ui/widgets/TabButton.h"
#include "game/ui/widgets/UIResEntry.h"
#include "game/ui/widgets/UIOverlayClick.h"
#include "game/ui/widgets/UISafeArea.h"
#include "game/ui/widgets/UseMainUIColor.h"
#include "game/ui/widgets/VisibilityUICheck.h"

namespace game::test {
namespace {

using engine::LogLevel;
using engine::Vec2;

// Checks the shared widgets one at a time on WidgetTest's canvas: make a template copy, call it or
// touch it with a pointer, run some frames, compare. Sixty frames make a second, so the frame
// counts are durations chosen to fall before or after an animation's end. Near compares two points
// axis by axis within eps and serves for values that come out of animation or division. LogCapture
// is created just before the step whose messages are counted. The screen metrics and drag
// threshold are global, and the fixture resets them between tests.
bool Near(Vec2 a, Vec2 b, float eps = 1e-3f) { return std::fabs(a.x - b.x) <= eps && std::fabs(a.y - b.y) <= eps; }

// --- resource amounts and reward tiles ------------------------------------------------

TEST_F(WidgetTest, ResViewIconByFlags) {
  struct Case {
    ResType Type;
    bool bImage, bBig;
    const char* Sprite;
  } cases[] = {
      {ResType::HARD, true, false, "HARD"},
      {ResType::HARD, false, true, "HARD_3"},
      {ResType::HARD, true, true, "HARD"},       // the default icon wins
      {ResType::HARD, false, false, "SOFT"},     // untouched: the template's
      {ResType::XP, false, true, "XP"},          // no XP_3: the default icon
  };
  for (const Case& c : cases) {
    // A new view for each row, so the row that touches no icon shows the template's SOFT and not
    // what the row before it left.
    auto* view = Make<ResView>("ResView");
    ASSERT_NE(view, nullptr);
    Resource res(c.Type, 35, -1);
    view->Init(&res, "x", c.bImage, c.bBig);
    EXPECT_EQ(view->Icon->Sprite, c.Sprite) << EnumToString(c.Type) << c.bImage << c.bBig;
    EXPECT_EQ(view->Label->Value(), "x35");
    EXPECT_EQ(view->Amount, 35);
  }
}

TEST_F(WidgetTest, ResViewWithoutResourceChangesNothingAndTextOperations) {
  auto* view = Make<ResView>("ResView");
  ASSERT_NE(view, nullptr);
  Resource res(ResType::SOFT, 120, -1);
  view->Init(&res);
  engine::LogCapture log;
  view->Init(nullptr, "+", true, false);
  // A null resource is reported once and leaves the view alone: the label stays "120", without the
  // "+" prefix.
  EXPECT_EQ(log.Count(LogLevel::Error, ResView::kNoRes), 1);
  EXPECT_EQ(view->Label->Value(), "120");

  view->UpdateValue(7);
  EXPECT_EQ(view->Label->Value(), "7");
  EXPECT_EQ(view->Amount, 120) << "only the text changes";
  // Doubles Amount and not the text on show, so the result is 240 from 120 and not 14 from the 7
  // above.
  view->Double(engine::Color{1, 0, 0, 1});
  EXPECT_EQ(view->Label->Value(), "240");
  EXPECT_EQ(view->Label->Color, (engine::Color{1, 0, 0, 1}));
  view->ShowOnlyText("MAX", 0);
  EXPECT_FALSE(view->Icon->GetGameObject().ActiveSelf());
  EXPECT_EQ(view->Label->Value(), "MAX");
  EXPECT_EQ(view->Label->FontSize(), 30.0f) << "a size of 0 keeps the template's";
}

TEST_F(WidgetTest, RewardTileByKind) {
  // The large tile picture has no uniform suffix: SOFT and HARD use _3, REVIVE uses _2 and XP its
  // plain name. The small icon beside the number keeps the plain name, so a REVIVE tile shows
  // REVIVE_2 with REVIVE next to the 5.
  struct Case {
    ResType Type;
    const char* Tile;
  } cases[] = {{ResType::SOFT, "SOFT_3"}, {ResType::HARD, "HARD_3"}, {ResType::REVIVE, "REVIVE_2"}, {ResType::XP, "XP"}};
  for (const Case& c : cases) {
    auto* tile = Make<UIResEntry>("UIResEntry");
    ASSERT_NE(tile, nullptr);
    tile->Init(Resource(c.Type, 5, -1));
    EXPECT_EQ(tile->ResImage->Sprite, c.Tile);
    EXPECT_EQ(tile->BcgrImage->Color, widgets::RewardTileColor(c.Type));
    EXPECT_EQ(tile->NumResView->Label->Value(), "5");
    EXPECT_EQ(tile->NumResView->Icon->Sprite, EnumToString(c.Type) == "XP" ? "XP" : EnumToString(c.Type));
  }
  EXPECT_NE(widgets::RewardTileColor(ResType::SOFT), widgets::RewardTileColor(ResType::HARD));
  EXPECT_NE(widgets::RewardTileColor(ResType::REVIVE), widgets::RewardTileColor(ResType::HARD));
  // XP has no colour of its own and shares the one of HARD.
  EXPECT_EQ(widgets::RewardTileColor(ResType::XP), widgets::RewardTileColor(ResType::HARD));

  auto* tile = Make<UIResEntry>("UIResEntry");
  tile->SetMinSize(64);
  auto* element = tile->GetComponent<engine::LayoutElement>();
  EXPECT_EQ(element->MinWidth, 64.0f);
  EXPECT_EQ(element->PreferredHeight, 64.0f);
}

TEST_F(WidgetTest, RankBadgeTakesItsCampaignSpriteAndReturnsToItsOrigin) {
  auto* rank = Make<RankView>("RankView", {300, 200});
  ASSERT_NE(rank, nullptr);
  // Cleared first, so the "C0" below must come from Init and cannot be left over from the
  // template.
  rank->RankImage->Sprite.clear();
  rank->Init(0);
  EXPECT_EQ(rank->RankImage->Sprite, "C0");
  // Make placed the badge at (300, 200); Init moves it to the origin of its parent.
  EXPECT_EQ(rank->Rt()->AnchoredPosition(), (Vec2{0, 0}));
  rank->RankImage->Sprite.clear();
  rank->Init(7);  // a campaign without its own badge shows the first one
  EXPECT_EQ(rank->RankImage->Sprite, "C0");
}

// --- flying icons -----------------------------------------------------------------------

TEST_F(WidgetTest, FlyingIconsCopiesAndOneCallbackAfterTheLastLanding) {
  // The expected copies fit a third of the amount, rounded down and capped at 10: 2 gives 0, 6
  // gives 2, 32 gives 10, and 33 would give 11 but stays at 10.
  struct Case {
    int Amount, Copies;
  } cases[] = {{2, 0}, {6, 2}, {32, 10}, {33, 10}, {1000, 10}};
  engine::RectTransform* counter = Node("Counter", Root, {1100, 650}, {80, 40});
  for (const Case& c : cases) {
    auto* fx = Make<ResVFX>("ResVFX", {0, 0});
    ASSERT_NE(fx, nullptr);
    // Make pins the effect to a corner; stretching makes it cover its parent again.
    fx->GetComponent<engine::RectTransform>()->Stretch();
    // The handle turns false once the effect is destroyed, when the raw pointer may no longer be
    // used.
    engine::Handle<ResVFX> alive(fx);
    std::vector<ResType> landed;
    // The callback writes to a local of this loop turn, so the effect has to finish within the
    // frames run below.
    fx->Init(Resource(ResType::SOFT, c.Amount, -1), counter, [&](ResType t) { landed.push_back(t); });
    EXPECT_EQ(fx->CurrAmount, c.Copies) << c.Amount;
    // The template's own icon flies as well, hence one more than the copies, and one flight even
    // when there are none.
    EXPECT_EQ(fx->Launched(), c.Copies + 1);
    EXPECT_EQ(fx->ResImage->Sprite, "SOFT");
    EXPECT_EQ(static_cast<int>(fx->GetGameObject().GetComponentsInChildren<engine::Image>().size()), c.Copies + 1);
    Frame(60 * 3);
    EXPECT_TRUE(landed.empty()) << "still flying after 3 s";
    // Each icon's first phase keeps what the ones before it added: eleven
    // icons take about ten seconds in all.
    Frame(60 * 12);
    // One entry in the list means one call for the whole effect, however many icons flew.
    EXPECT_EQ(landed, std::vector<ResType>{ResType::SOFT}) << c.Amount;
    EXPECT_FALSE(alive) << "the effect is gone";
  }
}

TEST_F(WidgetTest, FlyingIconsFirstPhaseGrowsAndLandsOnTheCounter) {
  engine::RectTransform* counter = Node("Counter", Root, {1100, 650}, {80, 40});
  auto* fx = Make<ResVFX>("ResVFX", {0, 0});
  fx->GetComponent<engine::RectTransform>()->Stretch();
  fx->Init(Resource(ResType::HARD, 6, -1), counter, {});
  const std::vector<float>& first = fx->FirstPhaseDurations();
  // An amount of 6 makes two copies, and with the template icon that is three flights.
  ASSERT_EQ(first.size(), 3u);
  EXPECT_NEAR(first[0], 2.0f, 0.1f + 1e-5f);
  // The growth itself grows: the second icon adds about 0.1 s and the third about 0.2 s, so the
  // nominal phases are 2.0, 2.1 and 2.3 s. Each step may be off by 0.1 s, and the 1e-5 covers
  // float rounding.
  for (size_t i = 1; i < first.size(); ++i) {
    const float delay = 0.1f * static_cast<float>(i);
    EXPECT_NEAR(first[i] - first[i - 1], delay, 0.1f + 1e-5f) << i;
  }
  EXPECT_EQ(fx->ResImage->Sprite, "HARD");

  // The last icon to land is the template icon itself, on the counter.
  engine::RectTransform* icon = fx->ResImage->Rt();
  // Optional, so a callback that never ran differs from a landing at (0, 0).
  std::optional<Vec2> landedAt;
  // Set after Init, which was given no callback. It runs while the effect still exists, the last
  // moment at which the icon can be measured.
  fx->OnCompleteAction = [&](ResType) {
    icon->GetGameObject().SetActive(true);  // an inactive element is not laid out
    // The layout has to be refreshed after the activation, or the centre read next would not be up
    // to date.
    Root->GetCanvas()->Refresh();
    landedAt = icon->ScreenCenter();
    icon->GetGameObject().SetActive(false);
  };
  Frame(60 * 6);
  ASSERT_TRUE(landedAt.has_value());
  EXPECT_TRUE(Near(*landedAt, counter->ScreenCenter(), 1.0f));
  EXPECT_EQ(engine::GameObject::Find("ResVFX", true), nullptr);

  // Without a callback the end is logged, and the effect still goes.
  auto* quiet = Make<ResVFX>("ResVFX", {0, 0});
  // An amount of 2 makes no copies, so the template icon flies alone and 6 s is ample.
  quiet->Init(Resource(ResType::SOFT, 2, -1), counter, {});
  engine::LogCapture log;
  Frame(60 * 6);
  EXPECT_EQ(log.Count(LogLevel::Warning, ResVFX::kNoCallback), 1);
  EXPECT_EQ(engine::GameObject::Find("ResVFX", true), nullptr);
}

// --- colours ------------------------------------------------------------------------------

TEST(RarityColorsTest, OutOfRangeRaritiesAreAllZero) {
  RarityColorsArray table;
  table.RarityColors = {{{1, 0, 0, 1}, {1, 0.5f, 0.5f, 1}}, {{0, 1, 0, 1}, {0.5f, 1, 0.5f, 1}}};
  const engine::Color zero{0, 0, 0, 0};
  // Rarities count from 1, so rarity 1 reads the first entry and 2 the second. Zero, negative
  // values and anything past the end give a fully transparent colour and not the nearest entry.
  struct Case {
    int Rarity;
    engine::Color Bcgr, Bright;
  } cases[] = {{0, zero, zero}, {-3, zero, zero}, {1, {1, 0, 0, 1}, {1, 0.5f, 0.5f, 1}},
               {2, {0, 1, 0, 1}, {0.5f, 1, 0.5f, 1}}, {3, zero, zero}, {7, zero, zero}};
  for (const Case& c : cases) {
    EXPECT_EQ(table.GetColors(c.Rarity).BcgrColor, c.Bcgr) << c.Rarity;
    EXPECT_EQ(table.GetColors(c.Rarity).BrightColor, c.Bright) << c.Rarity;
  }
  // With no entries, even the lowest real rarity is out of range.
  RarityColorsArray empty;
  EXPECT_EQ(empty.GetColors(Rarity::COMMON).BcgrColor, zero);
  EXPECT_EQ(UseMainUIColor::GetColor(), (engine::Color{32 / 255.0f, 25 / 255.0f, 125 / 255.0f, 1}));
}

TEST_F(WidgetTest, TabButtonThreeWaysOfShowingState) {
  auto* tab = Make<TabButton>("TabButton");
  ASSERT_NE(tab, nullptr);
  // All three setters colour the background and the first label. SetActive also colours the second
  // label, SetActive2 leaves it, and SetActive3 colours it and sets the scale.
  struct Case {
    void (TabButton::*Set)(bool);
    bool bLabel2, bScale;
  } cases[] = {{&TabButton::SetActive, true, false}, {&TabButton::SetActive2, false, false},
               {&TabButton::SetActive3, true, true}};
  for (const Case& c : cases) {
    for (bool active : {true, false}) {
      // Marker values that no state uses, written again before each call, so a part the setter
      // skips can be told from one it set.
      tab->Label2->Color = engine::Color{0.1f, 0.2f, 0.3f, 1};
      tab->TransformScale->SetLocalScale({0.5f, 0.5f});
      (tab->*c.Set)(active);
      EXPECT_EQ(tab->BcgrImage->Color, active ? tab->ActiveBcgrColor : tab->NotActiveBcgrColor);
      const engine::Color text = active ? tab->ActiveTextColor : tab->NotActiveTextColor;
      EXPECT_EQ(tab->Label->Color, text);
      const engine::Color kept{0.1f, 0.2f, 0.3f, 1};
      EXPECT_EQ(tab->Label2->Color, c.bLabel2 ? text : kept);
      const float s = active ? tab->ActiveScale : tab->NotActiveScale;
      const Vec2 scale = c.bScale ? Vec2{s, s} : Vec2{0.5f, 0.5f};
      EXPECT_EQ(tab->TransformScale->LocalScale(), scale);
    }
  }
  tab->SetNewSticker(false);
  EXPECT_FALSE(tab->NewSticker->GetGameObject().ActiveSelf());
  // Works on the same sticker object as SetNewSticker, so whichever is called last decides.
  tab->EnableExtraIcon(true);
  EXPECT_TRUE(tab->NewSticker->GetGameObject().ActiveSelf());
}

TEST_F(WidgetTest, SwitchTwiceReturnsToTheFirstColours) {
  auto* sw = Make<SwitchButtonState>("SwitchButtonState");
  ASSERT_NE(sw, nullptr);
  const engine::Color img0 = sw->Img->Color, label0 = sw->Label->Color;
  sw->SetActiveState(false);  // already so: nothing changes
  EXPECT_EQ(sw->Img->Color, img0);
  sw->Switch();
  EXPECT_TRUE(sw->IsActiveState);
  EXPECT_EQ(sw->Img->Color, sw->ActiveImgColor);
  EXPECT_EQ(sw->Label->Color, sw->ActiveLabelColor);
  sw->Switch();
  EXPECT_EQ(sw->Img->Color, sw->NotActiveImgColor);
  EXPECT_EQ(sw->Label->Color, sw->NotActiveLabelColor);
  // The template starts in its inactive colours, so two switches lead back to the recorded label
  // colour.
  EXPECT_EQ(sw->Label->Color, label0);
}

// --- sliding elements -----------------------------------------------------------------------

constexpr const char* kSliding = R"({ "Objects": [ { "Name": "Side", "Components": [
  { "Type": "RectTransform", "Fields": { "AnchorMin": [0, 0], "AnchorMax": [0, 0], "Pivot": [0, 0],
                                         "AnchoredPosition": [300, 200], "SizeDelta": [100, 100] } },
  { "Type": "ShowHideUIElement", "Fields": { "MoveBy": [-150, 0], "IsShown": %s } } ] } ] })";

ShowHideUIElement* MakeSliding(engine::RectTransform* parent, bool bShown) {
  char text[1024];
  // The JSON is used as a format string with one %s, so a literal percent sign in it would have to
  // be doubled. The result must fit the buffer, because snprintf would cut it and leave broken
  // JSON.
  std::snprintf(text, sizeof text, kSliding, bShown ? "true" : "false");
  // Both variants use the same name; the later registration is the one instantiated next.
  engine::TemplateLibrary().RegisterFromMemory("test/Side", text);
  engine::GameObject* go = engine::InstantiateUi("test/Side", parent);
  return go ? go->GetComponent<ShowHideUIElement>() : nullptr;
}

TEST_F(WidgetTest, HideTwiceMovesTwiceAndOneShowBringsItBack) {
  auto* side = MakeSliding(Root, true);
  ASSERT_NE(side, nullptr);
  engine::RectTransform* rt = side->RectT.Get();
  EXPECT_EQ(side->ShownPos, (Vec2{300, 200}));
  int done = 0;
  side->SetShow(false, [&] { ++done; });
  Frame(30);
  EXPECT_TRUE(Near(rt->AnchoredPosition(), {150, 200}));
  // A hide moves by MoveBy from the current place, so two take x from 300 to 150 and then to 0. A
  // show goes to the stored ShownPos, which is why a single one undoes both.
  side->SetShow(false, [&] { ++done; });
  Frame(30);
  EXPECT_TRUE(Near(rt->AnchoredPosition(), {0, 200}));
  EXPECT_EQ(done, 2);
  side->SetShow(true);
  Frame(30);
  EXPECT_TRUE(Near(rt->AnchoredPosition(), {300, 200}));
  EXPECT_TRUE(side->IsShown) << "not updated by SetShow";

  // Cut short: a hide in the middle of a show starts from where it is.
  side->SetShow(false);
  // Nine frames, 0.15 s, stop the hide partway.
  Frame(9);
  const Vec2 mid = rt->AnchoredPosition();
  // Takes over from the running hide. Its goal is ShownPos and not an offset from mid, so the
  // element ends at (300, 200) wherever the hide was cut.
  side->SetShow(true);
  Frame(30);
  EXPECT_TRUE(Near(rt->AnchoredPosition(), {300, 200})) << mid.x;

  auto* hidden = MakeSliding(Root, false);
  // 300 minus -150 gives 450: the template's position is taken as the hidden one.
  EXPECT_EQ(hidden->ShownPos, (Vec2{450, 200})) << "placed hidden: shown is MoveBy the other way";
}

// --- press animation ------------------------------------------------------------------------

TEST_F(WidgetTest, PressThenExitReturnsToStartScaleAndTheReleaseDoesNothing) {
  auto* button = Make<NeedClickButton>("NeedClickButton", {200, 200});
  ASSERT_NE(button, nullptr);
  auto* anim = button->GetComponent<ButtonAnimation>();
  engine::RectTransform* rt = anim->Rt();
  const Vec2 at = At("Canvas/NeedClickButton");
  Down(engine::MousePointerId, at);
  Frame(20);
  EXPECT_TRUE(Near(rt->LocalScale(), {0.95f, 0.95f}));
  EXPECT_TRUE(anim->IsDown());

  // Moving off the button with the pointer still down counts as letting go, so the scale starts
  // back here and not at the release.
  Move(engine::MousePointerId, {at.x + 400, at.y});
  EXPECT_FALSE(anim->IsDown());
  Frame(7);  // 0.1 s and a frame
  EXPECT_TRUE(Near(rt->LocalScale(), {1, 1}));
  EXPECT_FALSE(anim->IsTweening());

  Up(engine::MousePointerId, {at.x + 400, at.y});
  EXPECT_FALSE(anim->IsTweening()) << "a release after the exit does nothing";
  EXPECT_TRUE(Near(rt->LocalScale(), {1, 1}));
}

TEST_F(WidgetTest, ReleaseSwellsAndSettlesAndTwoFingersPressTwoButtons) {
  auto* a = Make<NeedClickButton>("NeedClickButton", {100, 300});
  auto* b = Make<NeedClickButton>("NeedClickButton", {600, 300});
  ASSERT_TRUE(a && b);
  // Both copies carry the template's name, so the second is renamed before At looks the two up by
  // path.
  b->GetGameObject().SetName("Other");
  engine::RectTransform* ra = a->Rt();
  engine::RectTransform* rb = b->Rt();
  const Vec2 pa = At("Canvas/NeedClickButton"), pb = At("Canvas/Other");
  Down(1, pa);
  Down(2, pb);
  Frame(15);
  EXPECT_TRUE(Near(ra->LocalScale(), {0.95f, 0.95f}));
  EXPECT_TRUE(Near(rb->LocalScale(), {0.95f, 0.95f}));
  Up(1, pa);
  // The swell is short, so the largest scale is gathered frame by frame; a reading at one fixed
  // frame could miss the top.
  float peak = 0.0f;
  for (int i = 0; i < 12; ++i) {  // 0.2 s
    Frame();
    peak = std::max(peak, ra->LocalScale().x);
  }
  EXPECT_NEAR(peak, 1.03f, 0.005f) << "swells past its size";
  EXPECT_TRUE(Near(rb->LocalScale(), {0.95f, 0.95f})) << "the other finger still holds";
  // The release swells and then settles, and these frames cover the second part.
  Frame(12);
  EXPECT_TRUE(Near(ra->LocalScale(), {1, 1}));
  Up(2, pb);
  Frame(30);
  EXPECT_TRUE(Near(rb->LocalScale(), {1, 1}));
}

TEST_F(WidgetTest, AttentionAnimationPausesWhileHeld) {
  auto* button = Make<NeedClickButton>("NeedClickButton", {200, 200});
  ASSERT_NE(button, nullptr);
  button->TurnOn();
  EXPECT_TRUE(button->IsAnimating());
  const Vec2 at = At("Canvas/NeedClickButton");
  Down(engine::MousePointerId, at);
  EXPECT_FALSE(button->IsAnimating());
  Up(engine::MousePointerId, at);
  Frame(10);
  EXPECT_FALSE(button->IsAnimating()) << "waits the release time (0.3 s)";
  // The 0.3 s wait is 18 frames: after 10 the animation is still off, and after 22 in all it is
  // back.
  Frame(12);
  EXPECT_TRUE(button->IsAnimating());

  // A second press during the wait keeps it off while held.
  Down(engine::MousePointerId, at);
  Up(engine::MousePointerId, at);
  Down(engine::MousePointerId, at);
  // 30 frames are longer than the wait, so the restart begun by the first release must have been
  // dropped by the second press.
  Frame(30);
  EXPECT_FALSE(button->IsAnimating());
  Up(engine::MousePointerId, at);
  // Called while the restart from the release above is pending, which it has to cancel as well.
  button->TurnOffForever();
  Frame(30);
  EXPECT_FALSE(button->IsAnimating());
}

TEST_F(WidgetTest, NormalAttentionButtonClicksWithPressAnimation) {
  auto* button = Make<NeedClickButton2>("NeedClickButton2", {200, 200});
  ASSERT_NE(button, nullptr);
  int clicks = 0;
  button->SetClickCallback([&] { ++clicks; });
  button->TurnOn();
  const Vec2 at = At("Canvas/NeedClickButton2");
  // The press animation scales this transform, so the scale checks look at it and not at the
  // button's root.
  engine::RectTransform* visual = button->ButtonAnimation->Rt();

  // Calling for attention: a press pauses the animation, no press animation.
  Down(engine::MousePointerId, at);
  Frame(10);
  EXPECT_FALSE(button->IsAnimating());
  EXPECT_TRUE(Near(visual->LocalScale(), {1, 1}));
  Up(engine::MousePointerId, at);
  EXPECT_EQ(clicks, 1);
  // Past the 18 frames of the release wait, so the attention animation has resumed.
  Frame(25);
  EXPECT_TRUE(button->IsAnimating());

  button->SetButtonWithoutNeedClick();
  EXPECT_TRUE(button->IsNormal);
  EXPECT_FALSE(button->IsAnimating());
  Down(engine::MousePointerId, at);
  Frame(15);
  EXPECT_TRUE(Near(visual->LocalScale(), {0.95f, 0.95f})) << "the press animation on the visual";
  Up(engine::MousePointerId, at);
  EXPECT_EQ(clicks, 2);
  // Longer than the release wait again; in normal mode no attention animation comes back after a
  // click.
  Frame(30);
  EXPECT_FALSE(button->IsAnimating());
  EXPECT_TRUE(Near(visual->LocalScale(), {1, 1}));
}

TEST_F(WidgetTest, ClickCatcherCallsItsActionOnClicks) {
  engine::Image* shade = Box("Shade", Root, {0, 0}, {1280, 720}, {0, 0, 0, 0.5f});
  auto* catcher = shade->GetGameObject().AddComponent<UIOverlayClick>();
  Click("Canvas/Shade");  // no action yet: nothing happens
  int clicks = 0;
  catcher->Init([&] { ++clicks; });
  Click("Canvas/Shade");
  EXPECT_EQ(clicks, 1);
  // Nothing on the shade takes drags, so a press moved and released on it
  // is a click, by mouse or by finger.
  Drag(engine::MousePointerId, {100, 100}, {400, 100});
  EXPECT_EQ(clicks, 2);
  Down(1, {600, 300});
  Up(1, {900, 300});
  EXPECT_EQ(clicks, 3);
  // Released off the shade: no click.
  shade->Rt()->SetSizeDelta({640, 720});
  // The shade now ends at x = 640, so the press at 100 is on it and the release at 1000 is not.
  Down(2, {100, 300});
  Up(2, {1000, 300});
  EXPECT_EQ(clicks, 3);
}

// --- lazy activation ------------------------------------------------------------------------

TEST_F(WidgetTest, StandInSwapsForItsContentOnceOnScreen) {
  // At x = 2000 the row lies beyond the right edge of the screen.
  engine::RectTransform* row = Node("Row", Root, {2000, 100}, {100, 100});
  engine::RectTransform* content = Node("Content", Root, {0, 0}, {10, 10});
  content->GetGameObject().SetActive(false);
  auto* check = row->GetGameObject().AddComponent<VisibilityUICheck>();
  check->ObjToActivate = content;
  Frame(3);
  EXPECT_TRUE(row->GetGameObject().ActiveSelf()) << "off screen";
  row->SetAnchoredPosition({600, 100});
  Frame(2);
  EXPECT_FALSE(row->GetGameObject().ActiveSelf());
  EXPECT_TRUE(content->GetGameObject().ActiveSelf());
  check->TurnOff();
  EXPECT_TRUE(row->GetGameObject().ActiveSelf());
  EXPECT_FALSE(content->GetGameObject().ActiveSelf());

  // Inside the screen but outside its list's mask: still waiting.
  engine::Image* list = Box("List", Root, {0, 0}, {300, 300});
  list->GetGameObject().AddComponent<engine::Mask>();
  // The list is 300 wide and the row goes to x = 400 within it, so the mask cuts it off although
  // that spot is on the screen.
  row->SetParent(list->Rt());
  row->SetAnchoredPosition({400, 0});
  Frame(3);
  EXPECT_TRUE(row->GetGameObject().ActiveSelf());
}

// --- boost badge and its popup ----------------------------------------------------------------

TEST_F(WidgetTest, BadgeClickOpensItsInfoPopupWhoseBadgeIsOnlyAPicture) {
  auto* badge = Make<BoostLobbyView>("BoostLobbyView", {100, 100});
  ASSERT_NE(badge, nullptr);
  BoostInfo info;
  info.UID = "GFire";
  info.ImplUID = "GFire_Single";
  info.Type = BoostType::B;
  badge->Init(info);
  // The picture is named after ImplUID, while the popup's title and description keys below use
  // UID.
  EXPECT_EQ(badge->BoostImage->Sprite, "T_BI_GFire_Single");
  EXPECT_EQ(badge->BGImage->Color, widgets::BoostColor(BoostType::B));
  badge->SetSelected(false);
  EXPECT_EQ(badge->BGImage->Color, BoostLobbyView::kNotSelected);

  Click("Canvas/BoostLobbyView");
  EXPECT_EQ(badge->Opened(), 1);
  auto* panel = engine::FindFirstObjectOfType<BoostInfoPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(Ui->IsPanelOnTop(panel)) << "opened through the UI manager's stack";
  Frame(40);  // the show animation takes no clicks
  EXPECT_EQ(panel->TitleKey, "SID_BI_GFire_TITLE");
  EXPECT_EQ(panel->DescriptionKey, "SID_BI_GFire_DESC");
  // The key has no translation here, so the label shows the key itself.
  EXPECT_EQ(panel->TitleLabel->Value(), "SID_BI_GFire_TITLE");
  EXPECT_FALSE(engine::CanvasGroup::BlocksRaycastsAt(panel->BoostView->GetGameObject()));
  EXPECT_EQ(panel->BoostView->BoostImage->Sprite, "T_BI_GFire_Single");

  // A click on the inner badge opens nothing more.
  Click("Canvas/BoostInfoPanel/Window/BoostView");
  // The inner badge lets clicks through, so its counter stays at 0 and no second popup appears.
  EXPECT_EQ(panel->BoostView->Opened(), 0);
  Click("Canvas/BoostInfoPanel/Window/CloseButton");
  Frame(50);  // the background fades out, then the manager destroys the popup
  EXPECT_EQ(engine::FindFirstObjectOfType<BoostInfoPanel>(), nullptr);
  EXPECT_FALSE(Ui->IsSomePanelOpened());
}

// --- safe area and drag threshold ---------------------------------------------------------------

TEST_F(WidgetTest, SafeAreaAnchorsByConformedAxes) {
  // A 2000 x 1000 screen with a notch on the left and a bar at the top.
  widgets::FScreenMetrics screen;
  screen.Width = 2000;
  screen.Height = 1000;
  screen.SafeArea = {100, 50, 1800, 900};
  widgets::SetScreenMetricsOverride(screen);
  struct Case {
    bool bX, bY;
    Vec2 Min, Max;
  } cases[] = {{true, true, {0.05f, 0.05f}, {0.95f, 0.95f}},
               {false, true, {0, 0.05f}, {1, 0.95f}},
               {true, false, {0.05f, 0}, {0.95f, 1}},
               {false, false, {0, 0}, {1, 1}}};
  for (const Case& c : cases) {
    engine::RectTransform* frame = Node("Safe", Root, {}, {10, 10});
    auto* safe = frame->GetGameObject().AddComponent<UISafeArea>();
    safe->ConformX = c.bX;
    safe->ConformY = c.bY;
    safe->ApplySafeArea(screen.SafeArea);
    EXPECT_TRUE(Near(frame->AnchorMin(), c.Min)) << c.bX << c.bY;
    EXPECT_TRUE(Near(frame->AnchorMax(), c.Max)) << c.bX << c.bY;
    // 1000 - (50 + 900) = 50, and it is reported even in the rows where Y is not conformed.
    EXPECT_EQ(safe->TopCutoutArea(), 50.0f);
  }

  // A change of the safe area (the phone turned) is applied the next frame.
  engine::RectTransform* frame = Node("Live", Root, {}, {10, 10});
  auto* safe = frame->GetGameObject().AddComponent<UISafeArea>();
  screen.SafeArea = {0, 0, 2000, 880};
  widgets::SetScreenMetricsOverride(screen);
  Frame();
  // Nothing here called ApplySafeArea; the component noticed the new area itself. The top edge is
  // 880 / 1000 = 0.88, which leaves 120 for the cutout.
  EXPECT_TRUE(Near(frame->AnchorMax(), {1, 0.88f}));
  EXPECT_EQ(safe->TopCutoutArea(), 120.0f);
  EXPECT_EQ(safe->LastSafeArea, screen.SafeArea);

  engine::LogCapture log;
  // An object without a RectTransform cannot be anchored: the component logs the object's name at
  // once, and the object is gone by the next frame.
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  bare->AddComponent<UISafeArea>();
  EXPECT_EQ(log.Count(LogLevel::Error, std::string(UISafeArea::kNoRect) + "Bare"), 1);
  Frame();
  EXPECT_EQ(engine::GameObject::Find("Bare", true), nullptr);
}

TEST_F(WidgetTest, DragThresholdGrowsWithDensityOnly) {
  // The expected value is Start * Dpi / 160 with the fraction dropped, but never below Start: 480
  // gives 30, 240 turns 5 into 7.5 and then 7, and 96 would give 6 but keeps 10. A start of 0
  // stays 0.
  struct Case {
    float Dpi, Start, Expected;
  } cases[] = {{160, 10, 10}, {480, 10, 30}, {96, 10, 10}, {240, 5, 7}, {320, 0, 0}};
  for (const Case& c : cases) {
    widgets::FScreenMetrics screen;
    screen.Dpi = c.Dpi;
    widgets::SetScreenMetricsOverride(screen);
    // Set again for each row, because the component writes its result back into this shared value
    // and the next row would otherwise build on it.
    engine::EventSystem::Current().DragThreshold = c.Start;
    engine::GameObject::Create("Threshold")->AddComponent<DragThresholdUtil>();
    Frame();
    EXPECT_EQ(engine::EventSystem::Current().DragThreshold, c.Expected) << c.Dpi;
  }
}

}  // namespace
}  // namespace game::test
