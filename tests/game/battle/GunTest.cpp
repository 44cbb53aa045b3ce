// The gun: cooldown, fans of bullets, fire modes side by side, flag bits and
// melee swings.
#include "tests/game/battle/GunTestFixture.h"

namespace game::test {
namespace {

constexpr const char* kRifle = "Bullet_Rifle";

struct FanCase {
  const char* Name;
  Gun::FireStruct Entry;
  std::vector<float> Angles;  // from the aim, counter-clockwise
};

class GunFanTest : public GunTest, public ::testing::WithParamInterface<FanCase> {};

TEST_P(GunFanTest, LaunchesAlongTheFan) {
  Pool(kRifle, 2);
  Parts p = Armed(0, {}, GunType::RIFFLE, kRifle);
  std::vector<Shot> shots;
  Record(*p.G, shots);
  p.G->LaunchEntry(GetParam().Entry, p.G->GetTransform().Up());
  ASSERT_EQ(shots.size(), GetParam().Angles.size());
  for (size_t i = 0; i < shots.size(); ++i) EXPECT_NEAR(shots[i].Angle, GetParam().Angles[i], 1e-3f) << i;
  EXPECT_EQ(Flying(kRifle).size(), GetParam().Angles.size());
}

INSTANTIATE_TEST_SUITE_P(
    Entries, GunFanTest,
    ::testing::Values(FanCase{"OneBulletSpreadFliesAtMinusHalf", {0, 1, 30, 0}, {-15}},
                      FanCase{"ThreeBullets", {0, 3, 30, 0}, {-15, 0, 15}},
                      FanCase{"TwoBullets", {0, 2, 30, 0}, {-15, 15}},
                      FanCase{"NoSpreadStacks", {0, 2, 0, 0}, {0, 0}},
                      FanCase{"OffsetTurnsTheWholeFan", {90, 3, 20, 0}, {80, 90, 100}},
                      FanCase{"NearlyBackwards", {170, 1, 0, 0}, {170}},
                      FanCase{"PurePause", {0, 0, 30, 0.1f}, {}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GunTest, FireRateAllowsTwoShotsASecond) {
  Pool(kRifle, 4);
  Parts p = Armed(0, {}, GunType::RIFFLE, kRifle, 0.5f);
  std::vector<Shot> shots;
  Record(*p.G, shots);
  auto boost = std::make_shared<Hero::BBulletSpawnBoost>(BoostInfo{}, 0);
  // Requests every frame for just under a second.
  for (int i = 0; i < 59; ++i) {
    p.G->Fire(i == 10 ? Gun::SpawnBoosts{boost} : Gun::SpawnBoosts{});
    if (i == 10) {
      // Refused (cooling down), yet it replaced the on-hit boosts.
      EXPECT_EQ(p.G->BoostToSpawn.size(), 1u);
      EXPECT_FALSE(p.G->bCanFire);
    }
    Frames();
  }
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_NEAR(shots[1].Time - shots[0].Time, 0.5f, kDt * 1.01f);
}

// Two modes play side by side; their pauses interleave in scene time, and a
// hero that turns mid-burst turns the rest of it.
TEST_F(GunTest, FireModesRunSideBySide) {
  Pool(kRifle, 4);
  Parts p = Armed(0, {}, GunType::RIFFLE, kRifle, 1.0f);
  const Gun::FireMode burst{{0, 1, 0, 0.1f}, {0, 1, 0, 0}};
  const Gun::FireMode back{{0, 0, 0, 0.05f}, {180, 1, 0, 0}};
  p.G->UpdateFireDataStruct({&burst, nullptr, &back});
  ASSERT_EQ(p.G->FireData.size(), 2u);
  std::vector<std::pair<engine::Vec2, float>> shots;
  p.G->EventOnFire.Add([&](engine::Vec2 d, float) {
    shots.push_back({d, static_cast<float>(engine::Time::TimeSinceLevelLoad())});
  });
  p.G->Fire({});
  const float t0 = static_cast<float>(engine::Time::TimeSinceLevelLoad());
  Frames(4);
  p.Go()->GetTransform().SetRotation(-90.0f);  // now aiming along +x
  Frames(20);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_NEAR(shots[0].first.y, 1.0f, 1e-4f);  // burst, first entry, at once
  EXPECT_NEAR(shots[0].second, t0, 1e-6f);
  EXPECT_NEAR(shots[1].first.y, -1.0f, 1e-4f);  // the back shot after its 0.05 s pause
  EXPECT_NEAR(shots[1].second - t0, 0.05f, kDt * 1.01f);
  EXPECT_NEAR(shots[2].first.x, 1.0f, 0.01f);  // the burst's second entry follows the turn
  EXPECT_NEAR(shots[2].second - t0, 0.1f, kDt * 1.01f);
}

TEST_F(GunTest, EndPlayStopsRunningModes) {
  Pool(kRifle, 4);
  Parts p = Armed(0, {}, GunType::RIFFLE, kRifle, 1.0f);
  const Gun::FireMode burst{{0, 1, 0, 0.1f}, {0, 1, 0, 0}};
  p.G->UpdateFireDataStruct({&burst});
  int shots = 0;
  p.G->EventOnFire.Add([&](engine::Vec2, float) { ++shots; });
  p.G->Fire({});
  p.G->EndPlay();
  Frames(20);
  EXPECT_EQ(shots, 1);
}

TEST_F(GunTest, WithoutFireModesOneBulletAlongTheAim) {
  Pool(kRifle, 2);
  Parts p = Armed(0, {3, 1}, GunType::RIFFLE, kRifle);
  p.Go()->GetTransform().SetRotation(90.0f);  // aiming along -x
  p.G->Fire({});
  const auto flying = Flying(kRifle);
  ASSERT_EQ(flying.size(), 1u);
  EXPECT_NEAR(flying[0]->FlightDirection.x, -1.0f, 1e-4f);
  EXPECT_NEAR(flying[0]->GetTransform().Position().x, 3.0f, 1e-4f);
  EXPECT_EQ(flying[0]->TeamID, 0);
}

TEST_F(GunTest, EmptyPoolRestartsTheCooldownWithoutAnEvent) {
  Parts p = Armed(0, {}, GunType::RIFFLE, "Bullet_Missing");
  int shots = 0;
  p.G->EventOnFire.Add([&](engine::Vec2, float) { ++shots; });
  p.G->Fire({});
  EXPECT_EQ(shots, 0);
  Frames();
  EXPECT_FALSE(p.G->bCanFire);
}

TEST_F(GunTest, FlagBits) {
  struct Step {
    int Bit;
    bool bSet;
    int Expected;
  };
  const std::vector<Step> steps{
      {0, true, 1},  {1, true, 2},        // pass replaces bounce
      {2, true, 6},  {3, true, 10},       // hero pair likewise
      {5, true, 42}, {9, true, 42},       // stored bits; bit 9 changes nothing
      {3, false, 34}, {0, true, 33},
      {0, false, 32},
  };
  Parts p = Armed(0, {}, GunType::RIFFLE, kRifle);
  for (const Step& s : steps) {
    p.G->SetBulletFlags(s.Bit, s.bSet);
    EXPECT_EQ(p.G->BulletFlags, s.Expected) << s.Bit << " " << s.bSet;
  }
  // A raw value with both bits of a pair: the bounce bit decides.
  EXPECT_EQ(Bullet::ObstacleBehaviourOf(3), Bullet::ETriggerBehaviour::OBSTACLE_BOUNCE);
  EXPECT_EQ(Bullet::HeroBehaviourOf(12), Bullet::ETriggerBehaviour::HERO_BOUNCE);
  EXPECT_EQ(Bullet::HeroBehaviourOf(8), Bullet::ETriggerBehaviour::HERO_PENETRATION);
}

TEST_F(GunTest, RangeResizesTheRangeCircle) {
  Parts p = MakeHero({}, "Hero0");
  engine::GameObject* child = engine::GameObject::Create("GunRange");
  child->GetTransform().SetParent(&p.Go()->GetTransform(), false);
  auto* collider = child->AddComponent<engine::CircleCollider2D>();
  auto* range = child->AddComponent<GunRange>();
  range->CCollider = collider;
  p.G->GRange = range;
  FBrawlHero d = Data(1, false);
  d.Bullet->Distance = 6.0f;
  p.H->BeginPlay(d, MakeController());
  EXPECT_FLOAT_EQ(collider->Radius(), 6.0f);
  p.G->SetRange(8.0f);
  EXPECT_FLOAT_EQ(p.G->BulletData->Distance, 8.0f);
  EXPECT_FLOAT_EQ(collider->Radius(), 8.0f);
}

// The melee circle: armed at every start and every swing, harmful for 0.3 s
// each time; it hurts an enemy inside and never launches a bullet.
TEST_F(GunTest, MeleeArmsItsCircleForItsLifetime) {
  Parts p = MakeHero({}, "Hero0");
  engine::GameObject* circle = engine::GameObject::Create("Melee");
  circle->GetTransform().SetParent(&p.Go()->GetTransform(), false);
  circle->SetActive(false);
  auto* collider = circle->AddComponent<engine::CircleCollider2D>();
  collider->SetRadius(1.0f);
  auto* damage = circle->AddComponent<Damage>();
  auto* melee = circle->AddComponent<ExplosionDamage>();
  melee->Collider = collider;
  melee->DComp = damage;
  p.G->MeleeDMG = melee;
  FBrawlHero d = Data(0, false);
  d.Gun->Type = GunType::MELEE;
  d.Gun->FireRate = 1.0f;
  d.Bullet->Damage = 30.0f;
  d.Bullet->Radius = 1.5f;
  p.H->BeginPlay(d, MakeController());
  EXPECT_TRUE(circle->ActiveSelf());
  EXPECT_TRUE(melee->IsArmed());
  EXPECT_FLOAT_EQ(circle->GetTransform().LocalScale().x, 1.5f);
  Frames(17);  // 0.283 s
  EXPECT_TRUE(melee->IsArmed());
  Frames(2);  // 0.317 s
  EXPECT_FALSE(melee->IsArmed());

  // An enemy steps in: the circle is off, nothing happens until the swing.
  Parts enemy = MakeHero({1.0f, 0.0f}, "Hero1");
  enemy.H->BeginPlay(Data(1, false), MakeController());
  Frames(2);
  EXPECT_FLOAT_EQ(enemy.HP->HP(), 100.0f);
  int swings = 0;
  p.G->EventOnFire.Add([&](engine::Vec2, float) { ++swings; });
  Frames(50);
  p.G->Fire({});
  EXPECT_EQ(swings, 1);
  EXPECT_TRUE(melee->IsArmed());
  Frames(2);
  EXPECT_FLOAT_EQ(enemy.HP->HP(), 70.0f);
  EXPECT_FLOAT_EQ(p.HP->HP(), 100.0f);  // its own team is spared
  Frames(20);
  EXPECT_FALSE(melee->IsArmed());
}

}  // namespace
}  // namespace game::test
