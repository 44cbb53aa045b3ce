// The loader overlay, its tip and the small scene components, built in code
// on a canvas and stepped at a fixed 1/60 s (the fades' and tasks' clock).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Loop.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Game.h"
#include "game/services/Locale.h"
#include "game/ui/LoaderHelp.h"
#include "game/ui/UILoaderBetween.h"
#include "game/ui/UIManager.h"
#include "game/ui/widgets/DisableAfterPlay.h"
#include "game/ui/widgets/Rotate.h"
#include "game/ui/widgets/UIfps.h"
#include "tests/engine/ui/UiTestDriver.h"

namespace game::uitest {
namespace {

// The frame counts in the tests follow from this step: half a second is 30 frames, a quarter is
// 15.
constexpr float kDt = 1.0f / 60.0f;

void StepFrames(int frames) {
  for (int i = 0; i < frames; ++i) engine::Loop::Step(kDt);
}

// Frames until `done` holds, at most `limit`; -1 when it never did.
template <class F>
int FramesUntil(F&& done, int limit = 600) {
  // The condition is tested before each step, so one that already holds gives 0, and once more
  // after the last step. The default limit of 600 frames is ten seconds.
  for (int i = 0; i < limit; ++i) {
    if (done()) return i;
    StepFrames(1);
  }
  return done() ? limit : -1;
}

// Builds an inactive overlay with two images to fade and a tip inside it. Tests call the loader or
// the tip directly and step frames by hand, so no time passes between a call and the checks that
// follow it.
class LoaderOverlay : public engine::uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    Canvas = MakeCanvas("Canvas");
    engine::RectTransform* root = Node("Loader", Canvas, {0, 0}, {1280, 720});
    Loader = root->GetGameObject().AddComponent<UILoaderBetween>();
    First = Box("Bcgr", root, {0, 0}, {1280, 720});
    Second = Box("Band", root, {0, 0}, {1280, 200});
    Loader->LoaderBcgrImages = {engine::Handle<engine::Image>(First), engine::Handle<engine::Image>(Second)};

    // The tip: a bubble, a label, a triangle and four anchors.
    engine::RectTransform* tip = Node("Help", root, {0, 0}, {900, 240});
    Help = tip->GetGameObject().AddComponent<LoaderHelp>();
    Help->CanvasGroup = engine::Handle<engine::CanvasGroup>(tip->GetGameObject().AddComponent<engine::CanvasGroup>());
    Help->MainImage = engine::Handle<engine::Image>(Box("Bubble", tip, {0, 0}, {860, 170}));
    engine::RectTransform* text = Node("TextParent", tip, {0, 0}, {800, 140});
    Help->HelpTextParent = engine::Handle<engine::RectTransform>(text);
    Help->HelpLabel = engine::Handle<engine::Text>(Node("Label", text, {0, 0}, {800, 140})->GetGameObject().AddComponent<engine::Text>());
    // Sprites and heights pair up by look, not by tip index: tip 1 gets the first sprite, tip 2
    // the second sprite and the height 12.
    Help->HelpSprites = {"TipMatch", "TipLobby"};
    Help->YPositions = {0.0f, 12.0f};
    // Four anchors serve tip indices 0 to 3, so 4 is the first index without one.
    for (int i = 0; i < 4; ++i)
      Help->TriangleParents.emplace_back(Node("Anchor" + std::to_string(i), tip, {200.0f * i, 170}, {40, 24}));
    Help->Triangle = engine::Handle<engine::RectTransform>(Node("Triangle", Help->TriangleParents[0].Get(), {0, 0}, {40, 24}));
    tip->GetGameObject().SetActive(false);
    Loader->LoaderHelp = engine::Handle<LoaderHelp>(Help);
    // Tip and overlay both start inactive, so a test that finds one active knows that the call
    // under test switched it on.
    root->GetGameObject().SetActive(false);
  }

  // A root with the two managers the tip reads: the UI manager's counters
  // and the localisation.
  UIManager* MakeRoot() {
    engine::GameObject* go = engine::GameObject::Create("Game");
    Root = go->AddComponent<Game>();
    engine::GameObject* services = engine::GameObject::Create("Services");
    services->GetTransform().SetParent(&go->GetTransform());
    UIManager* ui = services->AddComponent<UIManager>();
    services->AddComponent<Locale>();
    engine::LogCapture quiet;  // the root misses most of its managers here
    Root->InitGameComponents();
    return ui;
  }

  engine::RectTransform* Canvas = nullptr;
  UILoaderBetween* Loader = nullptr;
  engine::Image* First = nullptr;
  engine::Image* Second = nullptr;
  LoaderHelp* Help = nullptr;
  Game* Root = nullptr;
};

TEST_F(LoaderOverlay, ShowFadesInOverHalfASecondByDefaultThenRunsTheAction) {
  // -1 stands for no time chosen; Show() then writes its default of 0.5 into the field itself.
  ASSERT_EQ(Loader->timeToShowHide, -1.0f);
  int done = 0;
  Loader->Show([&done] { ++done; });
  EXPECT_TRUE(Loader->GetGameObject().ActiveSelf());
  EXPECT_EQ(Loader->timeToShowHide, 0.5f);
  StepFrames(1);
  EXPECT_LT(First->Color.a, 0.5f) << "fades from clear";
  const int frames = FramesUntil([&done] { return done > 0; });
  // Half a second is 30 frames and one has been stepped already, so about 29 are left. The range
  // allows a frame or two for where the fade and its callback fall.
  EXPECT_GE(frames, 28);
  EXPECT_LE(frames, 31);
  EXPECT_FLOAT_EQ(First->Color.a, 1.0f);
  EXPECT_FLOAT_EQ(Second->Color.a, 1.0f);
  // More frames after the end, to catch a callback that would run again.
  StepFrames(10);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(Loader->GetGameObject().ActiveSelf()) << "it covers the screen until the next scene hides it";
}

TEST_F(LoaderOverlay, ShowWithEveryImageInactiveFadesNothingButStillCallsBack) {
  // A quarter of a second is 15 frames. The wait lasts about as long with nothing to fade, so
  // callers see the same timing.
  Loader->timeToShowHide = 0.25f;
  First->GetGameObject().SetActive(false);
  Second->GetGameObject().SetActive(false);
  // A value that neither end of a fade would leave behind, so finding it unchanged shows that the
  // image was not touched.
  First->Color.a = 0.3f;
  int done = 0;
  Loader->Show([&done] { ++done; });
  const int frames = FramesUntil([&done] { return done > 0; });
  EXPECT_GE(frames, 13);
  EXPECT_LE(frames, 16);
  EXPECT_FLOAT_EQ(First->Color.a, 0.3f);
}

TEST_F(LoaderOverlay, HideFadesOutDeactivatesThenCallsBack) {
  int done = 0;
  // Starts as true, so a false afterwards means the overlay was already inactive when the callback
  // ran.
  bool bActiveAtCallback = true;
  Loader->Hide(false, true, [&] {
    ++done;
    bActiveAtCallback = Loader->GetGameObject().ActiveSelf();
  });
  // SetUp left the overlay inactive, so Hide() has switched it on itself in order to fade it out.
  EXPECT_TRUE(Loader->GetGameObject().ActiveSelf());
  EXPECT_GT(FramesUntil([&done] { return done > 0; }), 25);
  EXPECT_FALSE(bActiveAtCallback);
  EXPECT_FLOAT_EQ(First->Color.a, 0.0f);
  EXPECT_TRUE(Second->GetGameObject().ActiveSelf()) << "no tip asked for: the band stays";
}

TEST_F(LoaderOverlay, ShowHideOverlayRunsTheActionWhileCovered) {
  std::vector<std::string> seen;
  // The alpha is compared with exactly 1: the action must run between the two fades, when the
  // screen is fully covered. One entry in the list also means it ran once.
  Loader->ShowHideOverlay([&] { seen.push_back(First->Color.a == 1.0f ? "covered" : "visible"); });
  EXPECT_NE(FramesUntil([&] { return !Loader->GetGameObject().ActiveSelf(); }), -1);
  EXPECT_EQ(seen, std::vector<std::string>{"covered"});
  EXPECT_FLOAT_EQ(First->Color.a, 0.0f);
}

TEST_F(LoaderOverlay, DeactivatedOverlayNeverCallsBack) {
  int done = 0;
  Loader->Show([&done] { ++done; });
  StepFrames(5);
  // Switching the object off in mid-fade ends the fade and drops its callback. The 60 frames that
  // follow are twice the default time, so a late call would have shown.
  Loader->GetGameObject().SetActive(false);
  StepFrames(60);
  EXPECT_EQ(done, 0);
}

TEST_F(LoaderOverlay, TipPicksItsLookAndAnchorAndIgnoresIndicesWithoutOne) {
  Help->ShowHelp(4, "no anchor", true);
  EXPECT_FALSE(Help->GetGameObject().ActiveSelf()) << "as many anchors as the index: nothing";
  Help->ShowHelp(-1, "negative", true);
  EXPECT_FALSE(Help->GetGameObject().ActiveSelf());

  // The last argument picks the direction, true to fade in and false to fade out. The text, sprite
  // and anchor are set at once in both cases, before any frame is stepped.
  Help->ShowHelp(2, "to the lobby", true);
  EXPECT_TRUE(Help->GetGameObject().ActiveSelf());
  EXPECT_EQ(Help->HelpLabel->Value(), "to the lobby");
  EXPECT_EQ(Help->MainImage->Sprite, "TipLobby");
  EXPECT_EQ(Help->HelpTextParent->AnchoredPosition().y, 12.0f);
  // The triangle is moved under the anchor of the tip's index, so its place follows from the
  // anchor.
  EXPECT_EQ(Help->Triangle->ParentRect(), Help->TriangleParents[2].Get());
  EXPECT_EQ(Help->CanvasGroup->Alpha, 0.0f) << "fades in from clear";
  // Thirty frames are half a second, by which time the fade must be complete.
  StepFrames(30);
  EXPECT_FLOAT_EQ(Help->CanvasGroup->Alpha, 1.0f);

  Help->ShowHelp(1, "into a match", false);
  EXPECT_EQ(Help->MainImage->Sprite, "TipMatch");
  EXPECT_EQ(Help->Triangle->ParentRect(), Help->TriangleParents[1].Get());
  EXPECT_EQ(Help->CanvasGroup->Alpha, 1.0f) << "fades out from opaque";
  StepFrames(30);
  EXPECT_FLOAT_EQ(Help->CanvasGroup->Alpha, 0.0f);
}

TEST_F(LoaderOverlay, ArrivalRepeatsTheTipTakenOnTheWayOut) {
  UIManager* ui = MakeRoot();
  // No tip into a match taken yet: nothing to repeat.
  Loader->Hide(true, true, {});
  EXPECT_FALSE(Help->GetGameObject().ActiveSelf());
  StepFrames(60);
  // Switched on again so that the check at the end shows the second Hide() taking the band away,
  // whatever the first one left.
  Second->GetGameObject().SetActive(true);

  // The leaving scene takes tip 0 into a match; the arriving one shows it again.
  const int tip = ui->GetLoaderHelpIndex(true);
  ASSERT_EQ(tip, 0);
  // Puts the tip up with a text of its own, which is how the loader comes to know of a tip that
  // Hide() can repeat.
  Loader->EnableFakeTextAndHelp(tip, "leaving");
  Loader->Hide(true, true, {});
  EXPECT_TRUE(Help->GetGameObject().ActiveSelf());
  // The text is looked up afresh by the tip's key on arrival, so "leaving" is gone.
  EXPECT_EQ(Help->HelpLabel->Value(), Root->Locale()->Get(UILoaderBetween::HelpKey(0)));
  EXPECT_FALSE(Second->GetGameObject().ActiveSelf()) << "the band goes with a tip";
}

TEST(LoaderTips, CountersAlternateIntoAMatchAndStopAtThreeToTheLobby) {
  engine::ResetEngine();
  UIManager* ui = engine::GameObject::Create("UI")->AddComponent<UIManager>();
  std::vector<int> match, lobby;
  for (int i = 0; i < 4; ++i) match.push_back(ui->GetLoaderHelpIndex(true));
  for (int i = 0; i < 4; ++i) lobby.push_back(ui->GetLoaderHelpIndex(false));
  // The two directions count separately: into a match the index goes back to 0 after 1, to the
  // lobby it starts at 2 and stays at 3.
  EXPECT_EQ(match, (std::vector<int>{0, 1, 0, 1}));
  EXPECT_EQ(lobby, (std::vector<int>{2, 3, 3, 3}));
  EXPECT_EQ(UILoaderBetween::HelpKey(3), "SID_LOADER_HELP_3");
  engine::ResetEngine();
}

// ---- small components ---------------------------------------------------------

TEST(UIfpsLabel, RateColourAndAZeroFrameTime) {
  engine::ResetEngine();
  auto* fps = engine::GameObject::Create("Fps")->AddComponent<UIfps>();
  auto* text = fps->GetGameObject().AddComponent<engine::Text>();
  fps->TextComp = engine::Handle<engine::Text>(text);
  struct Case {
    float Seconds;
    const char* Text;
    engine::Color Color;
  };
  // The expected colours come from RateColor() itself, so the test fixes where the colour changes,
  // at 24 and at 30, and leaves the shades open.
  const engine::Color red = UIfps::RateColor(0.0f), yellow = UIfps::RateColor(24.0f), green = UIfps::RateColor(30.0f);
  EXPECT_NE(red, yellow);
  EXPECT_NE(yellow, green);
  // The cases sit on both sides of each limit: 20 is below 24, 24 is on it, 29 is just short of
  // 30. The rate comes from dividing by a float, and 1/30 s must still count as 30.
  for (const Case& c : {Case{1.0f / 20.0f, "20 FPS", red}, Case{1.0f / 24.0f, "24 FPS", yellow},
                        Case{1.0f / 29.0f, "29 FPS", yellow}, Case{1.0f / 30.0f, "30 FPS", green},
                        Case{1.0f / 144.0f, "144 FPS", green}}) {
    SCOPED_TRACE(c.Text);
    fps->ShowFrame(c.Seconds);
    EXPECT_EQ(text->Value(), c.Text);
    EXPECT_EQ(text->Color, c.Color);
  }
  // A frame of no time has no rate: no division, no "inf".
  fps->ShowFrame(0.0f);
  EXPECT_EQ(text->Value(), UIfps::kNoRate);
  // No rate at all for a zero or a negative time, so callers have to test the result before using
  // it.
  EXPECT_FALSE(UIfps::Rate(0.0f));
  EXPECT_FALSE(UIfps::Rate(-0.01f));
  engine::ResetEngine();
}

TEST(SmallComponents, RotateWithoutSpeedDisablesItselfAndNeverTurns) {
  engine::ResetEngine();
  auto* still = engine::GameObject::Create("Still")->AddComponent<Rotate>();
  auto* spin = engine::GameObject::Create("Spin")->AddComponent<Rotate>();
  // 90 degrees a second is 1.5 degrees a frame at the fixed step.
  spin->RotateSpeed = {0.0f, 0.0f, 90.0f};
  StepFrames(60);
  EXPECT_FALSE(still->Enabled());
  EXPECT_EQ(still->GetGameObject().GetTransform().LocalRotation(), 0.0f);
  EXPECT_TRUE(spin->Enabled());
  // Sixty frames of turning make 90 degrees and fifty-nine make 88.5. Both are within the
  // tolerance, so it does not matter whether the first frame already turns.
  EXPECT_NEAR(spin->GetGameObject().GetTransform().LocalRotation(), 88.5f, 2.0f);
  engine::ResetEngine();
}

TEST(SmallComponents, DisableAfterPlayWaitsForItsEffect) {
  engine::ResetEngine();
  // Neither a particle system nor a clip: it stays as it is.
  auto* idle = engine::GameObject::Create("Idle")->AddComponent<DisableAfterPlay>();
  auto* burst = engine::GameObject::Create("Burst")->AddComponent<DisableAfterPlay>();
  auto* ps = burst->GetGameObject().AddComponent<engine::ParticleSystem>();
  ps->Duration = 0.5f;
  burst->PS = engine::Handle<engine::ParticleSystem>(ps);
  // Enabled again to read its set-up, as a pooled effect is.
  burst->GetGameObject().SetActive(false);
  burst->GetGameObject().SetActive(true);
  auto* gone = engine::GameObject::Create("Gone");
  auto* once = gone->AddComponent<DisableAfterPlay>();
  once->bDestroy = true;
  auto* player = gone->AddComponent<engine::ClipPlayer>();
  engine::AnimClip pop;
  pop.Name = "Pop";
  pop.Length = 0.25f;
  player->Clips.push_back(pop);
  once->Anim = engine::Handle<engine::ClipPlayer>(player);
  gone->SetActive(false);
  gone->SetActive(true);
  // A handle turns false once its object is destroyed, whereas the raw pointer would dangle; after
  // the steps below only the handle may be asked.
  engine::Handle<engine::GameObject> goneHandle(gone);

  // Twenty frames are a third of a second, past the 0.25 s clip but short of the 0.5 s burst, so
  // one effect has ended and the other has not.
  StepFrames(20);
  EXPECT_TRUE(burst->GetGameObject().ActiveSelf());
  EXPECT_FALSE(goneHandle) << "a quarter-second clip, destroyed";
  // Forty frames in all, two thirds of a second, which is past the burst's duration too.
  StepFrames(20);
  EXPECT_FALSE(burst->GetGameObject().ActiveSelf()) << "half a second, deactivated";
  EXPECT_TRUE(idle->Enabled());
  EXPECT_TRUE(idle->GetGameObject().ActiveSelf());
  engine::ResetEngine();
}

}  // namespace
}  // namespace game::uitest
