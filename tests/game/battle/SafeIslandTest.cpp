// The safe island between two campaign locations: its zones, the offers
// through the HUD, the exit's reminders, and the hero carried to the next
// location.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/render/RenderHook.h"
#include "engine/render/TextRenderer.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/CampaignCarry.h"
#include "game/battle/PlayerController.h"
#include "game/battle/SafeIsland.h"
#include "game/battle/SafeIslandFeature.h"
#include "game/battle/UIBrawlController.h"
#include "engine/core/ContentLibrary.h"
#include "game/battle/BrawlRules.h"
#include "game/battle/BrawlState.h"
#include "game/data/UserInventory.h"
#include "tests/game/battle/HeroTestFixture.h"
#include "tests/game/battle/MatchConfigsFixture.h"
#include "tests/game/core/RootFixture.h"

namespace game::test {
namespace {

using EFeature = SafeIslandFeature::ESafeIslandFeature;
using EChoice = UIBrawlController::ESafeIslandChoice;

// A map's island as the scene file sets it: labels, effects, the landing
// point and the three zones pointing back at the island.
constexpr const char* kIslandScene = R"({"Objects": [
  {"Id": 1, "Name": "SafeIsland", "Active": false,
   "Components": [{"Type": "SafeIsland", "Id": 2, "Fields": {
       "ClaimedHPText": {"Ref": 11}, "ClaimedSkillText": {"Ref": 13}, "YellowColor": "#ffd700",
       "HealthVFX": {"Ref": 14}, "SkillVFX": {"Ref": 15}, "PlayerTeleportPosition": {"Ref": 16}}}],
   "Children": [
     {"Id": 10, "Name": "HealLabel", "Components": [{"Type": "TextRenderer", "Id": 11}]},
     {"Id": 12, "Name": "SkillLabel", "Components": [{"Type": "TextRenderer", "Id": 13}]},
     {"Id": 14, "Name": "HealthVFX"},
     {"Id": 15, "Name": "SkillVFX"},
     {"Id": 16, "Name": "PlayerTeleportPosition", "Position": [0, -5, 0]},
     {"Id": 20, "Name": "SkillZone", "Position": [-5, 0, 0], "Components": [
       {"Type": "CircleCollider2D", "Fields": {"Radius": 1}},
       {"Type": "SafeIslandFeature", "Fields": {"Type": 0, "SIsland": {"Ref": 2}}}]},
     {"Id": 21, "Name": "HealZone", "Position": [5, 0, 0], "Components": [
       {"Type": "CircleCollider2D", "Fields": {"Radius": 1}},
       {"Type": "SafeIslandFeature", "Fields": {"Type": 1, "SIsland": {"Ref": 2}}}]},
     {"Id": 22, "Name": "ExitZone", "Position": [0, 5, 0], "Components": [
       {"Type": "CircleCollider2D", "Fields": {"Radius": 1}},
       {"Type": "SafeIslandFeature", "Fields": {"Type": 2, "SIsland": {"Ref": 2}}}]}
   ]}
]})";

// Repeats the PlayerTeleportPosition of the scene above; the two have to change together.
constexpr engine::Vec3 kLanding{0, -5, 0};

// Repeats the zone positions of the scene above. EXIT leaves the switch for the last return, which
// also gives a value outside the enum a defined result.
engine::Vec3 ZoneAt(EFeature type) {
  switch (type) {
    case EFeature::SKILL:
      return {-5, 0, 0};
    case EFeature::HEAL:
      return {5, 0, 0};
    case EFeature::EXIT:
      break;
  }
  return {0, 5, 0};
}

// A HUD whose island popup stays open until the test closes it.
class HoldingHUD : public UIBrawlController {
 public:
  // The two callbacks of the latest popup, which the test calls in the player's place. They are
  // empty until a zone has asked for an offer, and calling an empty std::function throws.
  std::function<void()> Taken;
  std::function<void(bool)> Closed;
  void ShowSafeIslandAds(std::function<void()> OnAdWatched, bool IsHeal, const Resource& NoAdsCost,
                         std::function<void(bool)> OnPanelClosed, bool bReminder) override {
    // Records the offer as not taken and calls neither callback, so for the island the popup stays
    // open.
    SafeIslandOffers.push_back({IsHeal, NoAdsCost, bReminder, false});
    Taken = std::move(OnAdWatched);
    Closed = std::move(OnPanelClosed);
  }
};

class SafeIslandTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    engine::RegisterRenderComponents();
    RegisterBrawlComponents();
  }

  // The island scene next to a match whose HUD answers by `choice`, and the
  // player's hero standing on the landing point; the island shown and started.
  template <class HUDType = UIBrawlController>
  void Open(EChoice choice, std::optional<SafeIslandData> data = std::nullopt) {
    // The match object comes before the root: it has no set-up to register
    // with, and the island finds it in the scene.
    auto* brawl = engine::GameObject::Create("Brawl")->AddComponent<BrawlMode>();
    // The HUD type is a template parameter so that a test can put in HoldingHUD; the rest of the
    // class sees it through the base pointer.
    HUD = engine::GameObject::Create("HUD")->AddComponent<HUDType>();
    brawl->UIBrawl = HUD;
    HUD->SafeIslandChoice = choice;
    Hub = MakeRoot();
    if (data) {
      // Without data the campaign configuration is left unset, which is the case where the island
      // falls back to its defaults.
      CampaignConfig config;
      config.SafeIslandData = *data;
      Hub->Campaign = config;
    }
    InstallAnyBoostByName();
    // Loaded additively, since the match and HUD objects made above have to stay. A failed ASSERT
    // leaves just this helper, so callers wrap Open in ASSERT_NO_FATAL_FAILURE to stop as well.
    ASSERT_TRUE(engine::SceneManager::LoadSceneFromMemory("IslandScene", kIslandScene, engine::LoadSceneMode::Additive));
    // The scene holds the island inactive, so the search has to include inactive objects.
    Island = engine::FindFirstObjectOfType<SafeIsland>(true);
    ASSERT_NE(Island, nullptr);
    P = Started(0, {kLanding.x, kLanding.y});
    Controller = static_cast<RecordingController*>(P.H->Controller.Get());
    // Shown last: the first activation reads the limits, so the configuration, the HUD and the
    // hero are in place by then.
    Island->GetGameObject().SetActive(true);
    Frames(1);
  }

  // The hero walks into a zone (off it first, so the entry is new).
  void Enter(EFeature type) {
    P.H->GetTransform().SetPosition(kLanding);
    // Each stop lasts a frame so that the physics sees it. The landing point is about 7 units from
    // the skill and heal zones and 10 from the exit, far outside their radius of 1.
    Frames(1);
    P.H->GetTransform().SetPosition(ZoneAt(type));
    Frames(1);
  }
  // Writes the HP and the stored share together, so that code reading either one sees the same
  // health. A share of 0.4 with 100 HP means 40.
  void SetHealthShare(float share) {
    P.HP->SetCurrentHP(P.HP->MaxHP * share);
    P.HP->Percent = share;
  }
  int HealsApplied() const {
    int n = 0;
    // Adds 1 for each applied boost whose implementation is the heal, so repeated heals count
    // separately.
    for (const std::string& uid : Controller->AppliedImpl()) n += uid == SafeIsland::kHealBoost;
    return n;
  }
  engine::TextRenderer* HealLabel() const { return Island->ClaimedHPText.Get(); }
  engine::TextRenderer* SkillLabel() const { return Island->ClaimedSkillText.Get(); }

  // Filled by Open and null before it. These are borrowed pointers into the current world, so they
  // go stale when a test tears that world down and must be set by another Open.
  Configs* Hub = nullptr;
  UIBrawlController* HUD = nullptr;
  SafeIsland* Island = nullptr;
  Parts P;
  RecordingController* Controller = nullptr;
};

TEST_F(SafeIslandTest, SceneFileWiresTheIslandAndItsZones) {
  ASSERT_NO_FATAL_FAILURE(Open(EChoice::DECLINE));
  ASSERT_NE(HealLabel(), nullptr);
  ASSERT_NE(SkillLabel(), nullptr);
  ASSERT_NE(Island->HealthVFX.Get(), nullptr);
  ASSERT_NE(Island->SkillVFX.Get(), nullptr);
  EXPECT_EQ(Island->TeleportPosition(), kLanding);
  std::vector<EFeature> types;
  // The children come in scene order, so the list also checks that the numbers 0, 1 and 2 in the
  // file mean SKILL, HEAL and EXIT.
  for (engine::Transform* child : Island->GetTransform().Children())
    if (auto* zone = child->GetGameObject().GetComponent<SafeIslandFeature>()) {
      EXPECT_EQ(zone->SIsland.Get(), Island);
      types.push_back(zone->Type);
    }
  EXPECT_EQ(types, (std::vector{EFeature::SKILL, EFeature::HEAL, EFeature::EXIT}));
}

TEST_F(SafeIslandTest, FirstActivationReadsTheCampaignsLimitsOrTheDefaults) {
  struct Case {
    const char* Name;
    std::optional<SafeIslandData> Data;
    int Heals, Boosts;
    Resource Cost;
  };
  // Differs from the defaults in each limit and in the price, so a value that was not read from
  // the configuration would show.
  SafeIslandData configured;
  configured.MaxHeals = 2;
  configured.MaxBoosts = 0;
  configured.OfflineCost = Resource(ResType::SOFT, 500, -1);
  for (const Case& c : {Case{"no campaign config", std::nullopt, 1, 1, Resource(ResType::HARD, 30, -1)},
                        Case{"configured", configured, 2, 0, Resource(ResType::SOFT, 500, -1)}}) {
    SCOPED_TRACE(c.Name);
    // Each case needs a fresh world, because the limits are read on the first activation. The
    // framework has already run SetUp, so the loop tears down first and sets up again, which keeps
    // the calls paired up to the framework's own last TearDown.
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Open(EChoice::DECLINE, c.Data));
    EXPECT_EQ(Island->SIData.MaxHeals, c.Heals);
    EXPECT_EQ(Island->SIData.MaxBoosts, c.Boosts);
    EXPECT_EQ(Island->SIData.OfflineCost.Type, c.Cost.Type);
    EXPECT_EQ(Island->SIData.OfflineCost.Amount, c.Cost.Amount);
    EXPECT_EQ(Island->SIData.OfflineCost.MaxAmount, -1);
    // Without a language table a text reads as its key.
    EXPECT_EQ(HealLabel()->Text, "SID_SI_HEAL_DESC0/" + std::to_string(c.Heals));
    EXPECT_EQ(SkillLabel()->Text, "SID_SI_SKILL_DESC0/" + std::to_string(c.Boosts));
    // This holds with MaxBoosts 0 as well: having no boosts to give does not hide the effect on
    // activation.
    EXPECT_TRUE(Island->SkillVFX->ActiveSelf()) << "nothing is claimed before the first offer";
  }
}

TEST_F(SafeIslandTest, EachZoneAsksForItsOfferOnlyForAHero) {
  struct Case {
    EFeature Zone;
    bool IsHeal, bReminder;
  };
  // A hero at full health who took no boost choice: the exit reminds of one.
  for (const Case& c : {Case{EFeature::SKILL, false, false}, Case{EFeature::HEAL, true, false},
                        Case{EFeature::EXIT, false, true}}) {
    SCOPED_TRACE(static_cast<int>(c.Zone));
    TearDown();
    SetUp();
    engine::LogCapture quiet;  // this root cannot load the next location
    ASSERT_NO_FATAL_FAILURE(Open(EChoice::DECLINE));
    // A body that is no hero, on the heroes' layer, changes nothing.
    engine::GameObject* stone = engine::GameObject::Create("Stone");
    // On the heroes' layer the stone gets past a filter by layer, so what turns it away has to be
    // the missing hero component.
    stone->SetLayer(Constants::Layers::Hero);
    stone->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType2D::Kinematic);
    stone->AddComponent<engine::CircleCollider2D>()->SetRadius(0.5f);
    // It is put straight into the zone and given two frames to be noticed before the offers are
    // checked.
    stone->GetTransform().SetPosition(ZoneAt(c.Zone));
    Frames(2);
    EXPECT_TRUE(HUD->SafeIslandOffers.empty());

    Enter(c.Zone);
    ASSERT_EQ(HUD->SafeIslandOffers.size(), 1u);
    EXPECT_EQ(HUD->SafeIslandOffers[0].IsHeal, c.IsHeal);
    EXPECT_EQ(HUD->SafeIslandOffers[0].bReminder, c.bReminder);
    // Open was called without data, so the price is the island's default.
    EXPECT_EQ(HUD->SafeIslandOffers[0].NoAdsCost.Amount, SafeIsland::kDefaultOfflineCost);
    EXPECT_FALSE(HUD->SafeIslandOffers[0].bTaken) << "ads-gated offers are declined by default";
    EXPECT_FALSE(Island->HasOpenedUI) << "the closed popup lets the zones react again";
    // Of the three zones just the exit leads on, and it does so once even though its offer was
    // turned down.
    EXPECT_EQ(Island->Travels, c.Zone == EFeature::EXIT ? 1 : 0) << "a declined reminder travels on";
  }
}

TEST_F(SafeIslandTest, TakenOffersUseUpTheirZone) {
  ASSERT_NO_FATAL_FAILURE(Open(EChoice::ADS));
  Enter(EFeature::HEAL);
  EXPECT_EQ(HealsApplied(), 1);
  EXPECT_EQ(Island->CurrentHealNum, 1);
  // One heal of one is the limit, so the label changes to the claimed text and colour and the
  // zone's effect goes out.
  EXPECT_EQ(HealLabel()->Text, "SID_CLAIMED1/1");
  EXPECT_EQ(HealLabel()->Color, Island->YellowColor);
  EXPECT_FALSE(Island->HealthVFX->ActiveSelf());
  EXPECT_EQ(P.H->GetTransform().Position(), ZoneAt(EFeature::HEAL)) << "an offer in a zone does not move the hero";

  Enter(EFeature::SKILL);
  EXPECT_EQ(Controller->UnselectedBoosts, 1) << "one more boost choice";
  EXPECT_EQ(SkillLabel()->Text, "SID_CLAIMED1/1");
  EXPECT_FALSE(Island->SkillVFX->ActiveSelf());

  // Used up: walking in again offers nothing.
  Enter(EFeature::HEAL);
  Enter(EFeature::SKILL);
  // Two offers for four entries: each zone asked once and kept quiet after its limit was reached.
  EXPECT_EQ(HUD->SafeIslandOffers.size(), 2u);
  EXPECT_EQ(HealsApplied(), 1);
  EXPECT_EQ(Controller->UnselectedBoosts, 1);
}

TEST_F(SafeIslandTest, HealWithHealsLeftCountsUpInTheLabel) {
  SafeIslandData data;
  data.MaxHeals = 2;
  data.MaxBoosts = 1;
  data.OfflineCost = Resource(ResType::HARD, 30, -1);
  ASSERT_NO_FATAL_FAILURE(Open(EChoice::ADS, data));
  // Read before the first heal, to show below that a partly used zone keeps its colour.
  const engine::Color plain = HealLabel()->Color;
  Enter(EFeature::HEAL);
  // One of two heals used: the count moves on, but the label keeps its description text until the
  // second heal makes it claimed.
  EXPECT_EQ(HealLabel()->Text, "SID_SI_HEAL_DESC1/2");
  EXPECT_EQ(HealLabel()->Color, plain);
  EXPECT_TRUE(Island->HealthVFX->ActiveSelf());
  Enter(EFeature::HEAL);
  EXPECT_EQ(HealLabel()->Text, "SID_CLAIMED2/2");
  EXPECT_EQ(HealsApplied(), 2);
}

TEST_F(SafeIslandTest, DeclinedOfferGrantsNothingAndIsOfferedAgain) {
  ASSERT_NO_FATAL_FAILURE(Open(EChoice::DECLINE));
  // Each entry brings its own offer, because a declined one does not count against the limit of 1.
  Enter(EFeature::HEAL);
  Enter(EFeature::HEAL);
  EXPECT_EQ(HUD->SafeIslandOffers.size(), 2u);
  EXPECT_EQ(HealsApplied(), 0);
  EXPECT_EQ(Island->CurrentHealNum, 0);
  EXPECT_EQ(HealLabel()->Text, "SID_SI_HEAL_DESC0/1");
  EXPECT_TRUE(Island->HealthVFX->ActiveSelf());
}

TEST_F(SafeIslandTest, OnePopupAtATime) {
  ASSERT_NO_FATAL_FAILURE(Open<HoldingHUD>(EChoice::DECLINE));
  // The cast holds because Open was told to create this very type.
  auto* hud = static_cast<HoldingHUD*>(HUD);
  Enter(EFeature::HEAL);
  ASSERT_TRUE(Island->HasOpenedUI);
  // Both walks enter zones that would normally react; the open popup is what holds them back, the
  // exit included.
  Enter(EFeature::SKILL);
  Enter(EFeature::EXIT);
  EXPECT_EQ(hud->SafeIslandOffers.size(), 1u) << "no zone reacts while the heal popup is open";
  EXPECT_EQ(Island->Travels, 0);

  hud->Taken();
  hud->Closed(true);
  EXPECT_FALSE(Island->HasOpenedUI);
  EXPECT_EQ(HealsApplied(), 1);
  // The skill zone ignored the hero before, so this new entry shows that closing the popup, and
  // nothing else, made it react again.
  Enter(EFeature::SKILL);
  ASSERT_EQ(hud->SafeIslandOffers.size(), 2u);
  EXPECT_FALSE(hud->SafeIslandOffers[1].IsHeal);
}

TEST_F(SafeIslandTest, ExitRemindsOfHealthThenOfABoostChoiceThenTravels) {
  struct Case {
    const char* Name;
    float Health;
    int HealsTaken, BoostsTaken, MaxBoosts;
    EChoice Choice;
    // "heal", "skill" or "" (none); then what follows.
    const char* Reminder;
    bool bTravels;
  };
  // Health is looked at first: a share of 0.4 reminds of the heal, 0.5 no longer does. After that
  // comes the boost, if none was taken and the island has any to give. In the first two rows the
  // heal zone is already used up at 1 of 1, and the reminder comes all the same.
  for (const Case& c : {
           Case{"low health, heal used up, declined", 0.4f, 1, 1, 1, EChoice::DECLINE, "heal", true},
           Case{"low health, taken", 0.4f, 1, 1, 1, EChoice::ADS, "heal", false},
           Case{"half health, no boost taken, declined", 0.5f, 0, 0, 1, EChoice::DECLINE, "skill", true},
           Case{"half health, no boost taken, taken", 0.5f, 0, 0, 1, EChoice::ADS, "skill", false},
           Case{"boost taken", 1.0f, 0, 1, 1, EChoice::DECLINE, "", true},
           Case{"no boosts offered", 1.0f, 0, 0, 0, EChoice::DECLINE, "", true},
       }) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    engine::LogCapture quiet;  // this root cannot load the next location
    SafeIslandData data;
    data.MaxHeals = 1;
    data.MaxBoosts = c.MaxBoosts;
    data.OfflineCost = Resource(ResType::HARD, 30, -1);
    ASSERT_NO_FATAL_FAILURE(Open(c.Choice, data));
    // Sets the counters directly in place of visiting the zones, so the exit's decision is the
    // first thing that happens.
    Island->CurrentHealNum = c.HealsTaken;
    Island->CurrentBoostNum = c.BoostsTaken;
    SetHealthShare(c.Health);
    // The hero may already hold cards, so the check below compares with this number and not with
    // zero.
    const int cards = Controller->UnselectedBoosts;
    Enter(EFeature::EXIT);

    const std::string reminder = c.Reminder;
    ASSERT_EQ(HUD->SafeIslandOffers.size(), reminder.empty() ? 0u : 1u);
    if (!reminder.empty()) {
      EXPECT_TRUE(HUD->SafeIslandOffers[0].bReminder);
      EXPECT_EQ(HUD->SafeIslandOffers[0].IsHeal, reminder == "heal");
    }
    EXPECT_EQ(Island->Travels, c.bTravels ? 1 : 0);
    // A reminder that did not lead to travel was taken. Just then a heal or a card is expected,
    // and which one depends on the reminder.
    const bool bTaken = !reminder.empty() && !c.bTravels;
    // For the row with low health and a taken reminder this expects one heal, although the heal
    // limit was reached before: the reminder's heal goes beyond the zone's limit.
    EXPECT_EQ(HealsApplied(), bTaken && reminder == "heal" ? 1 : 0);
    EXPECT_EQ(Controller->UnselectedBoosts, cards + (bTaken && reminder == "skill" ? 1 : 0));
    if (c.bTravels) {
      EXPECT_EQ(Island->CurrentHealNum, 0) << "travel resets the counters";
      EXPECT_EQ(Island->CurrentBoostNum, 0);
      EXPECT_FALSE(P.H->GetGameObject().ActiveSelf()) << "the hero's play ended";
    } else {
      // Taking the offer at the exit moves the hero back to the landing point, out of the zone, so
      // leaving takes a new walk to the exit.
      EXPECT_EQ(P.H->GetTransform().Position(), kLanding) << "back on the island after a taken reminder";
      EXPECT_FALSE(Island->HasOpenedUI);
    }
  }
}

TEST_F(SafeIslandTest, TravelGoesBehindTheLoaderOrAtOnceWithoutOne) {
  for (const bool bLoader : {true, false}) {
    SCOPED_TRACE(bLoader ? "loader" : "no loader");
    TearDown();
    SetUp();
    ASSERT_NO_FATAL_FAILURE(Open(EChoice::DECLINE));
    HUD->bHasLoader = bLoader;
    // Starts after Open, so the counts below cover the travel alone.
    engine::LogCapture log;
    Island->TravelToNextMap(P.H);
    // This root has no campaign controller: loading the campaign scene
    // fails, which tells that the load was asked for.
    auto loads = [&log] { return log.Count(engine::LogLevel::Error, Game::kSomethingWentWrong); };
    if (bLoader) {
      EXPECT_EQ(HUD->LoaderShown, 1);
      EXPECT_EQ(HUD->LoaderHelpText, "SID_LOADER_HELP_0");
      EXPECT_EQ(loads(), 0) << "the loader finishes first";
      // The loader needs a frame to finish, and the load is asked for after that. Without a loader
      // the load has already happened inside TravelToNextMap.
      Frames(1);
    } else {
      // The missing loader is logged as an error of its own and does not stop the travel.
      EXPECT_EQ(log.Count(engine::LogLevel::Error, SafeIsland::kNoLoader), 1);
    }
    // Exactly one load on both paths, so the loader's callback and the direct way do not both
    // fire.
    EXPECT_EQ(loads(), 1);
  }
}

// ---- the hero carried to the next location

class CampaignCarryTest : public SafeIslandTest {};

TEST_F(CampaignCarryTest, SavesWhatTheHeroHasButTheDamageOverTime) {
  ASSERT_NO_FATAL_FAILURE(Open(EChoice::DECLINE));
  CampaignCarry* carry = CampaignCarry::Of(Game::I());
  ASSERT_NE(carry, nullptr);
  EXPECT_EQ(carry, CampaignCarry::Of(Game::I())) << "one store on the root";
  EXPECT_FALSE(carry->CarriedHero()) << "nothing before a hero was saved";

  HeroController* c = Controller;
  // Applied twice, so the saved map has to carry a count of 2 and not just the name.
  c->ApplyBoost("Armour", true, 0);
  c->ApplyBoost("Armour", true, 0);
  c->ApplyBoost(CampaignCarry::kNeverCarried, true, 0);
  c->ApplyBoost("Spent", true, 0);
  // A boost that was applied and taken away again must leave no trace in what is saved.
  c->RemoveBoost("Spent", true);
  Controller->NewBoostToSelect(2);
  P.H->SetLevel(4);
  P.H->SetCurrentXP(9);
  SetHealthShare(0.37f);
  // The travel is what stores the hero; until now the store was empty.
  Island->TravelToNextMap(P.H);

  const std::optional<PlayerController::FCarriedHero> saved = carry->CarriedHero();
  ASSERT_TRUE(saved);
  // The store keeps HP and not the share: 0.37 of 100 is 37.
  EXPECT_FLOAT_EQ(saved->RemainedHP, 37.0f);
  EXPECT_EQ(saved->HeroLevel, 4);
  EXPECT_EQ(saved->HeroXP, 9);
  EXPECT_EQ(saved->UnselectedBoosts, 2);
  // The whole map is compared, so the removed boost and the one that is never carried would both
  // show up as extra entries.
  EXPECT_EQ(saved->ActiveBoosts, (std::map<std::string, int>{{"Armour", 2}}));
  // The controller the hero played with does not hold it any more either, not just the saved copy.
  EXPECT_FALSE(Controller->SelectedBoosts->contains(std::string(CampaignCarry::kNeverCarried)));
  carry->Reset();
  EXPECT_FALSE(carry->CarriedHero());
}


// ---- whole runs: a won location, the island, the next location

// A map whose arena hands the player to the island above.
constexpr const char* kIslandMap = R"({"Objects": [
  {"Id": 1, "Name": "Main Camera", "Tag": "MainCamera", "Position": [0, 0, -10], "Components": [
     {"Type": "Camera", "Fields": {"OrthographicSize": 6}}, {"Type": "CameraFollow", "Id": 11}]},
  {"Id": 2, "Name": "Arena", "Components": [{"Type": "Environment", "Id": 12,
     "Fields": {"SpawnPositions": [[9, 0, 0], [-9, 0, 0], [0, 5, 0]], "bRandomizeSpawnPsotions": false,
                "DistanceToPlayerLimit": 100, "SIsland": {"Ref": 30}}}]},
  {"Id": 3, "Name": "HUD", "Components": [{"Type": "UIBrawlController", "Id": 13}]},
  {"Id": 4, "Name": "Spawner", "Components": [{"Type": "BrawlPlayerSpawner", "Id": 14,
     "Fields": {"CamFollow": {"Ref": 11}}}]},
  {"Id": 5, "Name": "BrawlMode", "Components": [{"Type": "BrawlMode",
     "Fields": {"UIBrawl": {"Ref": 13}, "BPS": {"Ref": 14}, "Env": {"Ref": 12}}}]},
  {"Id": 30, "Name": "SafeIsland", "Position": [100, 100, 0],
   "Components": [{"Type": "SafeIsland", "Id": 31, "Fields": {"PlayerTeleportPosition": {"Ref": 32}}}],
   "Children": [
     {"Id": 32, "Name": "PlayerTeleportPosition", "Position": [0, -5, 0]},
     {"Id": 33, "Name": "ExitZone", "Position": [0, 5, 0], "Components": [
       {"Type": "BoxCollider2D", "Fields": {"Size": [3, 2]}},
       {"Type": "SafeIslandFeature", "Fields": {"Type": 2, "SIsland": {"Ref": 31}}}]}
   ]}
]})";

// Plays whole campaign matches on a real root: the map is loaded by scene name, the bot or the
// player is killed by hand, and the stepped loop carries the match through its end, the island and
// the next load. Pointers into a match are good until the next load, so the tests call Match again
// after each one.
class IslandRun : public RootTest {
 protected:
  static constexpr float kDt = 1.0f / 60.0f;

  void SetUp() override {
    RootTest::SetUp();
    // With a manual clock time moves just by the steps the test takes, so waits can be counted in
    // frames.
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
    engine::Time::SetFixedDeltaTime(kDt);
    engine::Physics2D::ResetLayerCollisions();
    CollisionLayer::SetupLayerTable();
    engine::RegisterRenderComponents();
    // Registered before a test loads a campaign scene, since the locations refer to the map by
    // this name. TearDown takes it out again.
    engine::SceneLibrary().RegisterFromMemory("Map_Island", kIslandMap);
    MakeRoot();
    Root->InitFirst();
    // The configuration is complete before OnAllConfigLoaded announces it, and the user comes
    // last, as the inventory names the hero, gun and hat set up here.
    SetConfigs();
    Hub->OnAllConfigLoaded();
    RestoreMatchUser();
  }
  void TearDown() override {
    engine::SceneLibrary().UnregisterFromMemory("Map_Island");
    // The collision table is shared by all tests in the process, so the layers set up here are
    // cleared again.
    engine::Physics2D::ResetLayerCollisions();
    RootTest::TearDown();
  }

  // One hero, gun, bullet and hat; a chapter of two one-bot locations on
  // the island map; the boosts the runs give by name.
  void SetConfigs() {
    SetOneLoadoutConfigs(*Hub);
    BoostConfig boosts;
    for (const std::string& uid : {std::string(BrawlRules::kHeroKillExperience), std::string("Invincible"),
                                  std::string("Armour"), std::string(CampaignCarry::kNeverCarried)}) {
      auto b = Record<BoostInfo>(uid);
      // The four boosts share one implementation with both values at zero, so a test tells them
      // apart by UID and count and not by what they do to the hero.
      b->ImplUID = "HXP";
      b->FVals = {0.0f, 0.0f};
      boosts.Data.push_back(b);
    }
    Hub->Boosts = boosts;
    CampaignChapter chapter;
    // Both locations use the same map; they differ by index alone. Location 0 has a successor and
    // location 1 is the last, which decides whether a win leads to the island.
    for (int i = 0; i < 2; ++i) {
      CampaignLocation loc;
      loc.Index = i;
      loc.SceneName = "Map_Island";
      loc.AIAmount = {100, 0};
      loc.AvailableHeroes = {"Rookie"};
      loc.AvailableGuns = {"Carbine"};
      loc.BType = EBrawlType::ROAYLE;
      loc.BrawlTypeSettings = IntInt(2, 2);
      loc.BrawlTime = 100.0f;
      loc.AILevelModifier = 0.5f;
      chapter.Locations.push_back(loc);
    }
    game::Campaign campaign;
    campaign.Chapters = {chapter};
    CampaignConfig config;
    config.Campaigns = {campaign};
    config.SafeIslandData.MaxHeals = 1;
    config.SafeIslandData.MaxBoosts = 1;
    config.SafeIslandData.OfflineCost = Resource(ResType::HARD, 30, -1);
    Hub->Campaign = config;
    SetBrawlRewards();
    Hub->Brawl->BotNames = {"Blaze", "Rusty"};
  }

  void RestoreMatchUser() {
    User user;
    user.UID = -1;
    user.Name = "Tester";
    user.Inventory = std::make_shared<UserInventory>();
    user.Inventory->AddHero("Rookie", 1);
    user.Inventory->AddGun("Carbine", 1);
    user.Inventory->AddHat("RookieHat01", 1);
    user.Inventory->ActiveHeroUID = "Rookie";
    user.Inventory->ActiveGunUID = "Carbine";
    user.Inventory->ActiveHatUID = "RookieHat01";
    user.CampaignProgress = std::make_shared<CampaignProgress>();
    Persist->SetSavedUser(&user);
    // Init runs while the local user set one line above is still alive.
    Users->Init();
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(kDt);
  }
  // Adding 0.5 rounds to the nearest frame. Without it a quotient such as 5.9999 for a tenth of a
  // second would be cut to 5 frames and not 6.
  static int FramesFor(float seconds) { return static_cast<int>(seconds / kDt + 0.5f); }

  // The match the root runs now, its first frame stepped; the player stands still.
  BrawlState* Match() {
    BrawlMode* brawl = Root->Brawl();
    // Null when no match was started, which the tests assert on before they use Player or
    // PlayerCtl; those two follow the pointers unchecked.
    if (!brawl || !brawl->BState) return nullptr;
    // Taken away before the first frame is stepped, so no input can move the player off its place.
    brawl->BState->GetPlayerController()->Input = nullptr;
    Frames(1);
    return brawl->BState.get();
  }
  int Location() const { return Root->User()->CampaignProgress->Location; }
  Hero* Player() const { return Root->Brawl()->BState->GetHero(0); }
  PlayerController* PlayerCtl() const { return Root->Brawl()->BState->GetPlayerController(); }

  // The bot dies by the player's hand; the result is shown after the win wait.
  void WinLocation() {
    // Hero 1 is the bot and the last argument names hero 0 as the one who did it. The 1000 points
    // are far above its health, so one call is enough.
    Root->Brawl()->BState->GetHero(1)->HPComp->UpdateHP(-1000.0f, 0);
    // Two frames more than the wait, so the result is certain to have been handled when the test
    // goes on.
    Frames(FramesFor(BrawlMode::kWinWait) + 2);
  }
};

TEST_F(IslandRun, WonLocationStopsOnTheIslandAndCarriesTheHeroToTheNext) {
  Root->LoadScene(Game::SceneTypes::CAMPAIGN);
  BrawlState* state = Match();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(Player()->HPComp->HP(), 100.0f) << "a chapter's first location carries nothing";
  EXPECT_EQ(PlayerCtl()->UnselectedBoosts, 0);

  PlayerCtl()->ApplyBoost("Armour", true, 0);
  PlayerCtl()->ApplyBoost("Armour", true, 0);
  PlayerCtl()->ApplyBoost(CampaignCarry::kNeverCarried, true, 0);
  // A share of 0.7 is above the level at which the exit reminds of health, so the reminder to come
  // is about the boost.
  Player()->HPComp->SetCurrentHP(70.0f);
  WinLocation();
  ASSERT_TRUE(state->bSafeIsland);
  EXPECT_EQ(Location(), 1) << "the match end moved the progress on";
  ASSERT_TRUE(Root->Campaign()->HasNextLoc);
  SafeIsland* island = engine::FindFirstObjectOfType<SafeIsland>();
  ASSERT_NE(island, nullptr) << "shown by the teleport";
  EXPECT_EQ(Player()->GetTransform().Position(), island->TeleportPosition());

  // Level and XP are changed on the island, after the win, so finding them in the next match shows
  // that they were saved on leaving and not at the match end.
  Player()->SetLevel(3);
  Player()->SetCurrentXP(4);
  PlayerCtl()->NewBoostToSelect(1);
  // Read back rather than assumed to be 70, so the comparison after the load holds whatever the
  // win did to the HP.
  const float hp = Player()->HPComp->HP();
  const int cards = PlayerCtl()->UnselectedBoosts;

  // At 70 % and no boost choice taken the exit reminds of one; the HUD
  // declines, so the hero travels on behind the loader, which finishes
  // within the frame: the map is loaded again for the next location.
  engine::LogCapture log;
  // A handle turns null when its object is destroyed. The old raw pointer would dangle and could
  // not be checked.
  const engine::Handle<BrawlMode> first(Root->Brawl());
  // The zone sits at (0, 5) under an island at (100, 100), so the hero has to go to (100, 105).
  const engine::Vec3 exit = island->GetTransform().Position() + engine::Vec3{0, 5, 0};
  Player()->GetTransform().SetPosition(exit);
  Frames(1);
  EXPECT_EQ(first.Get(), nullptr) << "the island's map is gone";
  EXPECT_EQ(log.Count(engine::LogLevel::Info, std::string(Game::kSceneLoaded) + "Map_Island"), 1);
  // The trip goes through the reminder, the loader and a scene load; an error logged anywhere on
  // the way fails the test with its own text.
  for (const auto& e : log.Entries()) EXPECT_NE(e.Level, engine::LogLevel::Error) << e.Message;

  // The earlier state went away with its map, so it is fetched anew from the root.
  state = Match();
  ASSERT_NE(state, nullptr) << "the next location's match";
  EXPECT_EQ(Player()->HPComp->HP(), hp);
  EXPECT_EQ(Player()->Level(), 3);
  EXPECT_EQ(Player()->CurrentXP(), 4);
  EXPECT_EQ(PlayerCtl()->SelectedBoosts->at("Armour"), 2);
  EXPECT_FALSE(PlayerCtl()->SelectedBoosts->contains(std::string(CampaignCarry::kNeverCarried)));
  // Pending cards come along: offered again (and picked by the stand-in
  // when the level has cards) or still pending.
  int picked = 0;
  for (const auto& offer : Root->Brawl()->UIBrawl->BoostOffers) picked += offer.empty() ? 0 : 1;
  // Picked and pending cards have to add up to the number before the trip: a card may change from
  // one to the other but not get lost or doubled.
  EXPECT_EQ(PlayerCtl()->UnselectedBoosts + picked, cards);

  // Losing the second location ends the run: back to location 0, fresh.
  Player()->HPComp->UpdateHP(-1000.0f, 1);
  // A dead player is first given the time to revive, and just then does the wait for the result
  // start, so both waits are stepped, with four frames to spare.
  Frames(FramesFor(BrawlRules::kReviveWait) + FramesFor(BrawlMode::kWinWait) + 4);
  EXPECT_FALSE(Root->Campaign()->HasNextLoc);
  EXPECT_EQ(Location(), 0);
  Root->LoadScene(Game::SceneTypes::CAMPAIGN);
  ASSERT_NE(Match(), nullptr);
  EXPECT_EQ(Player()->HPComp->HP(), 100.0f);
  // A fresh controller may have no map at all, so the pointer is tested before the lookup; either
  // way no Armour is left over.
  EXPECT_FALSE(PlayerCtl()->SelectedBoosts && PlayerCtl()->SelectedBoosts->contains("Armour"));
}

TEST_F(IslandRun, WonLastLocationEndsTheRunWithoutTheIsland) {
  // Starts on the last of the two locations, so this win has nowhere to lead.
  Root->User()->CampaignProgress->Location = 1;
  Root->LoadScene(Game::SceneTypes::CAMPAIGN);
  BrawlState* state = Match();
  ASSERT_NE(state, nullptr);
  engine::LogCapture log;
  WinLocation();
  EXPECT_FALSE(state->bSafeIsland);
  EXPECT_FALSE(Root->Campaign()->HasNextLoc);
  EXPECT_EQ(Location(), 1) << "no chapter or campaign follows";
  EXPECT_TRUE(log.Has(engine::LogLevel::Warning, CampaignController::kUserIsDone));
  // This search leaves out inactive objects. The map file itself does not mark the island
  // inactive, so finding none shows that it was hidden for the match and not shown at its end.
  EXPECT_EQ(engine::FindFirstObjectOfType<SafeIsland>(), nullptr) << "the island stays hidden";
}

// The HUD's stand-in pays an offer's price when told to and the user has
// it; one it cannot pay closes unused.
TEST_F(IslandRun, PaidOfferSpendsThePriceOnlyWhenItCanBePaid) {
  // 40 is enough for one offer at 30 but not for two: the first leaves 10, and the second has to
  // fail.
  Root->User()->Inventory->Add(Resource{ResType::HARD, 40, -1});
  Root->LoadScene(Game::SceneTypes::CAMPAIGN);
  ASSERT_NE(Match(), nullptr);
  UIBrawlController* hud = Root->Brawl()->UIBrawl.Get();
  hud->SafeIslandChoice = EChoice::PAY;
  std::vector<std::string> calls;
  // The first round is the heal offer and the second the skill offer, so the item id checked below
  // also tells which of them was paid.
  for (int i = 0; i < 2; ++i)
    hud->ShowSafeIslandAds([&calls] { calls.push_back("granted"); }, i == 0, Resource(ResType::HARD, 30, -1),
                           [&calls](bool b) { calls.push_back(b ? "closed taken" : "closed unused"); }, false);
  // A paid offer grants before it closes. One that cannot be paid skips the grant but still
  // closes, so the caller is told either way.
  EXPECT_EQ(calls, (std::vector<std::string>{"granted", "closed taken", "closed unused"}));
  EXPECT_EQ(Root->User()->Inventory->GetRes(ResType::HARD)->Amount, 10);
  ASSERT_EQ(Events->Named("hard_currency").size(), 1u) << "only the price that was paid";
  const engine::FakeAnalytics::FEvent& paid = *Events->Named("hard_currency")[0];
  EXPECT_EQ(*engine::ParamOf(paid, "category"), engine::AnalyticsValue("safe_island"));
  EXPECT_EQ(*engine::ParamOf(paid, "item_id"), engine::AnalyticsValue("safe_island_heal"));
  // Spending is reported as a negative amount, and the explicit 64-bit type makes the expected
  // value hold the same type as the logged one.
  EXPECT_EQ(*engine::ParamOf(paid, "value"), engine::AnalyticsValue(std::int64_t{-30}));
}

}  // namespace
}  // namespace game::test
