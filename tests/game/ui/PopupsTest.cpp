// The popups made from the general bundle's templates, driven through their
// buttons with synthetic pointer input and timed by the frame clock.
#include <nlohmann/json.hpp>

#include "PanelFixture.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/UiTemplate.h"
#include "game/data/HeroConfig.h"

namespace game::uitest {
namespace {

// A reward popup that records which set-up the factory chose.
class FakeRewardPopup : public PopupPanel, public INewRewardPopup {
 public:
  // One entry per call, in order, so a test can compare the whole sequence and notice an extra or
  // absent step.
  std::vector<std::string> Calls;
  void Init(const Reward& R, const std::string& Title, std::function<void()>) override {
    // The title sits between two spaces, so an empty title with one resource and one hero gives
    // "reward  1 1" with a double space.
    Calls.push_back("reward " + Title + " " + std::to_string(R.Ress.size()) + " " + std::to_string(R.Heroes.size()));
  }
  void Init(const GunInfo*, const HeroInfo* Hero, const HatInfo*, std::function<void()>) override {
    Calls.push_back(Hero ? "items hero" : "items");
  }
  void InitNewChapter(std::function<void()>) override { Calls.push_back("chapter"); }
  void InitForAdFree() override { Calls.push_back("ad-free"); }
  void SetOfferHeader() override { Calls.push_back("offer header"); }
  void SetFinishCloseCallback(std::function<void()>) override { Calls.push_back("finish callback"); }
};

// The BcgrContainerCG field names the child that carries the CanvasGroup. YesNoPanel's template is
// refused without this part, so the fake one supplies it.
constexpr const char* kFakeRewardTemplate = R"({ "Objects": [ {
  "Name": "NewRewardPanel",
  "Components": [ { "Type": "RectTransform", "Fields": { "AnchorMin": [0, 0], "AnchorMax": [1, 1] } },
                  { "Type": "FakeRewardPopup", "Fields": { "BcgrContainerCG": "Bcgr" } } ],
  "Children": [ { "Name": "Bcgr", "Components": [ { "Type": "RectTransform" }, { "Type": "CanvasGroup" } ] } ]
} ] })";

TEST_F(PanelTest, YesNoPromptAnswersThroughItsButtonsOnceShown) {
  int yes = 0;
  YesNoPanel* p = UI->ShowYesNoPanel("Title", "Question", [&] { ++yes; }, false, 0);
  ASSERT_NE(p, nullptr);
  // The popup destroys itself after closing. The handle shows this, while p must not be touched
  // from then on.
  engine::Handle<YesNoPanel> handle(p);
  EXPECT_EQ(p->TitleLabel->Value(), "Title");
  EXPECT_EQ(p->DescLabel->Value(), "Question");
  EXPECT_EQ(&p->GetTransform().Parent()->GetGameObject(), &UI->MainCanvas()->GetGameObject());

  // Pressed before any time is given to the scale-in, so the same button that works later must do
  // nothing yet.
  Press(p->YesButton.Get());
  EXPECT_EQ(yes, 0) << "pointers pass through a popup while it scales in";
  Wait(PopupPanel::SCALE_IN_TIME);
  EXPECT_FALSE(p->IsShowingAnim);
  EXPECT_NEAR(p->InnerPanel->LocalScale().x, 1.0f, 1e-4f) << "the punch returns to full size";
  Press(p->YesButton.Get());
  EXPECT_EQ(yes, 1);
  EXPECT_TRUE(p->IsClosing());
  // The popup is still alive while its background fades, so its button can be hit again, but the
  // action must not run twice.
  Press(p->YesButton.Get());
  EXPECT_EQ(yes, 1) << "no second answer while it closes";
  Wait(PopupPanel::BCGR_FADE_OUT_TIME);
  EXPECT_FALSE(handle) << "destroyed when the background has faded";
  EXPECT_TRUE(Stack().empty());

  // The fourth argument is true this time, which puts the prompt at the battle depth checked
  // below.
  YesNoPanel* q = UI->ShowYesNoPanel("T", "D", [&] { ++yes; }, true, -1);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->GetTransform().LocalPosition().z, UIManager::kBattleZ);
  Wait(PopupPanel::SCALE_IN_TIME);
  Press(q->NoButton.Get());
  Wait(PopupPanel::BCGR_FADE_OUT_TIME);
  EXPECT_EQ(yes, 1) << "no closes without the action";
  EXPECT_TRUE(Stack().empty());
}

TEST_F(PanelTest, YesNoFontSizeChangesOnlyForAPositiveSize) {
  const YesNoPanel* plain = UI->ShowYesNoPanel("T", "D", {}, false, -1);
  ASSERT_NE(plain, nullptr);
  // The size is read from a prompt that leaves it alone, so the test holds whatever the template
  // says.
  const float templateSize = plain->DescLabel->FontSize();
  struct Case {
    int FontSize;
    float Want;
  };
  // Zero and minus one both keep the template's size, and 52 replaces it.
  for (const Case& c : {Case{0, templateSize}, Case{-1, templateSize}, Case{52, 52.0f}}) {
    // A new prompt is made for each case, so a size set on one cannot carry over to the next.
    const YesNoPanel* p = UI->ShowYesNoPanel("T", "D", {}, false, c.FontSize);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->DescLabel->FontSize(), c.Want) << c.FontSize;
  }
}

TEST_F(PanelTest, StartUpPopupsRunTheirActionsAndClose) {
  int ok = 0, accepted = 0;
  UI->ShowNoInternetBigPanel([&] { ++ok; });
  auto* noNet = Top<NoInternetPanel>();
  ASSERT_NE(noNet, nullptr);
  Wait(PopupPanel::SCALE_IN_TIME);
  Press(noNet->OkButton.Get());
  EXPECT_EQ(ok, 1);
  EXPECT_TRUE(noNet->IsClosing());
  Wait(PopupPanel::BCGR_FADE_OUT_TIME);

  UI->ShowTermsPanel([&] { ++accepted; });
  auto* terms = Top<TermsPanel>();
  ASSERT_NE(terms, nullptr);
  Wait(PopupPanel::SCALE_IN_TIME);
  // The fixture's URL opener only records the address, so no browser starts. Pressing terms and
  // then policy fixes the order of the list compared below.
  Press(terms->TermsLinkButton.Get());
  Press(terms->PolicyLinkButton.Get());
  EXPECT_EQ(Opened, (std::vector<std::string>{Utils::Settings().TermsOfUseUrl, Utils::Settings().PrivacySectionUrl}))
      << "each link opens its own page";
  EXPECT_FALSE(terms->IsClosing()) << "the links leave the terms open";
  Press(terms->AcceptButton.Get());
  EXPECT_EQ(accepted, 1);
  Wait(PopupPanel::BCGR_FADE_OUT_TIME);

  UI->ShowNoInternetPanel();
  auto* info = Top<InfoPanel>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->InfoLabel->Value(), "SID_NO_INTERNET");
  // This popup goes into the container, while the yes/no prompt is parented to the main canvas
  // directly.
  EXPECT_EQ(&info->GetTransform().Parent()->GetGameObject(), &Popups->GetGameObject()) << "in the popup container";
  Wait(PopupPanel::SCALE_IN_TIME);
  Press(info->CloseButton.Get());
  Wait(PopupPanel::BCGR_FADE_OUT_TIME);
  EXPECT_TRUE(Stack().empty());

  // Clearing the reference takes away the usual parent, which forces the fallback to the main
  // canvas.
  UI->PopupPanelsContainer.Reset();
  UI->ShowNoAdsPanel();
  // The earlier info popup was destroyed after its close, so the pointer is fetched again from the
  // stack.
  info = Top<InfoPanel>();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(&info->GetTransform().Parent()->GetGameObject(), &UI->MainCanvas()->GetGameObject())
      << "without a container the popup still lands on a canvas";
}

TEST_F(PanelTest, MissingTemplateOpensNothing) {
  UI->SetTemplateResolver([](std::string_view) { return std::string(); });
  int ok = 0;
  UI->ShowNoInternetBigPanel([&] { ++ok; });
  UI->ShowExitPanel([&] { ++ok; });
  UI->ShowSettingsPanel(0.0f, false, {});
  EXPECT_TRUE(Stack().empty());
  // A frame is run before the count is checked, so an action put off to the next frame would be
  // caught too.
  Frame();
  EXPECT_EQ(ok, 0);
}

TEST_F(PanelTest, PopupWithoutBackgroundNeverBlocksTheStack) {
  // From a template: refused when it is loaded.
  std::ifstream in(std::string(TEST_GENERAL_TEMPLATES) + "/YesNoPanel.json");
  nlohmann::json doc = nlohmann::json::parse(in);
  auto& root = doc["Objects"][0];
  // The field that points to the background is removed here and the child itself below, so the
  // template has neither.
  for (auto& c : root["Components"])
    if (c["Type"] == "YesNoPanel") c["Fields"].erase("BcgrContainerCG");
  auto& kids = root["Children"];
  // remove_if moves the children to keep to the front and returns their new end. The erase then
  // drops what is left behind it.
  kids.erase(std::remove_if(kids.begin(), kids.end(), [](const nlohmann::json& k) { return k["Name"] == "Bcgr"; }),
             kids.end());
  // Resolve asks the library before it reads the file, so this altered copy is used in place of
  // the bundle's. TearDown clears it again.
  engine::TemplateLibrary().RegisterFromMemory("general/YesNoPanel", doc.dump());
  // Counted before the attempt, to show that a refused popup leaves no half-made object under the
  // canvas.
  const size_t children = UI->MainCanvasRect()->GetTransform().ChildCount();
  // The capture has to exist before the prompt is requested, or the error would be logged unseen.
  engine::LogCapture log;
  EXPECT_EQ(UI->ShowYesNoPanel("T", "D", {}, false, 0), nullptr);
  EXPECT_TRUE(Stack().empty());
  EXPECT_EQ(UI->MainCanvasRect()->GetTransform().ChildCount(), children);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error,
                      "UI template 'general/YesNoPanel': YesNoPanel on 'YesNoPanel' lacks its required part "
                      "'BcgrContainerCG' (path 'BcgrContainerCG')"));

  // Built in code: its close still finishes after the fade's time.
  PopupPanel* bare = MakePanel<PopupPanel>("Bare");
  // A panel added in code does not go through the template check, so it does open. Without a
  // background to fade, it must still leave the stack and be destroyed in the usual time.
  engine::Handle<PopupPanel> handle(bare);
  UI->ShowPanel(*bare);
  Wait(PopupPanel::SCALE_IN_TIME);
  bare->Close();
  Wait(PopupPanel::BCGR_FADE_OUT_TIME);
  EXPECT_TRUE(Stack().empty());
  EXPECT_FALSE(handle);
}

TEST_F(PanelTest, RewardFactoryChoosesTheSetUpAndSkipsChestsAlone) {
  // The template names its component by type, so the class must be registered before a popup is
  // made from it.
  engine::ComponentRegistry::Get().Register<FakeRewardPopup>();
  engine::TemplateLibrary().RegisterFromMemory("general/NewRewardPanel", kFakeRewardTemplate);
  Reward boxes;
  // Only Boxes is filled, with no resources or heroes, so the popup would have nothing but chests
  // to show.
  boxes.Boxes = {1, 3};
  EXPECT_EQ(UI->ShowNewRewardPanel(&boxes, "T", nullptr, nullptr, nullptr, {}, {}), nullptr);
  // Neither a reward nor a gun, hero or hat is given, so this opens nothing either.
  EXPECT_EQ(UI->ShowNewRewardPanel(nullptr, "T", nullptr, nullptr, nullptr, {}, {}), nullptr);
  EXPECT_TRUE(Stack().empty()) << "a reward of chests alone opens nothing";

  HeroInfo hero;
  // With no reward but a hero, the factory takes the items set-up. The last argument is a real
  // callback, so it is handed over as a second step.
  IPanel* items = UI->ShowNewRewardPanel(nullptr, "", nullptr, &hero, nullptr, {}, [] {});
  ASSERT_NE(items, nullptr);
  EXPECT_EQ(dynamic_cast<FakeRewardPopup*>(items)->Calls, (std::vector<std::string>{"items hero", "finish callback"}));

  Reward a(std::vector<Resource>{Resource{ResType::SOFT, 10, -1}});
  Reward b;
  b.Heroes = {"H1"};
  // The two rewards are joined into one popup: a brings one resource and b one hero, hence the
  // counts 1 1. No finish callback is recorded, as none was given.
  IPanel* merged = UI->ShowNewRewardPanel(std::vector<Reward>{a, b});
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(dynamic_cast<FakeRewardPopup*>(merged)->Calls, (std::vector<std::string>{"reward  1 1"}));
  // The items popup was never closed, so it is still on the stack under the merged one.
  EXPECT_EQ(Stack().size(), 2u);
}

TEST_F(PanelTest, ShowHideGroupFadesAndDeactivates) {
  engine::RectTransform* rt = Node("Overlay", Popups, {0, 0}, {10, 10});
  auto* group = rt->GetGameObject().AddComponent<engine::CanvasGroup>();
  // Zero alpha and an inactive object together make up the hidden state the overlay starts from.
  group->Alpha = 0.0f;
  auto* overlay = rt->GetGameObject().AddComponent<UIShowHidePanel>();
  overlay->CanvasG = group;
  rt->GetGameObject().SetActive(false);

  overlay->SetShow(false);
  EXPECT_FALSE(rt->GetGameObject().ActiveSelf()) << "already hidden: nothing";
  overlay->SetShow(true);
  EXPECT_TRUE(rt->GetGameObject().ActiveSelf());
  Wait(UIShowHidePanel::FADE_TIME);
  EXPECT_FLOAT_EQ(group->Alpha, 1.0f);
  overlay->SetShow(false);
  Wait(UIShowHidePanel::FADE_TIME / 2);
  EXPECT_TRUE(rt->GetGameObject().ActiveSelf()) << "still fading";
  // Showing again halfway must call off the deactivation due at the end of the fade-out. The full
  // fade time waited next goes past that moment, so a leftover one would be noticed.
  overlay->SetShow(true);
  Wait(UIShowHidePanel::FADE_TIME);
  EXPECT_TRUE(rt->GetGameObject().ActiveSelf()) << "shown again before the fade ended: stays";
  EXPECT_FLOAT_EQ(group->Alpha, 1.0f);
  // This time the fade-out is left to run to its end, so the overlay becomes transparent and is
  // then deactivated.
  overlay->SetShow(false);
  Wait(UIShowHidePanel::FADE_TIME);
  EXPECT_FLOAT_EQ(group->Alpha, 0.0f);
  EXPECT_FALSE(rt->GetGameObject().ActiveSelf());
}

}  // namespace
}  // namespace game::uitest
