// The nineteen boost kinds: what each changes on the hero and its gun, and
// that removing one gives every record back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <typeinfo>

#include "game/battle/BoostBulletKinds.h"
#include "game/battle/BoostGunFire.h"
#include "game/battle/BoostHeroKinds.h"
#include "tests/game/battle/BoostTestFixture.h"

namespace game::test {
namespace {

// Every record a boost kind may change.
struct Snapshot {
  float Damage, Speed, Distance, Radius, FireRate, GunRecordRate, MaxHP, HeroMaxHP, SpeedMF, DamageCoef, HealCoef;
  int Flags, Modes, Cards;
  // Multiplying and dividing back may miss the last bit of a float.
  bool operator==(const Snapshot& o) const {
    // Both arrays must list the same floats in the same order, because the loop pairs them by
    // index. A float added to the struct but not to both arrays would go uncompared.
    const float a[] = {Damage, Speed, Distance, Radius, FireRate, GunRecordRate, MaxHP, HeroMaxHP, SpeedMF, DamageCoef, HealCoef};
    const float b[] = {o.Damage, o.Speed, o.Distance, o.Radius, o.FireRate, o.GunRecordRate, o.MaxHP, o.HeroMaxHP, o.SpeedMF, o.DamageCoef, o.HealCoef};
    // The tolerance is relative above 1 and absolute below it: a health of 90 may drift by 0.0009,
    // a rate of 0.2 by 0.00001.
    for (size_t i = 0; i < std::size(a); ++i)
      if (std::fabs(a[i] - b[i]) > 1e-5f * std::max(1.0f, std::fabs(a[i]))) return false;
    // Bits and counts get no tolerance, since undoing them has no rounding to forgive.
    return Flags == o.Flags && Modes == o.Modes && Cards == o.Cards;
  }
};

using Entries = std::vector<std::tuple<float, int, float, float>>;
// Tuples bring an element-by-element equality and a readable printout when a check fails. The
// floats are compared exactly here, unlike in Snapshot.
Entries Of(const std::vector<Gun::FireStruct>& list) {
  Entries out;
  for (const Gun::FireStruct& e : list) out.emplace_back(e.DirectionAngleOffset, e.Bullets, e.Spreading, e.Delay);
  return out;
}

Snapshot Take(const BoostTest::Parts& p) {
  const BulletInfo& b = *p.G->BulletData;
  // The braces fill Snapshot by position, so the order must follow its declaration; two swapped
  // floats would still compile. The list size needs its cast because braces refuse a narrowing
  // from size_t to int.
  return {b.Damage,
          b.Speed,
          b.Distance,
          b.Radius,
          p.G->FireRate(),
          p.G->GunData->FireRate,
          p.HP->Max(),
          p.H->BHeroData.Hero->Health,
          p.Move->SpeedMF,
          p.HP->DamageCoef,
          p.HP->HealCoef,
          p.G->BulletFlags,
          static_cast<int>(p.G->FireData.size()),
          p.H->Controller.Get()->UnselectedBoosts};
}

// Kind is a pointer because a type_info cannot be copied; the object typeid refers to lives until
// the program ends.
struct KindCase {
  BoostInfo Info;
  const std::type_info* Kind;
  bool bUndo;  // applying changes a record and removing gives it back
};

class BoostKindTest : public BoostTest, public ::testing::WithParamInterface<KindCase> {};

// Builds the boost through the factory and, for kinds that can be undone, compares three moments:
// before, while held and after removal. The middle check matters as much as the last, since a
// boost that did nothing would also leave the records as they were.
TEST_P(BoostKindTest, FactoryBuildsTheKindAndRemovalRestoresRecords) {
  const KindCase& c = GetParam();
  // Health 90 puts the HMaxHP case on a half, 90 * 1.25 = 112.5, so this round trip includes
  // rounding.
  Parts p = Hatless(0, 90.0f);
  // The gun's own fire mode, which a turned copy needs.
  Give(p, Rec("GFire", {-1, 1, 0, 0.2f}));
  // The fire mode only joins in the frame step. Without this frame it would be missing from the
  // first snapshot, and its later arrival would look like an effect of the boost under test.
  Frames(1);
  const Snapshot before = Take(p);

  auto b = BoostFactory::Get(c.Info, -1);
  ASSERT_TRUE(b);
  // The typeid of the dereferenced pointer is the dynamic type and must match exactly; a class
  // derived from the expected one would fail.
  EXPECT_EQ(typeid(*b), *c.Kind);
  // Kinds without an undo are checked for their type alone and are not applied here.
  if (!c.bUndo) return;
  p.H->Boosts->ApplyBoost(b);
  Frames(2);  // a turned copy joins one frame after its maker
  EXPECT_FALSE(Take(p) == before) << "no effect";
  p.H->Boosts->Remove(b);
  // Removal is queued like adding, so the records are only back after frames have run.
  Frames(2);
  EXPECT_TRUE(Take(p) == before);
}

// The first number of each record is its duration and the rest belong to the kind. The code
// doubles as the test name, so it must be unique in the table and hold only characters that
// GoogleTest allows in names.
INSTANTIATE_TEST_SUITE_P(
    Codes, BoostKindTest,
    ::testing::Values(KindCase{Rec("AS", {0, 10}, {"X"}), &typeid(BAS), false},
                      KindCase{Rec("BDMG", {-1, 1.3f}), &typeid(BBulletDamage), true},
                      KindCase{Rec("BDistance", {-1, 1.7f}), &typeid(BBulletDistance), true},
                      KindCase{Rec("BRicochet", {-1, 2}), &typeid(BBulletRicochet), true},
                      KindCase{Rec("BSize", {-1, 1.3f}), &typeid(BBulletSize), true},
                      KindCase{Rec("BSpawnBoost", {-1, 1}, {"X"}), &typeid(Hero::BBulletSpawnBoost), false},
                      KindCase{Rec("BSpeed", {-1, 0.7f}), &typeid(BBulletSpeed), true},
                      KindCase{Rec("GFire", {-1, 3, 30, 0.1f}), &typeid(Hero::BGunFire), true},
                      KindCase{Rec("GFireMF", {-1, 180, 0.2f, 90}), &typeid(BGunFireMF), true},
                      KindCase{Rec("GFR", {-1, 0.7f}), &typeid(BGunFireRate), true},
                      KindCase{Rec("HDOT", {999, -0.05f}), &typeid(BHeroDOT), false},
                      KindCase{Rec("HDeltaHPMF", {-1, -1, 0.3f}), &typeid(BHeroDeltaHPMF), true},
                      KindCase{Rec("HHeal", {0, 0.2f}), &typeid(BHeroHealthDelta), false},
                      KindCase{Rec("HMaxHP", {-1, 1.25f}), &typeid(BHeroMaxHP), true},
                      KindCase{Rec("HPunch", {-1, -10}), &typeid(BHeroPunch), false},
                      KindCase{Rec("HSpeed", {-1, 1.3f}), &typeid(BHeroSpeed), true},
                      KindCase{Rec("HXP", {0, 5}), &typeid(BHeroXP), false},
                      KindCase{Rec("NewBoost", {-1, 2}), &typeid(BNewBoost), true},
                      KindCase{Rec("SpawnObject", {0, 2}, {"Mine"}), &typeid(BSpawnObject), false}),
    [](const auto& info) { return info.param.Info.ImplUID; });

// Covers two ways to ask for nothing. A code in the wrong case or a null record yields no boost
// and one error each, while a zero multiplier yields a boost that must leave the records alone
// both when added and when removed.
TEST_F(BoostTest, UnknownCodeOrZeroMultiplierAppliesNothing) {
  Parts p = Hatless();
  const Snapshot before = Take(p);
  engine::LogCapture log;
  EXPECT_EQ(BoostFactory::Get(Rec("bdmg", {-1, 2}), -1), nullptr);
  EXPECT_EQ(BoostFactory::Get(nullptr, -1), nullptr);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 2);
  // These kinds multiply a record by their value. A zero would wipe it out, and no division could
  // bring the old number back.
  for (const char* code : {"BDMG", "BDistance", "BSize", "BSpeed", "GFR", "HMaxHP"}) {
    auto b = Give(p, Rec(code, {-1, 0.0f}));
    Frames(1);
    p.H->Boosts->Remove(b);
    Frames(1);
  }
  EXPECT_TRUE(Take(p) == before);
  // Asked separately because comparisons with NaN are false, so the snapshot's greater-than test
  // would not report one.
  EXPECT_TRUE(std::isfinite(p.G->BulletData->Damage));
}

// After the duration the values are read in threes: bullets, spread, delay. Here 3, 30, 0.1 and 1,
// 0, 0.5 make two entries with direction 0, and the bullet amount is their sum, 3 + 1 = 4.
TEST_F(BoostTest, FireModeEntriesAndBulletAmount) {
  using FS = Hero::BGunFire::FireStruct;
  const BoostInfo good = Rec("GFire", {5, 3, 30, 0.1f, 1, 0, 0.5f});
  Hero::BGunFire fire(good, -1);
  ASSERT_TRUE(fire.FireData);
  EXPECT_EQ(Of(*fire.FireData), Of(std::vector<FS>{{0, 3, 30, 0.1f}, {0, 1, 0, 0.5f}}));
  EXPECT_EQ(Hero::BGunFire::GetBulletAmount(&good), 4);

  engine::LogCapture log;
  // Five values after the duration do not divide into threes, so the whole list is refused, the
  // complete first entry included: there is no FireData and the amount is 0.
  const BoostInfo bad = Rec("GFire", {5, 3, 30, 0.1f, 1, 0});
  EXPECT_FALSE(Hero::BGunFire(bad, -1).FireData);
  EXPECT_EQ(Hero::BGunFire::GetBulletAmount(&bad), 0);
  // A duration alone is valid and means zero entries, so FireData exists but is empty. Callers can
  // tell this from a refused list, where it is null.
  EXPECT_TRUE(Hero::BGunFire(Rec("GFire", {5}), -1).FireData->empty());
  EXPECT_EQ(Hero::BGunFire::GetBulletAmount(nullptr), 0);
}

// Added is the complete second mode expected on the gun, any pause entry included.
struct TurnCase {
  const char* Name;
  std::vector<float> FVals;
  std::vector<Gun::FireStruct> Added;
};

class BoostTurnTest : public BoostTest, public ::testing::WithParamInterface<TurnCase> {};

// The copy repeats the bullets, spread and delay of the first mode at another direction, and joins
// the gun as one mode of its own, however many turns it holds.
TEST_P(BoostTurnTest, TurnedCopyOfTheFirstMode) {
  Parts p = Hatless();
  Give(p, Rec("GFire", {-1, 3, 30, 0.1f}));
  // The first mode has to be on the gun before the copy is made, or there would be nothing to
  // turn.
  Frames(1);
  auto mf = std::dynamic_pointer_cast<BGunFireMF>(Give(p, Rec("GFireMF", GetParam().FVals)));
  Frames(2);
  ASSERT_EQ(p.G->FireData.size(), 2u);
  EXPECT_EQ(Of(p.G->FireData[1]), Of(GetParam().Added));
  p.H->Boosts->Remove(mf);
  Frames(2);
  // Only the copy leaves; the mode it was made from stays on the gun.
  EXPECT_EQ(p.G->FireData.size(), 1u);
}

// The cases fit pairs of angle and pause after the duration. 180, 0.2 gives a pause entry without
// bullets and then the turned shot; a zero pause gives no entry. The lone 90 in the first case
// adds nothing, while 90, 0 in the second adds another turn.
INSTANTIATE_TEST_SUITE_P(
    Copies, BoostTurnTest,
    ::testing::Values(TurnCase{"PauseAndOneTurn", {-1, 180, 0.2f, 90}, {{0, 0, 0, 0.2f}, {180, 3, 30, 0.1f}}},
                      TurnCase{"TwoTurns",
                               {-1, 180, 0.2f, 90, 0},
                               {{0, 0, 0, 0.2f}, {180, 3, 30, 0.1f}, {90, 3, 30, 0.1f}}},
                      TurnCase{"NoPause", {-1, 45, 0, 0}, {{45, 3, 30, 0.1f}}}),
    [](const auto& info) { return std::string(info.param.Name); });

// With no mode to copy, the boost logs one error and leaves the gun empty. Removing it must also
// finish properly, so that nothing stays waiting in ToRemove.
TEST_F(BoostTest, TurnedCopyWithoutAFirstModeAddsNothing) {
  Parts p = Hatless();
  engine::LogCapture log;
  auto mf = Give(p, Rec("GFireMF", {-1, 180, 0.2f, 90}));
  Frames(2);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
  EXPECT_TRUE(p.G->FireData.empty());
  p.H->Boosts->Remove(mf);
  Frames(2);
  EXPECT_TRUE(p.H->Boosts->ToRemove.empty());
}

// 90 * 1.25 = 112.5 goes to the even 112, where rounding halves up would give 113. On the way back
// 112 / 1.25 = 89.6, which needs rounding again to reach 90.
TEST_F(BoostTest, MaxHPRoundsHalvesToEvenBothWays) {
  Parts p = Hatless(0, 90.0f);
  auto b = Give(p, Rec("HMaxHP", {-1, 1.25f}));
  Frames(1);
  EXPECT_FLOAT_EQ(p.HP->Max(), 112.0f);
  p.H->Boosts->Remove(b);
  Frames(1);
  EXPECT_FLOAT_EQ(p.HP->Max(), 90.0f);
  // The second hero is the plain case: 100 * 1.5 is whole, so rounding must not change it.
  Parts q = Hatless(1, 100.0f, {10, 0});
  Give(q, Rec("HMaxHP", {-1, 1.5f}));
  Frames(1);
  EXPECT_FLOAT_EQ(q.HP->Max(), 150.0f);
}

struct EffectCase {
  const char* Name;
  BoostInfo Info;
  const char* Effect;  // nullptr: none
};

class BoostEffectTest : public BoostTest, public ::testing::WithParamInterface<EffectCase> {};

// Checks all three pools for each boost, so an effect that appears beside or instead of the
// expected one fails too. The effect shown must live as long as the boost's duration, FVals[0].
TEST_P(BoostEffectTest, ShowsItsEffectForItsDuration) {
  const std::vector<std::string> pools{"VFX_IcePrison", "VFX_Dash", "VFX_Invincible"};
  // The pools are made before the hero gets its boost, so there is an object to play when the
  // boost is added.
  Named({}, pools);
  Parts p = Hatless();
  Give(p, GetParam().Info);
  Frames(1);
  for (const std::string& tag : pools) {
    const bool bShown = GetParam().Effect && tag == GetParam().Effect;
    EXPECT_EQ(Played(tag), bShown ? 1 : 0) << tag;
    if (!bShown) continue;
    PoolObject* fx = TheObjectPool::I()->FindPool(tag)->InUse(0);
    ASSERT_TRUE(fx);
    EXPECT_FLOAT_EQ(fx->Lifetime, GetParam().Info.FVals[0]);
  }
}

// The near misses mark the limits: speed 1.5 shows the dash and 1.4 does not, and a damage cut of
// 1 shows invincibility while 0.5 does not. The same 1 with a positive sign acts on heals and
// shows nothing.
INSTANTIATE_TEST_SUITE_P(
    Effects, BoostEffectTest,
    ::testing::Values(EffectCase{"IcePrison", Rec("HSpeed", {3, 0}), "VFX_IcePrison"},
                      EffectCase{"Dash", Rec("HSpeed", {2, 1.5f}), "VFX_Dash"},
                      EffectCase{"NearlyDash", Rec("HSpeed", {2, 1.4f}), nullptr},
                      EffectCase{"Invincible", Rec("HDeltaHPMF", {4, -1, 1}), "VFX_Invincible"},
                      EffectCase{"HalfDamage", Rec("HDeltaHPMF", {4, -1, 0.5f}), nullptr},
                      EffectCase{"HealsHalved", Rec("HDeltaHPMF", {4, 1, 1}), nullptr}),
    [](const auto& info) { return std::string(info.param.Name); });

// The value is a share of health and the loss is a whole number: 0.05 of 100 takes 5 a tick, while
// 0.004 of 100 is 0.4 and takes nothing.
TEST_F(BoostTest, DamageOverTimeAsksForWholeShares) {
  Parts p = Hatless();
  Parts q = Hatless(1, 100.0f, {10, 0});
  Give(p, Rec("HDOT", {999, -0.05f}), 1);
  Give(q, Rec("HDOT", {999, -0.004f}), 0);
  Frames(1);
  const float hp = p.HP->HP();
  Frames(60 * 2 + 30);
  // Two ticks about a second apart: -5 each (the first only a frame's worth).
  EXPECT_FLOAT_EQ(p.HP->HP(), hp - 10.0f);
  EXPECT_FLOAT_EQ(q.HP->HP(), 100.0f);
}

TEST_F(BoostTest, PunchHurtsAndPushesTheTouchedHero) {
  // A lasting punch and a ticking one, each beside a kind that ignores touches.
  const float durations[] = {-1.0f, 999.0f};
  // Each round uses new player ids and stands 20 units further along y, so the pair left from the
  // first round stays out of the second.
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(durations[i]);
    Parts p = Hatless(2 * i, 100.0f, {0, 20.0f * i});
    Parts q = Hatless(2 * i + 1, 100.0f, {3, 20.0f * i});
    // The speed boost is given first, so the touch has to get past a kind without a punch before
    // it reaches the one that has it.
    Give(p, Rec("HSpeed", {durations[i], 1.2f}));
    Give(p, Rec("HPunch", {durations[i], -10}));
    Frames(1);
    p.H->Boosts->OnHeroTrigger(q.H, {-2.5f, 0.0f});
    EXPECT_FLOAT_EQ(q.HP->HP(), 90.0f);
    EXPECT_FLOAT_EQ(q.Move->ImpulseSpeed, 50.0f);
    EXPECT_FLOAT_EQ(q.Move->ImpulseRemainedTime, 0.1f);
    EXPECT_GT(q.Move->ImpulseDirection.x, 0.0f) << "away from the puncher";
    // A zero vector has no direction to normalise, yet the push must still be of length 1. The
    // second touch also hurts again without a frame in between, 90 - 10 = 80.
    p.H->Boosts->OnHeroTrigger(q.H, {0.0f, 0.0f});
    EXPECT_FLOAT_EQ(q.HP->HP(), 80.0f);
    EXPECT_NEAR(std::hypot(q.Move->ImpulseDirection.x, q.Move->ImpulseDirection.y), 1.0f, 1e-4f);
  }
}

struct BitCase {
  float Value;
  std::vector<float> Earlier;  // bits set before
  int Flags;                   // after adding the boost
};

class BoostRicochetTest : public BoostTest, public ::testing::WithParamInterface<BitCase> {};

// The value is cut to a whole byte and used as a bit number: 2.7 becomes 2 and gives 1 << 2 = 4,
// and 257 wraps to 1 and gives 2. The case of -1 sets no bit.
TEST_P(BoostRicochetTest, BitAsAByteWithThePairRule) {
  Parts p = Hatless();
  for (float bit : GetParam().Earlier) Give(p, Rec("BRicochet", {-1, bit}));
  // The earlier bits must be on the gun before the tested one arrives, because the later bit of a
  // pair displaces the earlier.
  Frames(1);
  Give(p, Rec("BRicochet", {-1, GetParam().Value}));
  Frames(1);
  EXPECT_EQ(p.G->BulletFlags, GetParam().Flags);
}

// Bit 1 drops bit 0, leaving 2. Bit 3 drops bit 2 but keeps bit 0, so 8 + 1 = 9. Bit 5 leaves bit
// 1 alone, as they are no pair, so 32 + 2 = 34.
INSTANTIATE_TEST_SUITE_P(Bits, BoostRicochetTest,
                         ::testing::Values(BitCase{2.7f, {}, 4}, BitCase{1, {0}, 2}, BitCase{3, {2, 0}, 9},
                                           BitCase{5, {1}, 34}, BitCase{-1, {}, 0}, BitCase{257, {}, 2}));

// The card count loses its fraction, 2.9 to 2, and removal must take away the same 2 rather than a
// differently rounded number.
TEST_F(BoostTest, ExtraCardsComeAndGoWithTheBoost) {
  Parts p = Hatless();
  auto b = Give(p, Rec("NewBoost", {-1, 2.9f}));
  Frames(1);
  EXPECT_EQ(p.H->Controller.Get()->UnselectedBoosts, 2);
  p.H->Boosts->Remove(b);
  Frames(1);
  EXPECT_EQ(p.H->Controller.Get()->UnselectedBoosts, 0);
}

TEST_F(BoostTest, OnHitBoostRidesOnShotsAndIsNeverListed) {
  Parts p = Hatless();
  auto b = std::dynamic_pointer_cast<Hero::BBulletSpawnBoost>(Give(p, Rec("BSpawnBoost", {5, 1}, {"BGrenadeFreeze"})));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->BoostUID, "BGrenadeFreeze");
  EXPECT_TRUE(b->bSpawnOnInstigator);
  // Six seconds outlast the stated duration of 5, and the boost must still be in
  // BulletSpawnBoosts: it is in neither list that Holds searches, so no timer ends it.
  Frames(60 * 6);
  ASSERT_EQ(p.H->Boosts->BulletSpawnBoosts.size(), 1u);
  EXPECT_FALSE(Holds(p, b));
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(BoostTest, SpawnedObjectAppearsAtTheHero) {
  Named({}, {"Obj_Mine"});
  Parts p = Hatless(0, 100.0f, {2, 3});
  // Duration 0 applies the boost within this call, which is why the object can be checked without
  // running a frame.
  Give(p, Rec("SpawnObject", {0, 2}, {"Obj_Mine"}));
  ASSERT_EQ(Played("Obj_Mine"), 1);
  PoolObject* mine = TheObjectPool::I()->FindPool("Obj_Mine")->InUse(0);
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->GetTransform().Position().XY(), (engine::Vec2{2, 3}));
  // The capture starts after the good spawn, so the single error counted below belongs to the
  // record without a tag.
  engine::LogCapture log;
  Give(p, Rec("SpawnObject", {0, 2}));  // no tag: the SVals error, nothing spawned
  EXPECT_EQ(Played("Obj_Mine"), 1);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1);
}

// An area put down by a hero (a freeze blast) hands its boosts to the heroes
// around and spares the hero who put it down.
TEST_F(BoostTest, SpawnedBoostAreaSparesItsOwner) {
  // The record must be known under the name Freeze, because the area's template refers to its
  // boost by that name only.
  Named({Rec("HSpeed", {2, 0.1f}, {}, "Freeze")}, {std::string(BHeroSpeed::kIcePrisonVFX)});
  engine::TemplateLibrary().RegisterFromMemory(
      "Obj_Freeze",
      R"({"Objects":[{"Id":1,"Name":"Obj_Freeze","Layer":10,"Components":[)"
      R"({"Type":"PoolObject","Fields":{"Lifetime":0.6}},{"Type":"CircleCollider2D","Id":2,"Fields":{"Radius":1}},)"
      R"({"Type":"ExplosionDamage","Fields":{"Collider":{"Ref":2}}},)"
      R"({"Type":"ApplyBoostsTrigger","Fields":{"BoostsUIDs":["Freeze"],"TeamID":-1}}]}]})");
  Templates.push_back("Obj_Freeze");
  // The pool must exist before the boost is given, since a boost of duration 0 spawns its object
  // at once.
  TheObjectPool::I()->RuntimeAdd(engine::TemplateRef{"Obj_Freeze"}, 1, TheObjectPool::ResizePolicy::GROW);
  // The owner stands at the very centre of the area, so distance cannot be what spares it. The
  // hero at 2 is reached and the one at 8 is not.
  Parts owner = Hatless(0, 100.0f, {0, 0});
  Parts near = Hatless(1, 100.0f, {2, 0});
  Parts far = Hatless(2, 100.0f, {8, 0});
  Give(owner, Rec("SpawnObject", {0, 3}, {"Obj_Freeze"}));
  // The slow has a duration and therefore waits in the queue of the hero it is handed to, so the
  // factors are read only after frames have run.
  Frames(2);
  EXPECT_FLOAT_EQ(owner.Move->SpeedMF, 1.0f);
  EXPECT_FLOAT_EQ(near.Move->SpeedMF, 0.1f);
  EXPECT_FLOAT_EQ(far.Move->SpeedMF, 1.0f);
}

}  // namespace
}  // namespace game::test
