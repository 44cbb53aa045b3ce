// The boost set: life classes, queues and timers, the factors it keeps,
// revive and restart rules, profile boosts and active skills.
#include <gtest/gtest.h>

#include "game/battle/BoostGunFire.h"
#include "game/battle/BoostHeroKinds.h"
#include "tests/game/battle/BoostTestFixture.h"

namespace game::test {
namespace {

// One row per life class. FVals[0] alone picks the class: 0 or no value applies once, -1 lasts
// without ticks, 999 ticks without ending, and another positive number ticks until that many
// seconds have passed.
struct LifeCase {
  const char* Name;
  std::vector<float> FVals;
  bool bStored;      // kept in a list
  bool bTicking;     // in TickingBoosts, receives ticks
  float EndsAfter;   // seconds until it leaves by itself; < 0 never
};

class BoostLifeTest : public BoostTest, public ::testing::WithParamInterface<LifeCase> {};

// Follows a counting probe from ApplyBoost to its end. A one-time boost acts inside the call,
// while the others wait for the frame step, join the list of their class and get exactly one
// OnRemove if they run out.
TEST_P(BoostLifeTest, ClassDecidesListTicksAndEnd) {
  const LifeCase& c = GetParam();
  Parts p = Hatless();
  engine::LogCapture log;
  auto probe = std::make_shared<ProbeBoost>(Rec("Probe", c.FVals), -1);
  p.H->Boosts->ApplyBoost(probe);
  if (!c.bStored) {
    // Applied at once, never listed, never undone.
    EXPECT_EQ(probe->Adds, 1);
    EXPECT_TRUE(p.H->Boosts->ToAdd.empty());
    // 200 frames run past three seconds, so the 3 in the second value of the first case must not
    // act as a duration either.
    Frames(200);
    EXPECT_FALSE(Holds(p, probe));
    EXPECT_EQ(probe->Removes, 0);
    EXPECT_TRUE(probe->Ticks.empty());
    return;
  }
  EXPECT_EQ(probe->Adds, 0) << "waits for the frame step";
  Frames(1);
  ASSERT_EQ(probe->Adds, 1);
  ASSERT_TRUE(Holds(p, probe));
  const auto& ticking = p.H->Boosts->TickingBoosts;
  EXPECT_EQ(std::find(ticking.begin(), ticking.end(), probe) != ticking.end(), c.bTicking);

  const float start = probe->StartTime;
  float lastHeld = Now();
  // Stops at the first frame in which the probe is gone, leaving lastHeld at the frame before it.
  // The limit of eight seconds outlasts the timed case of 5 and ends the loop for boosts that
  // stay.
  for (int i = 0; i < 60 * 8 && Holds(p, probe); ++i) {
    lastHeld = Now();
    Frames(1);
  }
  if (c.EndsAfter < 0) {
    EXPECT_TRUE(Holds(p, probe));
    EXPECT_EQ(probe->Removes, 0);
  } else {
    ASSERT_FALSE(Holds(p, probe));
    EXPECT_EQ(probe->Removes, 1);
    // Gone in the first frame whose time reached the duration.
    EXPECT_LT(lastHeld - start, c.EndsAfter);
    // Together with the check above this pins the end to one frame: still held before 5 seconds,
    // gone at 5 or just after, with two frames of slack.
    EXPECT_GE(Now() - start, c.EndsAfter);
    EXPECT_LT(Now() - start, c.EndsAfter + 2 * kDt);
  }
  EXPECT_EQ(!probe->Ticks.empty(), c.bTicking);
}

INSTANTIATE_TEST_SUITE_P(Classes, BoostLifeTest,
                         ::testing::Values(LifeCase{"OneTime", {0.0f, 3.0f}, false, false, -1},
                                           LifeCase{"NoValues", {}, false, false, -1},
                                           LifeCase{"Timed", {5.0f}, true, true, 5.0f},
                                           LifeCase{"Endless", {999.0f}, true, true, -1},
                                           LifeCase{"Lasting", {-1.0f}, true, false, -1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A tick passes the seconds since the previous one. Time spent dead must not be counted, or a
// damaging boost would charge it all at once after the revive.
TEST_F(BoostTest, TicksComeEverySecondAndTheFirstAfterARevivePassesOnlyTheTimeSinceIt) {
  Parts p = Hatless();
  auto probe = std::make_shared<ProbeBoost>(Rec("Probe", {999.0f}), -1);
  p.H->Boosts->ApplyBoost(probe);
  Frames(60 * 3 + 30);
  ASSERT_GE(probe->Ticks.size(), 3u);
  // Starts at index 1 because the first tick comes right after the start and carries only a
  // frame's worth of time.
  for (size_t i = 1; i < probe->Ticks.size(); ++i) EXPECT_NEAR(probe->Ticks[i], 1.0f, 2 * kDt);

  p.H->NotQuiteEndPlay();
  const size_t before = probe->Ticks.size();
  Frames(120);
  EXPECT_EQ(probe->Ticks.size(), before) << "no ticks while dead";
  p.H->GetGameObject().SetActive(true);
  p.H->Revive();
  Frames(3);
  ASSERT_EQ(probe->Ticks.size(), before + 1);
  // The hero was down for 120 frames, about two seconds, yet the first tick after the revive may
  // carry less than three frames.
  EXPECT_LT(probe->Ticks.back(), 3 * kDt);
  Frames(60);
  ASSERT_EQ(probe->Ticks.size(), before + 2);
  EXPECT_NEAR(probe->Ticks.back(), 1.0f, 2 * kDt);
}

struct StackCase {
  const char* Name;
  std::vector<BoostInfo> Boosts;
  float Speed, Damage, Heal;
  // After removing the first boost.
  float SpeedAfter, DamageAfter, HealAfter;
};

class BoostStackTest : public BoostTest, public ::testing::WithParamInterface<StackCase> {};

// Several boosts act on one factor as a product. Removing the first must leave exactly what the
// others make together, not the neutral 1.
TEST_P(BoostStackTest, FactorsAreProductsAndRemovingOneLeavesTheOthers) {
  const StackCase& c = GetParam();
  Parts p = Hatless();
  std::vector<std::shared_ptr<Hero::ABoostImplementation>> held;
  for (const BoostInfo& b : c.Boosts) held.push_back(Give(p, b));
  Frames(1);
  EXPECT_FLOAT_EQ(p.Move->SpeedMF, c.Speed);
  EXPECT_FLOAT_EQ(p.HP->DamageCoef, c.Damage);
  EXPECT_FLOAT_EQ(p.HP->HealCoef, c.Heal);
  p.H->Boosts->Remove(held.front());
  Frames(1);
  EXPECT_FLOAT_EQ(p.Move->SpeedMF, c.SpeedAfter);
  EXPECT_FLOAT_EQ(p.HP->DamageCoef, c.DamageAfter);
  EXPECT_FLOAT_EQ(p.HP->HealCoef, c.HealAfter);
}

// For HDeltaHPMF the sign picks damage (-1) or heals (1), and the last value is the share cut off:
// cuts of 0.2 and 0.5 leave 0.8 * 0.5 = 0.4, and 0.5 once the first is gone. Two equal records
// count twice, 1.5 * 1.5 = 2.25.
INSTANTIATE_TEST_SUITE_P(
    Products, BoostStackTest,
    ::testing::Values(
        StackCase{"Speed", {Rec("HSpeed", {-1, 0.5f}), Rec("HSpeed", {999, 2.0f})}, 1.0f, 1, 1, 2.0f, 1, 1},
        StackCase{"Damage",
                  {Rec("HDeltaHPMF", {-1, -1, 0.2f}), Rec("HDeltaHPMF", {-1, -1, 0.5f})},
                  1, 0.4f, 1, 1, 0.5f, 1},
        StackCase{"HealAndDamageApart",
                  {Rec("HDeltaHPMF", {-1, 1, 0.5f}), Rec("HDeltaHPMF", {-1, -1, 0.5f})},
                  1, 0.5f, 0.5f, 1, 0.5f, 1},
        StackCase{"SameRecordTwice", {Rec("HSpeed", {-1, 1.5f}), Rec("HSpeed", {-1, 1.5f})}, 2.25f, 1, 1, 1.5f, 1, 1}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(BoostTest, ReviveDropsHarmfulTicksButKeepsTheDamageZoneAndHealing) {
  Parts p = Hatless();
  // Zone and poison differ only in their UID, so it is the name that saves a held harmful boost,
  // while regen is saved by its positive sign.
  auto zone = Give(p, Rec("HDOT", {999, -0.01f}, {}, "DamageZoneDOT"));
  auto poison = Give(p, Rec("HDOT", {999, -0.01f}, {}, "Poison"));
  auto regen = Give(p, Rec("HDOT", {999, 0.01f}, {}, "Regen"));
  Frames(1);
  p.H->NotQuiteEndPlay();
  // Given while dead: they wait; the harmful one is dropped at the revive,
  // whatever its name.
  auto queuedZone = Give(p, Rec("HDOT", {999, -0.01f}, {}, "DamageZoneDOT"));
  auto queuedHeal = Give(p, Rec("HDOT", {999, 0.01f}, {}, "Regen2"));
  p.H->GetGameObject().SetActive(true);
  p.H->Revive();
  Frames(1);
  EXPECT_TRUE(Holds(p, zone));
  EXPECT_FALSE(Holds(p, poison));
  EXPECT_TRUE(Holds(p, regen));
  EXPECT_FALSE(Holds(p, queuedZone));
  EXPECT_TRUE(Holds(p, queuedHeal));
}

// The new set must start from neutral factors and clear the gun itself, because this restart runs
// BeginPlay without ending the previous play first.
TEST_F(BoostTest, RestartLeaksNothingOfTheFinishedMatch) {
  Parts p = Hatless();
  Give(p, Rec("HSpeed", {-1, 0.0f}));         // ice prison
  Give(p, Rec("HDeltaHPMF", {-1, -1, 1.0f}));  // invincible
  Give(p, Rec("HDeltaHPMF", {-1, 1, 0.5f}));   // heals halved
  Give(p, Rec("BRicochet", {-1, 0.0f}));
  Give(p, Rec("GFire", {-1, 3, 30, 0.1f}));
  Frames(1);
  // Two factors are made zero on purpose: a zero cannot be divided back to 1, so only a real reset
  // passes the checks below.
  ASSERT_FLOAT_EQ(p.Move->SpeedMF, 0.0f);
  ASSERT_FLOAT_EQ(p.HP->DamageCoef, 0.0f);
  ASSERT_NE(p.G->BulletFlags, 0);
  ASSERT_EQ(p.G->FireData.size(), 1u);

  // A full restart: the same hero starts play again with a new set.
  FBrawlHero d = Data(0, false);
  p.H->BeginPlay(d, p.H->Controller.Get());
  Frames(1);
  EXPECT_FLOAT_EQ(p.Move->SpeedMF, 1.0f);
  EXPECT_FLOAT_EQ(p.HP->DamageCoef, 1.0f);
  EXPECT_FLOAT_EQ(p.HP->HealCoef, 1.0f);
  EXPECT_EQ(p.G->BulletFlags, 0);
  EXPECT_TRUE(p.G->FireData.empty());
}

// Held boosts survive a revive, so applying the profile again in each life must add nothing. If it
// did, three respawns would bring the damage to 1.2 to the fourth power, about 2.07 times the
// base.
TEST_F(BoostTest, ProfileBoostsDoNotCompoundOverRespawns) {
  Named({Rec("BDMG", {-1, 1.2f}, {}, "ProfileDMG")});
  Parts p = Hatless();
  HeroController* c = p.H->Controller.Get();
  const float base = p.G->BulletData->Damage;
  c->ApplyProfileBoosts({"ProfileDMG"}, -1);
  Frames(1);
  for (int life = 0; life < 3; ++life) {
    p.H->NotQuiteEndPlay();
    p.H->GetGameObject().SetActive(true);
    p.H->Revive();
    c->ApplyProfileBoosts({"ProfileDMG"}, -1);
    Frames(1);
  }
  EXPECT_FLOAT_EQ(p.G->BulletData->Damage, base * 1.2f);
  EXPECT_EQ((*c->AllBoosts)["ProfileDMG"], 1);

  // A fresh set (full restart) takes them again, from the fresh record.
  p.H->BeginPlay(Data(0, false), c);
  c->ApplyProfileBoosts({"ProfileDMG"}, -1);
  Frames(1);
  // The fresh record starts at 10, so one application gives 12; a record carried over from the
  // earlier lives would give 14.4.
  EXPECT_FLOAT_EQ(p.G->BulletData->Damage, 10.0f * 1.2f);
}

// Covers both places where a name can be found: one boost has joined the set and the other still
// waits for its first frame. The return value tells whether the name was found.
TEST_F(BoostTest, RemoveByUIDFindsHeldOrQueuedBoosts) {
  Parts p = Hatless();
  auto held = Give(p, Rec("HSpeed", {-1, 2.0f}, {}, "Fast"));
  Frames(1);
  auto queued = Give(p, Rec("HSpeed", {-1, 3.0f}, {}, "Faster"));
  EXPECT_TRUE(p.H->Boosts->Remove("Faster"));
  EXPECT_TRUE(p.H->Boosts->Remove("Fast"));
  EXPECT_FALSE(p.H->Boosts->Remove("Nowhere"));
  Frames(1);
  EXPECT_FALSE(Holds(p, held));
  EXPECT_FALSE(Holds(p, queued));
  EXPECT_FLOAT_EQ(p.Move->SpeedMF, 1.0f);
}

// The flag says whether the gift also counts as selected. Two gifts of the same name stack to 2 *
// 2 = 4, but only one of them is entered in SelectedBoosts.
TEST_F(BoostTest, ControllerCountsGivenAndTakenBoosts) {
  Named({Rec("HSpeed", {-1, 2.0f}, {}, "Fast")});
  Parts p = Hatless();
  HeroController* c = p.H->Controller.Get();
  c->ApplyBoost("Fast", true, 0);
  c->ApplyBoost("Fast", false, 0);
  Frames(1);
  EXPECT_FLOAT_EQ(p.Move->SpeedMF, 4.0f);
  EXPECT_EQ((*c->SelectedBoosts)["Fast"], 1);
  EXPECT_EQ((*c->AllBoosts)["Fast"], 2);
  c->RemoveBoost("Fast", true);
  Frames(1);
  EXPECT_FLOAT_EQ(p.Move->SpeedMF, 2.0f);
  // The index operator creates a missing entry as 0, so this holds whether the count was lowered
  // to 0 or the entry was dropped.
  EXPECT_EQ((*c->SelectedBoosts)["Fast"], 0);
  EXPECT_EQ((*c->AllBoosts)["Fast"], 1);
}

// UseActiveSkill returns the time at which the skill is ready again, or -1 when it cannot be used.
// The skill record has duration 0, so the skill is there without a frame, while the dash it gives
// is timed and has to wait for one.
TEST_F(BoostTest, ActiveSkillCoolsDownAndCannotBeAddedTwice) {
  Named({Rec("HSpeed", {2.0f, 2.0f}, {}, "HDash"), Rec("AS", {0, 10}, {"HDash"}, "DashSkill")});
  Parts p = Hatless();
  HeroController* c = p.H->Controller.Get();
  c->ApplyBoost("DashSkill", true, 0);
  ASSERT_EQ(p.H->Boosts->ActiveSkillsCount(), 1);
  {
    engine::LogCapture log;
    EXPECT_FALSE(p.H->Boosts->AddActiveSkill(StrInt("HDash", 3)));
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, Hero::HeroBoosts::kSkillTwice));
  }
  const float first = c->UseActiveSkill("HDash");
  EXPECT_NEAR(first, Now() + 10.0f, 1e-4f);
  Frames(1);
  EXPECT_FLOAT_EQ(p.Move->SpeedMF, 2.0f);
  Frames(60 * 3);
  EXPECT_FLOAT_EQ(p.Move->SpeedMF, 1.0f) << "the dash has run out";
  // The same ready time as before means that the refused use did not restart the cooldown. The
  // frame below then shows that no second dash was queued either.
  EXPECT_FLOAT_EQ(c->UseActiveSkill("HDash"), first) << "still cooling down";
  Frames(1);
  EXPECT_FLOAT_EQ(p.Move->SpeedMF, 1.0f);
  EXPECT_FLOAT_EQ(c->UseActiveSkill("Unknown"), -1.0f);
  p.H->NotQuiteEndPlay();
  EXPECT_FLOAT_EQ(c->UseActiveSkill("HDash"), -1.0f) << "a parked pawn uses nothing";
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// The damage boost is already queued for removal when play ends, so two paths could undo it. Done
// twice, a damage of 10 would go to 20, back to 10 and on to 5.
TEST_F(BoostTest, EndOfPlayUndoesEveryHeldBoostOnce) {
  Parts p = Hatless();
  const float damage = p.G->BulletData->Damage;
  auto dmg = Give(p, Rec("BDMG", {-1, 2.0f}));
  Give(p, Rec("BSize", {999, 2.0f}));
  Frames(1);
  ASSERT_FLOAT_EQ(p.G->BulletData->Damage, damage * 2);
  p.H->Boosts->Remove(dmg);  // queued, not yet taken out
  p.H->EndPlay();
  EXPECT_FLOAT_EQ(p.G->BulletData->Damage, damage);
  // 0.25 is the radius Hatless gives the bullet, so the ticking list has been undone as well as
  // the lasting one.
  EXPECT_FLOAT_EQ(p.G->BulletData->Radius, 0.25f);
  EXPECT_TRUE(p.H->Boosts->Boosts.empty());
  EXPECT_TRUE(p.H->Boosts->TickingBoosts.empty());
  EXPECT_TRUE(p.H->Boosts->ToRemove.empty());
}

}  // namespace
}  // namespace game::test
