// The panel state machine, the stack and its closing rules, the back key,
// scene resets, and the shared colours and loader tips.
#include "PanelFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"

namespace game::uitest {
namespace {

// ScriptedPanel ends its animations only through FinishShow and FinishClose, so the test can hold
// the panel in each state without running frames.
TEST_F(PanelTest, ShowAndCloseAreRefusedWhileAnimating) {
  ScriptedPanel* p = MakePanel("P");
  int shows = 0, closeStarts = 0, closeFinishes = 0;
  auto a = UI->PanelStartShowEvent.Add([&](IPanel&) { ++shows; });
  auto b = UI->PanelStartCloseEvent.Add([&](IPanel&) { ++closeStarts; });
  auto c = UI->PanelFinishCloseEvent.Add([&](IPanel&) { ++closeFinishes; });

  UI->ShowPanel(*p);
  EXPECT_TRUE(p->IsShown() && p->IsShowingAnim);
  p->Close();
  EXPECT_FALSE(p->IsClosing()) << "no close while it opens";
  p->FinishShow();
  EXPECT_TRUE(p->IsShown() && !p->IsShowingAnim);

  p->Close();
  EXPECT_TRUE(p->IsClosing());
  p->Show();
  p->Close();
  EXPECT_TRUE(p->IsClosing() && !p->IsShowingAnim) << "no re-open while it closes";
  // Close was called three times: while opening, once open, and again while closing. Only the
  // middle call may start a close.
  EXPECT_EQ(closeStarts, 1);
  EXPECT_EQ(Stack().size(), 1u) << "a closing panel stays on the stack";

  p->FinishClose();
  EXPECT_FALSE(p->IsShown() || p->IsClosing());
  EXPECT_TRUE(Stack().empty());
  // The Show made during the close was refused, so it must not have raised the start event either.
  EXPECT_EQ(shows, 1);
  EXPECT_EQ(closeFinishes, 1);
  EXPECT_TRUE(p->GetGameObject().IsAlive()) << "a panel that is not deleted on close stays";
}

TEST_F(PanelTest, PanelShownTwiceIsOnTheStackOnce) {
  ScriptedPanel* a = MakePanel("A");
  ScriptedPanel* b = MakePanel("B");
  UI->ShowPanel(*a);
  a->FinishShow();
  UI->ShowPanel(*b);
  // The stack is A, B at this point. Showing A again must move its entry to give B, A, not add a
  // third one.
  UI->ShowPanel(*a);
  ASSERT_EQ(Stack().size(), 2u);
  EXPECT_EQ(Stack().back(), a) << "shown again, it moves to the top";
  // A close is refused during an opening, so the animation is ended before A is closed.
  a->FinishShow();
  a->Close();
  a->FinishClose();
  ASSERT_EQ(Stack().size(), 1u) << "its one close takes it off for good";
  EXPECT_EQ(Stack().back(), b);
}

TEST_F(PanelTest, IsPanelOnTopLooksThroughClosingPanels) {
  ScriptedPanel* a = MakePanel("A");
  ScriptedPanel* b = MakePanel("B");
  ScriptedPanel* c = MakePanel("C");
  ScriptedPanel* outside = MakePanel("Outside");
  EXPECT_FALSE(UI->IsPanelOnTop(a)) << "empty stack";
  // Shown in this order, the stack is A, B, C with C on top.
  for (ScriptedPanel* p : {a, b, c}) {
    UI->ShowPanel(*p);
    p->FinishShow();
  }
  EXPECT_TRUE(UI->IsPanelOnTop(c));
  EXPECT_FALSE(UI->IsPanelOnTop(b)) << "under one open panel";
  // Both stay on the stack until FinishClose, so A is still covered by two entries, but neither
  // counts as open.
  b->Close();
  c->Close();
  EXPECT_TRUE(UI->IsPanelOnTop(a)) << "under two closing panels";
  // Looking down from the top passes C and B, which are closing, and meets A, which is open and is
  // not the panel asked about.
  EXPECT_FALSE(UI->IsPanelOnTop(outside)) << "a panel off the stack is looked at past every entry";
  a->Close();
  // With no open entry left to stop the search, the answer is true even for a panel that was never
  // shown.
  EXPECT_TRUE(UI->IsPanelOnTop(outside)) << "every entry is closing";
  // C has to finish closing before it can be shown again, as Show is refused during a close. Once
  // back on top and open, it hides both B and the outside panel.
  c->FinishClose();
  UI->ShowPanel(*c);
  EXPECT_FALSE(UI->IsPanelOnTop(b));
  EXPECT_FALSE(UI->IsPanelOnTop(outside));
}

TEST_F(PanelTest, BackKeyClosesTheTopPanelUnlessItRefuses) {
  ScriptedPanel* below = MakePanel("Below");
  ScriptedPanel* top = MakePanel("Top");
  for (ScriptedPanel* p : {below, top}) {
    UI->ShowPanel(*p);
    p->FinishShow();
  }
  top->bAllowBack = false;
  // Back stands in for the device's key and reaches the panels through the handler that the
  // fixture put on the UI object.
  engine::EventSystem::Current().Back();
  EXPECT_FALSE(top->IsClosing()) << "a panel that refuses back swallows the key";
  EXPECT_EQ(Stack().size(), 2u) << "and no prompt opens";

  top->bAllowBack = true;
  engine::EventSystem::Current().Back();
  EXPECT_TRUE(top->IsClosing());
  // The closing panel is still the top entry, so one key press too many cannot close the panel
  // underneath as well.
  engine::EventSystem::Current().Back();
  EXPECT_FALSE(below->IsClosing()) << "the key while the top still closes does nothing";

  UI->CloseTopPanel(false);
  EXPECT_FALSE(below->IsClosing()) << "only the back button closes from here";
  // Only now does the top panel leave the stack, which lets the next key press reach the one
  // below.
  top->FinishClose();
  engine::EventSystem::Current().Back();
  EXPECT_TRUE(below->IsClosing());
  below->FinishClose();
  // Four key presses were made, each with a panel on the stack, and none may lead to the exit
  // action.
  EXPECT_EQ(Exits, 0);
}

TEST_F(PanelTest, BackKeyWithNothingOpenAsksBeforeLeaving) {
  engine::EventSystem::Current().Back();
  YesNoPanel* prompt = Top<YesNoPanel>();
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->TitleLabel->Value(), "SID_EXITP_T");
  EXPECT_EQ(prompt->DescLabel->FontSize(), UIManager::kExitFontSize);
  // A popup takes no pointer input while it scales in, so the button cannot be pressed earlier.
  Wait(PopupPanel::SCALE_IN_TIME);
  // The exit action was replaced by the fixture with a counter, so answering yes does not end the
  // test program.
  Press(prompt->YesButton.Get());
  EXPECT_EQ(Exits, 1);
}

TEST_F(PanelTest, BackKeyLeavesAtOnceWhereNoPromptCanOpen) {
  // A screen without the prompt's template (a bare scene) cannot ask.
  UI->SetTemplateResolver([](std::string_view) { return std::string(); });
  // One press is enough here: the exit action runs directly, where the test above needed an answer
  // first.
  engine::EventSystem::Current().Back();
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(Exits, 1);
}

TEST_F(PanelTest, BigPanelStaysOnTheStackUntilItsDisappearanceEnds) {
  ScriptedBigPanel* big = MakePanel<ScriptedBigPanel>("Big");
  // Starting inactive makes the check after ShowPanel meaningful.
  big->GetGameObject().SetActive(false);
  bool bClosingSeen = false;
  int starts = 0;
  // The closing flag is read inside the callback because a check after Close returns could not
  // tell whether the flag was set before or after the callback ran.
  big->CloseStartCallback = [&](IPanel& p) {
    ++starts;
    bClosingSeen = p.IsClosing();
  };
  UI->ShowPanel(*big);
  EXPECT_TRUE(big->GetGameObject().ActiveSelf()) << "showing activates it";
  big->FinishShow();
  big->Close();
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(bClosingSeen) << "the hub sees it as closing already";
  EXPECT_EQ(Stack().size(), 1u);
  // The end of the close takes the panel off the stack and deactivates its object, which lives on
  // to be shown again.
  big->FinishClose();
  EXPECT_TRUE(Stack().empty());
  EXPECT_FALSE(big->GetGameObject().ActiveSelf());
  EXPECT_TRUE(big->GetGameObject().IsAlive()) << "never destroyed";

  FadingBigPanel* faded = MakePanel<FadingBigPanel>("Faded");
  // The group must be there before the panel is shown, since FadingBigPanel looks it up when the
  // show starts.
  auto* group = faded->GetGameObject().AddComponent<engine::CanvasGroup>();
  UI->ShowPanel(*faded);
  // Wait rounds to whole frames and adds one, so the fade is past its end: 0.5 s would give 30 + 1
  // = 31 frames.
  Wait(BigPanel::FADE_TIME);
  EXPECT_FALSE(faded->IsShowingAnim);
  EXPECT_FLOAT_EQ(group->Alpha, 1.0f);
  engine::EventSystem::Current().Back();
  // Half a fade leaves the panel closing. The full wait that follows takes the total to one and a
  // half fades, past the end.
  Wait(BigPanel::FADE_TIME / 2);
  EXPECT_EQ(Stack().size(), 1u) << "on the stack while it fades out";
  Wait(BigPanel::FADE_TIME);
  EXPECT_TRUE(Stack().empty());
  EXPECT_FALSE(faded->GetGameObject().ActiveSelf());
}

TEST_F(PanelTest, SceneLoadLeavesAnEmptyStack) {
  engine::DontDestroyOnLoad(&UI->GetGameObject());
  UI->ShowInfoPanel("old scene");
  ASSERT_EQ(Stack().size(), 1u);
  // Handles turn empty when their object dies, so they can be tested after the load, when raw
  // pointers would dangle.
  engine::Handle<engine::Component> popup(&Stack().back()->PanelComponent());
  engine::Handle<engine::Component> canvas(UI->MainCanvas());
  ASSERT_TRUE(engine::SceneManager::LoadSceneFromMemory("Empty", R"({ "Objects": [] })"));
  UI->ResetForNewScene();
  EXPECT_FALSE(UI->IsSomePanelOpened());
  EXPECT_FALSE(popup) << "the old popup went with its scene";
  EXPECT_FALSE(canvas);
  EXPECT_EQ(UI->MainCanvas(), nullptr) << "the canvas cache was cleared with it";
  // Scenes loaded from memory are dropped here so that they do not outlive the test.
  engine::SceneLibrary().ClearMemory();
}

TEST_F(PanelTest, BoostColoursAndLoaderTips) {
  // A copy, because the manager's own list is cut short further down and the full set is still
  // needed to compare with.
  const std::vector<engine::Color> four = UI->BoostTypeColors;
  struct Case {
    BoostType Type;
    size_t Index;
  };
  // NONE and E share the first colour with A, so six types map onto four entries.
  for (const Case& c : {Case{BoostType::NONE, 0}, Case{BoostType::A, 0}, Case{BoostType::E, 0},
                        Case{BoostType::B, 1}, Case{BoostType::C, 2}, Case{BoostType::D, 3}}) {
    const engine::Color got = UI->GetBoostColor(c.Type);
    EXPECT_EQ(got.r, four[c.Index].r) << ToString(c.Type);
    EXPECT_EQ(got.b, four[c.Index].b) << ToString(c.Type);
  }
  // Two entries leave only indexes 0 and 1. C and D would need 2 and 3 and must get a fully
  // transparent colour, not a read past the end, while B at 1 still works.
  UI->BoostTypeColors.resize(2);
  for (BoostType t : {BoostType::C, BoostType::D}) EXPECT_EQ(UI->GetBoostColor(t).a, 0.0f) << ToString(t);
  EXPECT_EQ(UI->GetBoostColor(BoostType::B).a, four[1].a);

  // No tip has been handed out yet, which reads as -1.
  EXPECT_EQ(UI->GetCurrentHelpIndex(true), -1);
  std::vector<int> toMatch, toLobby;
  for (int i = 0; i < 3; ++i) toMatch.push_back(UI->GetLoaderHelpIndex(true));
  for (int i = 0; i < 3; ++i) toLobby.push_back(UI->GetLoaderHelpIndex(false));
  // Tips on the way to a match start at 0 and the third call is back at 0. Those to the lobby
  // start at 2, reach 3 and stay there on the third call.
  EXPECT_EQ(toMatch, (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(toLobby, (std::vector<int>{2, 3, 3}));
  EXPECT_EQ(UI->GetCurrentHelpIndex(true), 0) << "reading does not advance";
}

}  // namespace
}  // namespace game::uitest
