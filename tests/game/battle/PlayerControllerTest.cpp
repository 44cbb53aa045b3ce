// The controllers' match slots: card offers through the HUD (oldest level
// first), pickups turned into boosts, the campaign carry-over, and the
// start-of-match call on every controller.
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlState.h"
#include "game/battle/PickupItem.h"
#include "game/battle/PlayerController.h"
#include "game/battle/UIBrawlController.h"
#include "tests/game/battle/HeroTestFixture.h"

namespace game::test {
namespace {

// One card per offer, named after the level it was drawn for.
class OfferingController : public PlayerController {
 public:
  // Gives back exactly one card whatever the gun, with the asked level in its UID. The offers seen
  // by the HUD therefore show which level each card was drawn for, and no boost configuration is
  // needed.
  std::vector<BoostConfig::EntryPtr> GetAvailableBoostForLevel(int Level, GunType) override {
    auto card = std::make_shared<BoostInfo>();
    card->UID = "L" + std::to_string(Level);
    return {card};
  }
};

class CountingController : public RecordingController {
 public:
  int Ready = 0;
  // Replaces the base reaction instead of extending it, so a start leaves just the count behind.
  void ReadyToBrawl() override { ++Ready; }
};

class PlayerControllerTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    MakeRoot();
  }
  // A player hero whose controller offers cards through a stand-in HUD of a
  // match in state Running.
  struct Player {
    Parts P;
    OfferingController* C = nullptr;
    UIBrawlController* UI = nullptr;
    BrawlState* State = nullptr;
  };
  // The hero begins play before the HUD exists, so nothing from that start can land in its
  // BoostOffers. The match state is put in by hand, and State is a borrowed pointer into the
  // BrawlMode that owns it; it is good for as long as that object lives.
  Player MakePlayer(bool bRunning) {
    Player p;
    p.P = MakeHero();
    p.C = engine::GameObject::Create("PlayerController")->AddComponent<OfferingController>();
    p.P.H->BeginPlay(Data(0), p.C);
    p.UI = engine::GameObject::Create("UI")->AddComponent<UIBrawlController>();
    engine::LogCapture quiet;  // a match object without a set-up complains
    auto* brawl = engine::GameObject::Create("Brawl")->AddComponent<BrawlMode>();
    brawl->BState = std::make_unique<BrawlState>(std::make_shared<FBrawlData>());
    brawl->BState->bRunning = bRunning;
    p.UI->Brawl = brawl;
    p.C->UIBrawl = p.UI;
    p.State = brawl->BState.get();
    return p;
  }
  static std::vector<std::string> Offered(const UIBrawlController& ui) {
    std::vector<std::string> out;
    // An offer without cards shows as "-", which keeps it visible in the comparison and avoids
    // calling front() on an empty list.
    for (const auto& offer : ui.BoostOffers) out.push_back(offer.empty() ? "-" : offer.front()->UID);
    return out;
  }
};

TEST_F(PlayerControllerTest, PendingCardsAreOfferedOldestLevelFirst) {
  struct Case {
    const char* Name;
    bool bRunning, bPanelOpen;
    int Level, Cards;
    std::vector<std::string> Offers;
    int Left;
  };
  const std::vector<Case> cases = {
      // First the current level, then level + 1 - cards still pending.
      {"three levels at once", true, false, 4, 3, {"L4", "L3", "L4"}, 0},
      {"one card", true, false, 2, 1, {"L2"}, 0},
      {"match not running", false, false, 4, 2, {}, 2},
      {"panel already open", true, true, 4, 2, {}, 2},
  };
  for (const Case& k : cases) {
    // A new player and HUD per case, so the offers and the pending count start from nothing.
    Player p = MakePlayer(k.bRunning);
    p.P.H->SetLevel(k.Level);
    p.UI->bBoostSelectOpen = k.bPanelOpen;
    p.C->NewBoostToSelect(k.Cards);
    EXPECT_EQ(Offered(*p.UI), k.Offers) << k.Name;
    // Cards that could not be offered stay counted, ready for a later call.
    EXPECT_EQ(p.C->UnselectedBoosts, k.Left) << k.Name;
  }
}

TEST_F(PlayerControllerTest, LevelUpsEarnCardsAndTheSafeIslandOffersThem) {
  Player p = MakePlayer(false);
  // The match is not running here; the island flag alone is enough to let the offers through.
  p.State->bSafeIsland = true;
  p.P.H->IncreaseLevel(2, 0);
  EXPECT_EQ(p.C->UnselectedBoosts, 0) << "two levels, two cards, both chosen";
  EXPECT_EQ(p.UI->BoostOffers.size(), 2u);
}

TEST_F(PlayerControllerTest, ReadyToBrawlOffersWhatWasPendingBeforeTheStart) {
  Player p = MakePlayer(false);
  p.P.H->SetLevel(1);
  // With the match stopped the card just waits, as the empty offer list on the next line shows.
  p.C->NewBoostToSelect(1);
  EXPECT_TRUE(p.UI->BoostOffers.empty());
  // The flag has to be up before ReadyToBrawl, since a match that is not running gets no offers.
  p.State->bRunning = true;
  p.C->ReadyToBrawl();
  EXPECT_EQ(Offered(*p.UI), (std::vector<std::string>{"L1"}));
  EXPECT_EQ(p.C->UnselectedBoosts, 0);
}

TEST_F(PlayerControllerTest, PickupBecomesAnUncountedBoost) {
  Parts p = Started(0);
  auto* c = static_cast<RecordingController*>(p.H->Controller.Get());
  auto* item = engine::GameObject::Create("Item")->AddComponent<PickupItem>();
  item->BoostImplUID = "HHeal";
  item->Vals = {0.0f, 25.0f};
  const size_t before = c->Applied.size();  // the start gives its own boosts
  const auto counted = c->AllBoosts;
  // Hands the item over directly, without a collision, so the test covers just the step from item
  // to boost.
  p.H->ProcessPickUpItem(*item);
  ASSERT_EQ(c->Applied.size(), before + 1);
  const auto& given = c->Applied.back();
  EXPECT_EQ(given->Data.ImplUID, "HHeal");
  EXPECT_EQ(given->Data.FVals, item->Vals);
  // The taker is hero 0, yet the boost does not name it as instigator.
  EXPECT_EQ(given->InstigatorID, -1);
  EXPECT_EQ(c->AllBoosts, counted) << "a pickup carries no UID";
}

TEST_F(PlayerControllerTest, CampaignCarryOverSetsTheSavedHPAsItIs) {
  struct Case {
    float Remained, Expected;
  };
  // A saved 40 is taken over unchanged, 0 leaves the hero at its full 100, and 250 is cut to the
  // maximum of 100.
  for (const Case& k : {Case{40.0f, 40.0f}, Case{0.0f, 100.0f}, Case{250.0f, 100.0f}}) {
    Player p = MakePlayer(true);
    auto feedback = std::make_shared<RecordingFeedback>();
    p.P.HP->Feedback = feedback;
    // Tells setting the HP apart from hurting the hero: damage from 100 to 40 run through this
    // factor would end at 100 - 60 * 0.5 = 70 and not at 40.
    p.P.HP->DamageCoef = 0.5f;
    PlayerController::FCarriedHero saved;
    saved.RemainedHP = k.Remained;
    saved.HeroLevel = 3;
    saved.HeroXP = 7;
    saved.UnselectedBoosts = 1;
    p.C->CarriedHero = [saved] { return std::optional<PlayerController::FCarriedHero>(saved); };
    p.C->PostInitApplyBoosts(FBrawlData::EBrawlModeType::CAMPAIGN);
    EXPECT_EQ(p.P.HP->HP(), k.Expected) << k.Remained;
    EXPECT_FLOAT_EQ(p.P.HP->Percentage(), k.Expected / 100.0f) << k.Remained;
    EXPECT_TRUE(feedback->Calls.empty()) << "no hurt effect at the start of a location";
    EXPECT_EQ(p.P.H->Level(), 3);
    EXPECT_EQ(p.P.H->CurrentXP(), 7);
    // Level 3 with one pending card gives 3 + 1 - 1 = 3. It also shows that the level is restored
    // before the card is offered.
    EXPECT_EQ(Offered(*p.UI), (std::vector<std::string>{"L3"})) << "the pending card is offered";
  }
}

TEST_F(PlayerControllerTest, BrawlModeMatchCarriesNothingOver) {
  Player p = MakePlayer(true);
  bool asked = false;
  p.C->CarriedHero = [&asked] {
    // Set as soon as the controller consults the callback, so the check below catches even a
    // lookup whose empty answer would change nothing.
    asked = true;
    return std::optional<PlayerController::FCarriedHero>();
  };
  p.C->PostInitApplyBoosts(FBrawlData::EBrawlModeType::BRAWL);
  EXPECT_FALSE(asked);
  EXPECT_EQ(p.C->BMType, FBrawlData::EBrawlModeType::BRAWL);
}

TEST_F(PlayerControllerTest, EveryStartCallsReadyOnceOnEachController) {
  BrawlState state(std::make_shared<FBrawlData>());
  std::vector<CountingController*> controllers;
  for (int id : {0, 1}) {
    Parts p = MakeHero();
    auto* c = engine::GameObject::Create("C")->AddComponent<CountingController>();
    p.H->BeginPlay(Data(id), c);
    state.AddHero(p.H);
    controllers.push_back(c);
  }
  for (int start = 1; start <= 2; ++start) {
    state.BeginPlay();
    // Takes the match back to not running, so that the second round starts from the same state as
    // the first.
    state.bRunning = false;
    // After start number n each counter reads n: one call per start, for both controllers.
    for (const CountingController* c : controllers) EXPECT_EQ(c->Ready, start);
  }
}

TEST_F(PlayerControllerTest, RestartClearsTheChosenBoostsOnly) {
  Parts p = Started(0);
  HeroController* c = p.H->Controller.Get();
  c->SelectedBoosts = HeroController::BoostCounts{{"A", 2}};
  c->AllBoosts = HeroController::BoostCounts{{"A", 2}};
  c->Restart();
  // The counts are emptied but still there to be dereferenced; Restart does not drop the map
  // itself.
  EXPECT_TRUE(c->SelectedBoosts->empty());
  EXPECT_EQ(c->AllBoosts->at("A"), 2);
}

TEST_F(PlayerControllerTest, KeyboardOppositeKeysDoNotCancel) {
  using engine::Key;
  struct Case {
    std::vector<Key> Held;
    engine::Vec2 Dir;
  };
  // Two keys at right angles give a direction of length 1, about 0.707 on each axis. For opposite
  // keys one side wins: W over S and A over D.
  const float d = 1.0f / std::sqrt(2.0f);
  const std::vector<Case> cases = {
      {{}, {0.0f, 0.0f}},           {{Key::W, Key::D}, {d, d}},  {{Key::W, Key::S}, {0.0f, 1.0f}},
      {{Key::A, Key::D}, {-1.0f, 0.0f}}, {{Key::S}, {0.0f, -1.0f}},
  };
  for (const Case& k : cases) {
    engine::InputState state;
    for (Key key : k.Held) state.SetKey(key, true);
    // The installed state is a local of this round, so it is taken out again before it goes out of
    // scope, and the input is read in between.
    engine::Input::Install(&state);
    const engine::Vec2 v = KeyboardPlayerInput().MoveInput();
    engine::Input::Install(nullptr);
    EXPECT_NEAR(v.x, k.Dir.x, 1e-6f) << k.Held.size();
    EXPECT_NEAR(v.y, k.Dir.y, 1e-6f) << k.Held.size();
  }
}

// Space or the left button fires; the button does not while the pointer is
// on a UI element that takes pointer events (a HUD button), and does again
// on one that lets them through.
TEST_F(PlayerControllerTest, KeyboardFiresOnSpaceOrTheMouseOffTheUi) {
  engine::Canvas::SetScreenSize(1280, 720);
  engine::GameObject* canvas = engine::GameObject::Create("Hud");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  auto* button = engine::GameObject::Create("Pause")->AddComponent<engine::RectTransform>();
  // Anchors and pivot at the lower left make the position count from there with y up, so the
  // button spans y 620 to 720. The pointer's y runs down: window point (50, 50) is y 670 and hits
  // the button, while (150, 50) lies to its right.
  button->SetAnchors({0, 0}, {0, 0});
  button->SetPivot({0, 0});
  button->SetAnchoredPosition({0, 620});  // the top-left corner, 100 x 100
  button->SetSizeDelta({100, 100});
  button->SetParent(canvas->GetComponent<engine::RectTransform>());
  auto* image = button->GetGameObject().AddComponent<engine::Image>();
  struct Case {
    bool bSpace, bMouse;
    float X, Y;  // window pixels, y down
    bool bThrough;  // the button lets pointers through
    bool bFire;
  };
  // Space fires even with the pointer on the button; just the mouse button depends on what lies
  // under the pointer.
  const Case cases[] = {
      {false, false, 640, 360, false, false}, {true, false, 640, 360, false, true},
      {false, true, 640, 360, false, true},   {false, true, 50, 50, false, false},
      {true, true, 50, 50, false, true},      {false, true, 50, 50, true, true},
      {false, true, 150, 50, false, true},
  };
  for (const Case& c : cases) {
    image->bRaycastTarget = !c.bThrough;
    engine::InputState state;
    state.SetKey(engine::Key::Space, c.bSpace);
    state.SetMouseButton(engine::MouseButton::Left, c.bMouse);
    state.SetMousePosition(c.X, c.Y);
    engine::Input::Install(&state);
    const bool bFire = KeyboardPlayerInput().FireInput();
    engine::Input::Install(nullptr);
    EXPECT_EQ(bFire, c.bFire) << c.bSpace << c.bMouse << " at " << c.X << "," << c.Y << " through " << c.bThrough;
  }
  // The screen size is static and would otherwise carry over into later tests.
  engine::Canvas::ClearScreenSize();
}

}  // namespace
}  // namespace game::test
