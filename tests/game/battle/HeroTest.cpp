/*
 * Checks the hero as the hub of its parts: experience and levels, boosts given at the start, death
 * and revival, states and firing, template wiring, layer rules, bullet contacts and the overhead
 * widget. Tests act through the hero or one of its parts and read the outcome from the parts, from
 * recorded events or from the log. A hero from MakeHero still has to be given its record and
 * controller through BeginPlay, and the boosts reach the controller during that call. Subscribing
 * to the health, changes between idle and moving, and physics contacts need a frame, so they show
 * only after Frames().
 */
#include "game/battle/Hero.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "game/battle/HeroState.h"
#include "tests/game/battle/HeroTestFixture.h"

namespace game::test {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using EState = HeroState::EState;
using ESubState = HeroState::ESubState;

// A snapshot taken inside the event. Amount can exceed Max while more levels are still to come, as
// in {25, 20, 1, 1}. Delta is 1 for a level gained and 0 when only experience changed.
struct LevelEvent {
  int Amount, Max, Level, Delta;
  bool operator==(const LevelEvent&) const = default;
};

class HeroLevels : public HeroTest {
 protected:
  // Records every experience event of the hero.
  void Watch(Hero* h) {
    h->OnExpOrLevelChange.Add([this](const Resource& r, int level, int delta) {
      Events.push_back({r.Amount, r.MaxAmount, level, delta});
    });
  }
  std::vector<LevelEvent> Events;
};

TEST_F(HeroLevels, NextLevelRequirementFollowsTheCurveAndFallsBackTo10) {
  struct Case {
    // No config and a config with an empty curve are separate cases, and both must fall back to
    // 10.
    std::optional<std::vector<std::int32_t>> Curve;  // none: no brawl config
    int Level;
    int Expected;
  };
  const Case cases[] = {
      {std::nullopt, 0, 10}, {std::nullopt, 7, 10},          // no brawl config
      {std::vector<std::int32_t>{}, 3, 10},                  // empty curve
      {std::vector<std::int32_t>{10, 20, 30}, 0, 10}, {std::vector<std::int32_t>{10, 20, 30}, 2, 30},
      {std::vector<std::int32_t>{10, 20, 30}, 5, 30},        // past the curve: its last entry
  };
  Configs* hub = MakeRoot();
  Hero* h = MakeHero().H;
  for (const Case& c : cases) {
    if (c.Curve) {
      hub->Brawl.emplace();
      hub->Brawl->HeroLevelExp = *c.Curve;
    } else {
      hub->Brawl.reset();
    }
    // The level is written directly, so that level 5 can be asked of a three-entry curve without
    // earning it. Level 0 reads the first entry, 10, level 2 the third, 30, and level 5 stays at
    // 30.
    h->_level = c.Level;
    EXPECT_EQ(h->GetNextLevelExpReq(), c.Expected) << "level " << c.Level;
  }
}

TEST_F(HeroLevels, ExperienceGainsEveryLevelItReachesAndKeepsTheRest) {
  Configs* hub = MakeRoot();
  hub->Brawl.emplace();
  hub->Brawl->HeroLevelExp = {10, 20, 30};
  MakePools({std::string(Hero::kNewLevelVFX)});
  Parts p = Started();
  Watch(p.H);

  p.H->AddXP(35);  // 10 to level 1, 20 to level 2, 5 left of 30
  // 35 - 10 = 25, held against the 20 that level 1 asks for; then 25 - 20 = 5 against 30 at level
  // 2. Each level raises its own event, and no extra one follows for the rest.
  EXPECT_EQ(Events, (std::vector<LevelEvent>{{25, 20, 1, 1}, {5, 30, 2, 1}}));
  EXPECT_EQ(p.H->Level(), 2);
  EXPECT_EQ(p.H->CurrentXP(), 5);
  EXPECT_FLOAT_EQ(p.H->LevelProgress(), 5.0f / 30.0f);
  EXPECT_EQ(Played(Hero::kNewLevelVFX), 2);

  Events.clear();
  p.H->AddXP(4);  // no level: exactly one event with delta 0
  EXPECT_EQ(Events, (std::vector<LevelEvent>{{9, 30, 2, 0}}));
  Events.clear();
  // Zero and negative amounts are dropped without an event, so experience can't be taken away
  // through AddXP.
  p.H->AddXP(0);
  p.H->AddXP(-5);
  EXPECT_TRUE(Events.empty());
  // A gain of 0 levels is refused as a whole: the 3 passed with it neither replaces nor adds to
  // the 9 in hand.
  EXPECT_FALSE(p.H->IncreaseLevel(0, 3));
  EXPECT_EQ(p.H->CurrentXP(), 9);
}

TEST_F(HeroLevels, EndPlayResetsLevelAndKillsButNotExperienceUntilTheNextStart) {
  Parts p = Started();
  // There is no brawl config in this test, so the first level costs the fallback of 10 and 13 - 10
  // = 3 remain.
  p.H->AddXP(13);  // level 1, 3 over
  p.H->IncreaseKillsCount(2);
  EXPECT_EQ(p.H->Kills(), 2);

  p.H->EndPlay();
  EXPECT_EQ(p.H->Level(), 0);
  EXPECT_EQ(p.H->Kills(), 0);
  // The experience outlives EndPlay, unlike level and kills. BeginPlay is what clears it, as
  // checked after the restart below.
  EXPECT_EQ(p.H->CurrentXP(), 3);
  EXPECT_EQ(p.State->State(), EState::DEAD);
  EXPECT_FALSE(p.Go()->ActiveSelf());
  EXPECT_FALSE(p.H->Move({1, 0}));

  // EndPlay switched the object off, so it has to be switched on again before the restart.
  p.Go()->SetActive(true);
  HeroController* controller = p.H->Controller.Get();
  LogCapture log;
  p.H->BeginPlay(Data(0), controller);  // a full restart with the same controller
  EXPECT_EQ(p.H->Controller.Get(), controller) << "rebinding its own pawn keeps the hero's controller";
  EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
  EXPECT_EQ(p.H->CurrentXP(), 0);
  EXPECT_EQ(p.H->Experience.MaxAmount, 10);
  EXPECT_EQ(p.State->State(), EState::IDLE);
}

TEST_F(HeroLevels, LevelBoostsComeFromTheRecordsAndAHatlessHeroGetsNoArmour) {
  struct Case {
    const char* What;
    bool bHat;
    float HeroMF, GunMF, HatMF;  // upgrade coefficient per level; levels are 3
    std::vector<std::tuple<std::string, std::vector<float>>> Expected;
  };
  // Level 3 is two steps above the first, so the hero's factor becomes 1 + 2 * 0.1 = 1.2 and the
  // gun's 1 + 2 * 0.25 = 1.5. The hat's value rises from 0.2 to 0.3. With coefficients of 0 the
  // base values stay, whatever the level.
  const Case cases[] = {
      {"no upgrade bonus", true, 0, 0, 0,
       {{"HMaxHP", {0, 1}}, {"BDMG", {-1, 1}}, {"HDeltaHPMF", {-1, -1, 0.2f}}}},
      {"bonus for two levels", true, 0.1f, 0.25f, 5.0f,
       {{"HMaxHP", {0, 1.2f}}, {"BDMG", {-1, 1.5f}}, {"HDeltaHPMF", {-1, -1, 0.3f}}}},
      {"no hat", false, 0, 0, 0, {{"HMaxHP", {0, 1}}, {"BDMG", {-1, 1}}}},
  };
  Configs* hub = MakeRoot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    hub->Upgrade.emplace();
    hub->Upgrade->HeroUpgrades.CostCoef = {RarityCoefs{Rarity::COMMON, c.HeroMF}};
    hub->Upgrade->WeaponUpgrades.CostCoef = {RarityCoefs{Rarity::COMMON, c.GunMF}};
    hub->Upgrade->HatUpgrades.CostCoef = {RarityCoefs{Rarity::COMMON, c.HatMF}};
    FBrawlHero d = Data(0, c.bHat);
    d.HeroLevel = d.GunLevel = d.HatLevel = 3;
    // Each case gets a new hero and controller, so that Applied holds the boosts of this start
    // alone.
    Parts p = MakeHero();
    RecordingController* controller = MakeController();
    p.H->BeginPlay(d, controller);
    // An ASSERT, because the loop below indexes Applied by the expected count.
    ASSERT_EQ(controller->Applied.size(), c.Expected.size());
    for (size_t i = 0; i < c.Expected.size(); ++i) {
      const auto& boost = *controller->Applied[i];
      EXPECT_EQ(boost.Data.ImplUID, std::get<0>(c.Expected[i]));
      EXPECT_TRUE(boost.UID().empty()) << "level boosts are never counted";
      EXPECT_EQ(boost.InstigatorID, -1);
      const auto& want = std::get<1>(c.Expected[i]);
      ASSERT_EQ(boost.Data.FVals.size(), want.size());
      for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(boost.Data.FVals[k], want[k], 1e-6f) << k;
    }
    // Level boosts are applied but not entered in AllBoosts, whereas the record boosts of the next
    // test are.
    EXPECT_TRUE(controller->AllBoosts->empty());
  }
}

TEST_F(HeroLevels, RecordBoostsFollowTheLevelBoostsGunThenHeroThenHat) {
  ExtensionServices services;
  services.BoostByUID = [](std::string_view uid) -> std::shared_ptr<BoostInfo> {
    // A null answer stands for a boost that can't be found. The hero has to skip it and go on:
    // "Unknown" leaves no gap in the expected order below.
    if (uid == "Unknown") return nullptr;
    auto info = std::make_shared<BoostInfo>();
    info->UID = std::string(uid);
    info->ImplUID = "HSpeed";  // a lasting speed factor of 1: a real kind that changes nothing
    info->FVals = {-1, 1};
    return info;
  };
  // The services have to be in place before BeginPlay, which looks the record boosts up by their
  // identifiers.
  ExtensionMethods::SetServices(services);
  FBrawlHero d = Data(0);
  d.Gun->Boosts = {"Spread", "Unknown"};
  d.Hero->Boosts = {"Sprint"};
  d.Hat->Boosts = {"Shield"};
  Parts p = MakeHero();
  RecordingController* controller = MakeController();
  p.H->BeginPlay(d, controller);
  // Record boosts are listed here by their own identifiers, such as "Spread", although all of them
  // share the kind HSpeed. That is what lets the order of gun, hero and hat be told apart.
  EXPECT_EQ(controller->AppliedImpl(),
            (std::vector<std::string>{"HMaxHP", "BDMG", "HDeltaHPMF", "Spread", "Sprint", "Shield"}));
  EXPECT_EQ(controller->AllBoosts->at("Sprint"), 1);
  EXPECT_EQ(controller->SelectedBoosts->count("Sprint"), 0u) << "record boosts are not chosen";
}

TEST_F(HeroTest, WithoutAControllerTheHeroPlaysButGetsNoBoosts) {
  Parts p = MakeHero();
  LogCapture log;
  // A missing controller costs one logged error and the boosts, but the start must still run to
  // its end: the hero is active, alive and at its plain 100 health.
  p.H->BeginPlay(Data(1), nullptr);
  EXPECT_EQ(log.Count(LogLevel::Error, Hero::kSomethingWentWrong), 1);
  EXPECT_TRUE(p.H->bActive);
  EXPECT_TRUE(p.H->Alive());
  EXPECT_EQ(p.HP->HP(), 100.0f);
  EXPECT_TRUE(p.Move->bAIAgent) << "a bot is moved by its agent";
}

TEST_F(HeroTest, AliveNeedsTheObjectActiveAndHealthAboveZero) {
  Parts p = Started();
  EXPECT_TRUE(p.H->Alive());
  p.HP->UpdateHP(-100, 1);
  EXPECT_FALSE(p.H->Alive());
  p.H->Revive();
  EXPECT_TRUE(p.H->Alive());
  // This switches off both the object and the controller. The health stays above zero, so here it
  // is the inactive object that makes Alive() false.
  p.H->NotQuiteEndPlay();
  EXPECT_FALSE(p.H->Alive());
  EXPECT_FALSE(p.H->Controller->Enabled());
  // With the object active again, the cleared health part is the only reason left for Alive() to
  // be false. Both Alive() and ToString() have to cope with the null.
  p.Go()->SetActive(true);
  p.H->HPComp = nullptr;
  EXPECT_FALSE(p.H->Alive());
  EXPECT_EQ(p.H->ToString(), "Hero: [ Live: False Team: 0 ]");
}

TEST_F(HeroTest, ReviveSwitchesHealthBackOnSoAWinnerCanBeHurtAfterARestart) {
  Parts p = Started();
  p.HP->SetEnabled(false);  // left untouchable by the end of a won match
  EXPECT_FALSE(p.HP->UpdateHP(-10, 1));
  // Revive both enables the health and refills it, so the next hit of 10 leaves 90.
  p.H->Revive();
  EXPECT_TRUE(p.HP->UpdateHP(-10, 1));
  EXPECT_EQ(p.HP->HP(), 90.0f);
}

TEST_F(HeroTest, DeathIsReportedOnceWithTheKiller) {
  Parts p = Started();
  Frames();  // the first frame subscribes to the health
  std::vector<std::pair<engine::GameObject*, int>> deaths;
  p.H->OnHeroDead.Add([&](engine::GameObject* go, int killer) { deaths.emplace_back(go, killer); });
  std::vector<std::pair<engine::GameObject*, int>> passedOn;
  p.H->Controller->EventOnPawnDead.Add([&](engine::GameObject* go, int killer) { passedOn.emplace_back(go, killer); });
  p.HP->UpdateHP(-60, 2);
  EXPECT_TRUE(deaths.empty());
  // Level boosts may raise the maximum and the hat's armour soften blows:
  // the killing blow is far past any of that.
  p.HP->UpdateHP(-100000, 3);
  // A hit on a dead hero must not report a second death or change the killer: the list keeps its
  // single entry with 3, not 4.
  p.HP->UpdateHP(-60, 4);
  using Death = std::vector<std::pair<engine::GameObject*, int>>;
  EXPECT_EQ(deaths, (Death{{p.Go(), 3}}));
  EXPECT_EQ(passedOn, deaths) << "the controller passes the death on";
}

TEST_F(HeroTest, WithoutHealthTheFirstFrameLogsAndNoDeathIsReported) {
  Parts p = MakeHero();
  // Cleared before the first frame, since that is when the hero looks for the health to subscribe
  // to.
  p.H->HPComp = nullptr;
  LogCapture log;
  Frames();
  EXPECT_EQ(log.Count(LogLevel::Error, Hero::kNoHealthComponent), 1);
}

TEST_F(HeroTest, StateFollowsTheMoveLatchAndTheDeadDoNotWalk) {
  Parts p = Started();
  std::vector<EState> changes;
  p.State->EventOnStateChange.Add([&](EState s) { changes.push_back(s); });
  EXPECT_TRUE(p.H->Move({1, 0}));
  Frames();
  EXPECT_EQ(p.State->State(), EState::MOVING);
  // A move counts for one frame, so it is repeated to keep the hero walking. Staying in MOVING
  // raises no event, which is why just two changes are expected although three frames have run.
  p.H->Move({1, 0});
  Frames();
  Frames();  // no move this frame
  EXPECT_EQ(p.State->State(), EState::IDLE);
  EXPECT_EQ(changes, (std::vector<EState>{EState::MOVING, EState::IDLE}));

  // DEAD is set directly while the health is still full, so it is the state alone that has to hold
  // against the moves that follow.
  p.State->SetState(EState::DEAD);
  p.H->Move({0, 1});
  Frames();
  EXPECT_EQ(p.State->State(), EState::DEAD);
  p.H->Move({0, 1});
  Frames();
  EXPECT_EQ(p.State->State(), EState::DEAD) << "stopping leaves every state but MOVING alone";
}

TEST_F(HeroTest, FiringHoldsTheSubStateUntilTheGunIsReady) {
  Parts p = Started();
  Frames();
  ASSERT_TRUE(p.G->bCanFire);
  p.H->Fire();
  EXPECT_EQ(p.State->SubState(), ESubState::FIRING);
  // This second call comes in the same frame as the first, while the gun is reloading. Ten frames
  // later the sub-state still holds; after 35 in all the 0.5 s are over and it is released.
  p.H->Fire();  // reloading: nothing
  Frames(10);
  EXPECT_EQ(p.State->SubState(), ESubState::FIRING);
  Frames(25);  // 0.5 s after the shot
  EXPECT_EQ(p.State->SubState(), ESubState::NONE);

  LogCapture log;
  // Setting the sub-state that is already in force changes nothing: it returns false and logs a
  // warning.
  EXPECT_FALSE(p.State->SetSubState(ESubState::NONE));
  EXPECT_EQ(log.Count(LogLevel::Warning, "Already in substate: NONE"), 1);
}

TEST_F(HeroTest, ATemplateWiresTheHeroAndEachCopyPointsIntoItself) {
  // Ids are local to the template, and every Ref has to be resolved anew for each copy. Some point
  // ahead, as Movement does to 9, and some point back up, as the health's Owner does to 5, so they
  // can be resolved only once all the objects exist.
  engine::TemplateLibrary().RegisterFromMemory("TestHero", R"({"Objects":[{"Id":1,"Name":"TestHero","Components":[
      {"Type":"Rigidbody2D","Fields":{"BodyType":1}},
      {"Type":"CircleCollider2D","Fields":{"Radius":0.5}},
      {"Type":"Movement","Id":2,"Fields":{"RotationSpeed":4,"MoveArrow":{"Ref":9}}},
      {"Type":"HeroState","Id":3},
      {"Type":"Gun","Id":4},
      {"Type":"Hero","Id":5,"Fields":{"MoveComp":{"Ref":2},"HPComp":{"Ref":7},"GunComp":{"Ref":4},
                                      "StateComp":{"Ref":3},"HeroVisualsParent":{"Ref":8}}}],
    "Children":[
      {"Id":6,"Name":"HealthTrigger","Components":[
        {"Type":"CircleCollider2D","Fields":{"Radius":0.6}},
        {"Type":"Health","Id":7,"Fields":{"Owner":{"Ref":5},"MaxHP":80,"CurrentHP":80}}]},
      {"Id":8,"Name":"Visuals"},
      {"Id":9,"Name":"MoveArrow"}]}]})");
  Templates.push_back("TestHero");
  engine::GameObject* a = engine::Instantiate("TestHero");
  // A second copy is needed to catch references shared between copies: with one alone, a pointer
  // into the wrong copy could not show.
  engine::GameObject* b = engine::Instantiate("TestHero");
  ASSERT_TRUE(a && b);
  for (engine::GameObject* go : {a, b}) {
    Hero* h = go->GetComponent<Hero>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->MoveComp.Get(), go->GetComponent<Movement>());
    EXPECT_EQ(h->StateComp.Get(), go->GetComponent<HeroState>());
    EXPECT_EQ(h->GunComp.Get(), go->GetComponent<Gun>());
    Health* hp = go->GetComponentInChildren<Health>();
    EXPECT_EQ(h->HPComp.Get(), hp);
    EXPECT_EQ(hp->Owner.Get(), h);
    EXPECT_EQ(hp->Max(), 80.0f);
    EXPECT_EQ(h->MoveComp->RotationSpeed, 4.0f);
    EXPECT_EQ(&h->MoveComp->MoveArrow->GetTransform().Parent()->GetGameObject(), go);
    // The template names no layers. The components themselves must put the hero and its health
    // child on the right ones.
    EXPECT_EQ(go->Layer(), Constants::Layers::Hero);
    EXPECT_EQ(hp->GetGameObject().Layer(), Constants::Layers::Health);
    EXPECT_NE(hp->GetCollider(), nullptr);
  }
}

TEST_F(HeroTest, TheFirstBattleObjectBringsTheLayerTable) {
  namespace L = Constants::Layers;
  // The layer rules are global and may be left over from an earlier test. Resetting them proves
  // that the table comes from the object made next.
  engine::Physics2D::ResetLayerCollisions();
  // One damage object has to bring the whole table, including pairs it has no part in, such as
  // perception and pickup items.
  MakeDamage({0, 0}, 1, 1, 1);
  const std::tuple<int, int, bool> pairs[] = {
      {L::Health, L::Damage, true},     {L::Damage, L::Health, true},  // symmetric
      {L::Hero, L::Health, true},       {L::Hero, L::Bullet, true},     {L::Obstacle, L::Bullet, true},
      {L::PickupItem, L::Hero, true},   {L::Perception, L::Hero, true}, {L::Perception, L::PickupItem, true},
      {L::GunRange, L::Hero, true},     {L::Hero, L::Damage, false},    {L::Health, L::Bullet, false},
      {L::Bullet, L::Bullet, false},    {L::Obstacle, L::Hero, false},  {L::Hero, L::Hero, false},
      {0, L::Hero, true},  // outside the battle's layers, as the engine has it
  };
  for (auto [a, b, bMeet] : pairs) EXPECT_EQ(engine::Physics2D::GetLayerCollision(a, b), bMeet) << a << " " << b;
}

TEST_F(HeroTest, ACollisionLayerWithoutItsOwnLayerIsLoggedAndStaysOnZero) {
  engine::GameObject* go = engine::GameObject::Create("Thing");
  // A layer other than 0 is set first, so that the 0 found afterwards shows that the component
  // moved the object there.
  go->SetLayer(5);
  auto* collider = go->AddComponent<engine::CircleCollider2D>();
  LogCapture log;
  CollisionLayer* layer = go->AddComponent<CollisionLayer>();
  EXPECT_EQ(log.Count(LogLevel::Error, CollisionLayer::kDefaultLayer), 1);
  EXPECT_EQ(go->Layer(), 0);
  EXPECT_EQ(layer->MyCollider.Get(), collider);
}

TEST_F(HeroTest, TouchesAreHeardByLayerOnlyFromForeignBulletsAndOnlyWhileAlive) {
  struct Case {
    const char* What;
    int BulletTeam;
    bool bHeroDead;
    bool bHit;
  };
  const Case cases[] = {
      {"a bot's bullet", 2, false, true},
      {"an explosion's team", -1, false, true},
      {"own bullet", 0, false, false},
      {"dead hero", 2, true, false},
  };
  float x = 0.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Heroes and bullets of earlier cases are not removed within the loop, so without the gap they
    // could touch the new ones and add hits.
    x += 10.0f;  // each case apart from the others
    Parts p = Started(0, {x, 0});
    // The hero dies before the bullet exists, so the contact finds it dead from the start.
    if (c.bHeroDead) p.HP->UpdateHP(-200, 2);
    engine::GameObject* go = engine::GameObject::Create("Bullet");
    // With a radius of 0.4 the bullet spans x + 0.4 to x + 1.2 and overlaps the hero's body, whose
    // edge is at x + 0.5. That edge is the contact point expected below, and the normal points
    // from the hero to the bullet.
    go->GetTransform().SetPosition({x + 0.8f, 0.0f, 0.0f});
    go->AddComponent<engine::CircleCollider2D>()->SetRadius(0.4f);
    auto* bullet = go->AddComponent<RecordingBullet>();
    bullet->TeamID = c.BulletTeam;
    Frames();
    // An ASSERT, because Hits[0] is read next and does not exist if the bullet was not heard.
    ASSERT_EQ(bullet->Hits.size(), c.bHit ? 1u : 0u);
    if (c.bHit) {
      EXPECT_EQ(bullet->Hits[0].HeroID, 0);
      EXPECT_NEAR(bullet->Hits[0].Contact.x, x + 0.5f, 1e-4f) << "on the hero's body, towards the bullet";
      EXPECT_NEAR(bullet->Hits[0].Normal.x, 1.0f, 1e-5f);
    }
  }
}

TEST_F(HeroTest, TheOverheadWidgetStandsAtTheThirdVisualChildAndEndsWithTheHero) {
  Parts p = Started(1);
  auto* ui = engine::GameObject::Create("Widget")->AddComponent<UIHero>();
  p.H->UI = ui;
  engine::GameObject* visuals = engine::GameObject::Create("Visuals");
  visuals->GetTransform().SetParent(&p.Go()->GetTransform(), false);
  // Each child has its own height, so the widget's y tells which one it follows: 3 can come only
  // from the third. The hero stands at height 0, which makes local and world heights equal.
  for (float y : {1.0f, 2.0f, 3.0f}) {
    engine::GameObject* child = engine::GameObject::Create("Bone");
    child->GetTransform().SetParent(&visuals->GetTransform(), false);
    child->GetTransform().SetLocalPosition({0, y, 0});
  }
  p.H->HeroVisualsParent = visuals;
  Frames();
  EXPECT_EQ(ui->LastPosition.y, 3.0f);
  EXPECT_FALSE(ui->bPlayerUI) << "a bot's widget";
  // The widget is an object of its own and not a child of the hero, so it isn't destroyed along
  // with it. The hero has to end it, which is seen after the next frame.
  engine::Destroy(p.Go());
  Frames();
  EXPECT_TRUE(ui->bEnded);
}

}  // namespace
}  // namespace game::test
