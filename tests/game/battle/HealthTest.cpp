/*
 * Checks how a hero's health reacts to hits, heals, a new maximum and revival, and what goes out
 * with each change: effects, numbers, events, player feedback and knockback. The fixture starts
 * one hero, gives its health a feedback recorder and logs every OnHealthChange event, so a test
 * calls UpdateHP or TakeDamage and then reads the health, the pools and the recorded lists. Those
 * lists grow through a test, so steps that need a fresh count clear them first. Trigger contacts
 * and destroyed components show their result only after Frames().
 */
#include "game/battle/Health.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/UIHpDelta.h"
#include "tests/game/battle/HeroTestFixture.h"

namespace game::test {
namespace {

// One OnHealthChange event. `Then` holds the maximum, not the health before the change: a loss
// from 94 to 84 is recorded as {84, 100, 1}.
struct Change {
  float Now, Then;
  int Instigator;
  bool operator==(const Change&) const = default;
};

class HealthTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    // Shown() uses the number pool without a null check, so kDeltaHPUI has to be among the pools
    // made here.
    MakePools({std::string(Health::kHealBigVFX), std::string(Health::kHealSmallVFX), std::string(Health::kHurtVFX),
               std::string(Health::kDeltaHPUI)},
              true);
    P = Started(0);
    Feedback = std::make_shared<RecordingFeedback>();
    P.HP->Feedback = Feedback;
    P.HP->OnHealthChange.Add([this](float now, float then, int who) { Changes.push_back({now, then, who}); });
  }
  // The last number shown, or 0 when none was.
  int Shown() const {
    TheObjectPool::GOPool* pool = TheObjectPool::I()->FindPool(Health::kDeltaHPUI);
    int last = 0;
    // Later slots overwrite earlier ones, so the result is the number in the highest slot in use.
    // It is the newest one as long as the pool hands out its slots in ascending order.
    for (int i = 0; i < pool->Capacity(); ++i)
      if (PoolObject* o = pool->InUse(i)) last = o->GetComponent<UIHpDelta>()->LastDelta;
    return last;
  }
  Parts P;
  std::shared_ptr<RecordingFeedback> Feedback;
  std::vector<Change> Changes;
};

TEST(HealthRounding, HalvesGoToTheEvenNeighbour) {
  // Halves are exact in a float, so these are true ties: 2.5 goes down to 2 while 3.5 goes up to
  // 4.
  const std::pair<float, float> cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0}, {1.5f, 2},
                                           {2.4f, 2}, {2.6f, 3}, {-0.4f, 0}, {7.0f, 7}, {-1.5f, -2}};
  for (auto [in, out] : cases) EXPECT_EQ(Health::RoundHalfToEven(in), out) << in;
}

TEST_F(HealthTest, HitsLoseWholeNumbersAndShowThem) {
  struct Case {
    float Delta;
    float HP;
    int Number;
  };
  // The hits add up on one hero: 100 - 2 = 98, 98 - 4 = 94, 94 - 10 = 84. Reordering the rows
  // changes the expected health.
  const Case cases[] = {{-2.5f, 98, -2}, {-3.5f, 94, -4}, {-10.4f, 84, -10}};
  for (const Case& c : cases) {
    EXPECT_TRUE(P.HP->UpdateHP(c.Delta, 1));
    EXPECT_EQ(P.HP->HP(), c.HP) << c.Delta;
    EXPECT_EQ(Shown(), c.Number) << c.Delta;
  }
  EXPECT_EQ(Played(Health::kHurtVFX), 3);
  EXPECT_EQ(P.HP->DirectionIndex, 3) << "each loss's number goes its own way";
  EXPECT_FLOAT_EQ(P.HP->Percentage(), 0.84f);
  EXPECT_EQ(Changes.back(), (Change{84, 100, 1}));
}

TEST_F(HealthTest, AKillingBlowShowsTheWholeHitAndThePlayerFeelsIt) {
  P.HP->UpdateHP(-80, 0);  // 20 left; the player hit
  EXPECT_EQ(Feedback->Calls, (std::vector<std::string>{"Hurt 1.0", "DMG", "Light"}));
  Feedback->Calls.clear();
  // 20 - 30 would be -10, but health stops at 0. The last feedback call tells a kill from a plain
  // hit: "Success" here, "Light" above.
  EXPECT_TRUE(P.HP->UpdateHP(-30, 0));
  EXPECT_EQ(P.HP->HP(), 0.0f);
  EXPECT_EQ(Shown(), -30) << "the hit, not the 20 that were left";
  EXPECT_EQ(Changes.back(), (Change{0, 100, 0}));
  EXPECT_EQ(Feedback->Calls, (std::vector<std::string>{"Hurt 1.0", "DMG", "Success"}));

  // Dead: every change is refused, healing included.
  Changes.clear();
  EXPECT_FALSE(P.HP->UpdateHP(50, -1));
  EXPECT_FALSE(P.HP->UpdateHP(-5, 1));
  EXPECT_TRUE(Changes.empty());
  P.H->Revive();
  EXPECT_EQ(P.HP->HP(), 100.0f);
  EXPECT_EQ(P.HP->Percentage(), 1.0f);
}

TEST_F(HealthTest, CoefficientsScaleChangesAndZeroDamageMakesInvincible) {
  struct Case {
    const char* What;
    float DamageCoef, HealCoef;
    float Start, Delta;
    int Instigator;
    bool bAccepted;
    float HP;
    bool bEvent;
    int HurtEffects;
  };
  // In the last two rows a factor of 0 turns the -10 into no loss. Only the instigator differs,
  // and it decides whether the hit is refused or goes through with its effect and event.
  const Case cases[] = {
      {"half damage", 0.5f, 1, 100, -10, 1, true, 95, true, 1},
      {"double heal", 1, 2, 50, 10, -1, true, 70, true, 0},
      {"heal ignores the damage factor", 0.5f, 1, 50, 10, -1, true, 60, true, 0},
      {"invincible against a bot", 0, 1, 100, -10, 2, false, 100, false, 0},
      {"invincible, no instigator: the effect and event still come", 0, 1, 100, -10, -1, true, 100, true, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    P.HP->DamageCoef = c.DamageCoef;
    P.HP->HealCoef = c.HealCoef;
    P.HP->SetCurrentHP(c.Start);
    // Cleared after SetCurrentHP, so that only UpdateHP can account for an event. Hurt effects are
    // compared as a difference because their count runs on from case to case.
    Changes.clear();
    const int hurtBefore = Played(Health::kHurtVFX);
    EXPECT_EQ(P.HP->UpdateHP(c.Delta, c.Instigator), c.bAccepted);
    EXPECT_EQ(P.HP->HP(), c.HP);
    EXPECT_EQ(!Changes.empty(), c.bEvent);
    EXPECT_EQ(Played(Health::kHurtVFX) - hurtBefore, c.HurtEffects);
  }
}

TEST_F(HealthTest, HealsPickTheirEffectBySizeAndStopAtTheMaximum) {
  P.HP->SetCurrentHP(50);
  // A heal that rounds to 0 is still accepted: it plays the small effect and raises one event.
  EXPECT_TRUE(P.HP->UpdateHP(0.4f, -1));  // rounds to nothing
  EXPECT_EQ(P.HP->HP(), 50.0f);
  EXPECT_EQ(Played(Health::kHealSmallVFX), 1);
  EXPECT_EQ(Shown(), 0) << "no number for no change";
  EXPECT_EQ(Changes.size(), 1u);

  EXPECT_TRUE(P.HP->UpdateHP(80, -1));  // 80 % of the maximum, only 50 fit
  EXPECT_EQ(Played(Health::kHealBigVFX), 1);
  EXPECT_EQ(P.HP->HP(), 100.0f);
  // The number is the health really gained, 100 - 50 = 50, and not the 80 asked for. A killing
  // blow does the opposite and shows the whole hit.
  EXPECT_EQ(Shown(), 50);
  EXPECT_EQ(P.HP->DirectionIndex, 0) << "gains are shown with index -1";
}

TEST_F(HealthTest, DamageOfTheOwnTeamIsIgnoredEntirelyAndTeamMinusOneHurtsAll) {
  struct Case {
    const char* What;
    int Team;
    float Amount;
    float HP;
    size_t Impacts;
  };
  // Health and impacts carry over from row to row: 100, 90, 80, 80 and 0, 1, 2, 3. The rows depend
  // on their order.
  const Case cases[] = {
      {"own team", 0, 10, 100, 0},
      {"a bot", 3, 10, 90, 1},
      {"an explosion of no team", -1, 10, 80, 2},
      {"nothing to take: on-hit boosts still spawn", 3, 0, 80, 3},
  };
  RecordingDamage* d = MakeDamage({5, 5}, 0, 3, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    d->TeamID = c.Team;
    d->DamageAmount = c.Amount;
    // TakeDamage returns false even in the rows that cost health, so its result does not tell
    // whether a hit landed.
    EXPECT_FALSE(P.HP->TakeDamage(d));
    EXPECT_EQ(P.HP->HP(), c.HP);
    EXPECT_EQ(d->Impacts.size(), c.Impacts);
  }
  EXPECT_EQ(d->Impacts.back(), 0) << "the struck hero's player identifier";
  EXPECT_FALSE(P.HP->TakeDamage(nullptr));
}

TEST_F(HealthTest, DamageArrivesThroughTheTriggerLayers) {
  MakeDamage({0.3f, 0}, 15, 2, 2);
  Frames();
  EXPECT_EQ(P.HP->HP(), 85.0f) << "damage (10) meets health (11), once";
  // Three more frames make sure that the 15 is taken once and not again on each frame.
  Frames(3);
  EXPECT_EQ(P.HP->HP(), 85.0f);
}

TEST_F(HealthTest, AContactsDamagePartFollowsItsObjectsComponents) {
  engine::GameObject* go = engine::GameObject::Create("Carrier");
  engine::Collider2D* c = go->AddComponent<engine::CircleCollider2D>();
  EXPECT_EQ(Damage::OfCollider(*c), nullptr);
  Damage* first = go->AddComponent<Damage>();
  EXPECT_EQ(Damage::OfCollider(*c), first) << "added after a miss";
  Damage* second = go->AddComponent<Damage>();
  EXPECT_EQ(Damage::OfCollider(*c), first) << "the first one, as a component search gives";
  engine::Destroy(first);
  // Destroy takes effect at the end of the frame, so until then the lookup must agree with
  // whatever GetComponent finds. After Frames() `first` is released and must not be used.
  EXPECT_EQ(Damage::OfCollider(*c), go->GetComponent<Damage>()) << "until the end of the frame";
  Frames();
  EXPECT_EQ(Damage::OfCollider(*c), second) << "the first one released";
  engine::Destroy(second);
  Frames();
  EXPECT_EQ(Damage::OfCollider(*c), nullptr);
}

TEST_F(HealthTest, NewMaximumKeepsTheShareAndTheRecordFollows) {
  P.HP->UpdateHP(-50, 1);
  Changes.clear();
  // 50 of 100 is one half, so a maximum of 150 gives 75. The event carries -1, as no player caused
  // the change.
  P.HP->SetMaxHP(150);
  EXPECT_EQ(P.HP->HP(), 75.0f);
  EXPECT_EQ(P.HP->Max(), 150.0f);
  EXPECT_FLOAT_EQ(P.HP->Percentage(), 0.5f);
  EXPECT_EQ(Changes, (std::vector<Change>{{75, 150, -1}}));
  EXPECT_EQ(P.H->BHeroData.Hero->Health, 150.0f);
  P.H->Revive();
  EXPECT_EQ(P.HP->HP(), 150.0f) << "later revives start from the new maximum";
}

TEST_F(HealthTest, KnockBackPushesAwayFromTheHitOrAnyWayWhenOnTop) {
  // The hit comes from x = -3, so the push away from it points along +x.
  RecordingDamage* side = MakeDamage({-3, 0}, 5, 2, 2, true);
  P.HP->TakeDamage(side);
  EXPECT_NEAR(P.Move->ImpulseDirection.x, 1.0f, 1e-6f);
  EXPECT_EQ(P.Move->ImpulseSpeed, Health::kImpulseSpeed);
  EXPECT_EQ(P.Move->ImpulseRemainedTime, Health::kImpulseTime);

  RecordingDamage* onTop = MakeDamage({0, 0}, 5, 2, 2, true);
  // A source right on top of the hero gives no direction to push in, so a random one of length 1
  // is drawn. Seeding again with 7 has to repeat it.
  P.HP->SeedRandom(7);
  P.HP->TakeDamage(onTop);
  const engine::Vec2 first = P.Move->ImpulseDirection;
  EXPECT_NEAR(first.Length(), 1.0f, 1e-5f);
  P.HP->SeedRandom(7);
  P.HP->TakeDamage(onTop);
  EXPECT_EQ(P.Move->ImpulseDirection, first) << "the same seed, the same push";

  // The earlier pushes left time on the impulse. It is zeroed by hand so that any value above 0
  // after the refused hit would come from that hit.
  P.Move->ImpulseRemainedTime = 0;
  P.HP->DamageCoef = 0;
  P.HP->TakeDamage(side);
  EXPECT_EQ(P.Move->ImpulseRemainedTime, 0.0f) << "a refused hit pushes nothing";
}

}  // namespace
}  // namespace game::test
