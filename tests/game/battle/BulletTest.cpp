// Bullets in flight: range, obstacles (stop, bounce, pass, no tunnelling),
// heroes (stop, bounce, pass - hurting either way) and grenade blasts.
#include "tests/game/battle/GunTestFixture.h"

namespace game::test {
namespace {

constexpr const char* kRifle = "Bullet_Rifle";
constexpr const char* kGrenade = "Bullet_Grenade";

TEST_F(GunTest, BulletCoversItsDistanceThenGoesBack) {
  Pool(kRifle, 1);
  Parts p = Armed(0, {}, GunType::RIFFLE, kRifle, 0.5f, /*speed*/ 20.0f, /*distance*/ 10.0f);
  p.G->Fire({});
  ASSERT_EQ(Flying(kRifle).size(), 1u);
  Bullet* b = Flying(kRifle)[0];
  EXPECT_FLOAT_EQ(b->LifeTime, 0.5f);
  EXPECT_FLOAT_EQ(b->GetTransform().LocalScale().x, 0.2f);
  EXPECT_NEAR(b->GetTransform().Up().y, 1.0f, 1e-4f);  // turned along its flight
  Frames(29);
  ASSERT_EQ(Flying(kRifle).size(), 1u);
  Frames(2);
  EXPECT_TRUE(Flying(kRifle).empty());
  EXPECT_FALSE(b->GetGameObject().ActiveSelf());
  EXPECT_NEAR(b->GetTransform().Position().y, 10.0f, 20.0f * kDt * 1.01f);
}

struct WallCase {
  const char* Name;
  int Flags;
  float Speed;
  engine::Vec2 Direction;
  // Expected after the wall: still flying, its direction, and whether the
  // impact effect was shown.
  bool bFlying;
  engine::Vec2 After;
  bool bImpact;
};

class BulletWallTest : public GunTest, public ::testing::WithParamInterface<WallCase> {};

// A thin wall at x = 3 (0.1 thick); the shooter stands at the origin.
TEST_P(BulletWallTest, MeetsTheWall) {
  const WallCase& c = GetParam();
  Pool(kRifle, 1);
  Pool(Constants::VFX::GetImpactName(kRifle), 1);
  Wall({3.0f, 0.0f}, {0.1f, 20.0f});
  Parts p = Armed(0, {}, GunType::RIFFLE, kRifle, 0.5f, c.Speed, 200.0f);
  Frames();  // the wall joins the physics
  p.G->SetBulletFlags(0, false);
  p.G->BulletFlags = c.Flags;
  p.G->LaunchBullet(c.Direction.Normalized());
  Bullet* b = Flying(kRifle).at(0);
  // Until it stops or turns, or has long passed the wall.
  const engine::Vec2 launched = b->FlightDirection;
  float maxX = 0.0f;
  for (int i = 0; i < 30 && b->bActive && (b->FlightDirection - launched).SqrLength() < 1e-6f; ++i) {
    Frames();
    maxX = std::max(maxX, b->GetTransform().Position().x);
  }
  EXPECT_EQ(b->bActive, c.bFlying);
  if (c.bFlying) {
    EXPECT_NEAR(b->FlightDirection.x, c.After.x, 1e-3f);
    EXPECT_NEAR(b->FlightDirection.y, c.After.y, 1e-3f);
  }
  // Only a passing bullet ever gets beyond the wall.
  if (c.Flags & 2)
    EXPECT_GT(maxX, 3.0f);
  else
    EXPECT_LT(maxX, 3.0f);
  EXPECT_EQ(Played(Constants::VFX::GetImpactName(kRifle)), c.bImpact ? 1 : 0);
}

const float kDiag = std::sqrt(0.5f);
INSTANTIATE_TEST_SUITE_P(
    Flags, BulletWallTest,
    ::testing::Values(WallCase{"StopsWithAnImpact", 0, 20.0f, {1, 0}, false, {}, true},
                      WallCase{"BouncesStraightBack", 1, 20.0f, {1, 0}, true, {-1, 0}, false},
                      WallCase{"BouncesAboutTheNormal", 1, 20.0f, {1, 1}, true, {-kDiag, kDiag}, false},
                      WallCase{"Passes", 2, 20.0f, {1, 0}, true, {1, 0}, false},
                      // 10 units a frame: the wall lies between two positions.
                      WallCase{"FastBulletDoesNotTunnel", 0, 600.0f, {1, 0}, false, {}, true},
                      WallCase{"FastBulletBounces", 1, 600.0f, {1, 0}, true, {-1, 0}, false}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(GunTest, NoImpactEffectForAGunOfTypeNone) {
  Pool(kRifle, 1);
  Pool(Constants::VFX::GetImpactName(kRifle), 1);
  Wall({2.0f, 0.0f}, {0.1f, 20.0f});
  Parts p = Armed(0, {}, GunType::NONE, kRifle, 0.5f, 20.0f, 12.0f);
  Frames();
  p.G->LaunchBullet({1, 0});
  Frames(10);
  EXPECT_TRUE(Flying(kRifle).empty());
  EXPECT_EQ(Played(Constants::VFX::GetImpactName(kRifle)), 0);
}

struct HeroCase {
  const char* Name;
  int Flags;
  bool bFlying;
  float DirectionX;  // after the hero
};

class BulletHeroTest : public GunTest, public ::testing::WithParamInterface<HeroCase> {};

// The shooter at the origin, an enemy at x = 3 in the line of fire.
TEST_P(BulletHeroTest, HurtsTheHeroWhateverItDoesNext) {
  const HeroCase& c = GetParam();
  Pool(kRifle, 1);
  Parts p = Armed(0, {}, GunType::RIFFLE, kRifle, 0.5f, 12.0f, 8.0f, 15.0f);
  Parts enemy = MakeHero({3.0f, 0.0f}, "Hero1");
  enemy.H->BeginPlay(Data(1, false), MakeController());
  Frames();
  p.G->BulletFlags = c.Flags;
  p.G->LaunchBullet({1, 0});
  Bullet* b = Flying(kRifle).at(0);
  Frames(20);
  EXPECT_FLOAT_EQ(enemy.HP->HP(), 85.0f);  // one hit, in every case
  EXPECT_FLOAT_EQ(p.HP->HP(), 100.0f);     // the shooter's own bullet never hurts it
  EXPECT_EQ(b->bActive, c.bFlying);
  if (c.bFlying) EXPECT_NEAR(b->FlightDirection.x, c.DirectionX, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Flags, BulletHeroTest,
                         ::testing::Values(HeroCase{"Stops", 0, false, 0}, HeroCase{"PassesThrough", 8, true, 1},
                                           HeroCase{"BouncesBack", 4, true, -1},
                                           HeroCase{"ObstacleBitsDoNotPassHeroes", 2, false, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A grenade lands between its thrower and an enemy: the blast hurts both
// and credits the thrower, who thus kills itself as well.
TEST_F(GunTest, GrenadeHurtsEveryoneAndCreditsTheThrower) {
  Pool(kGrenade, 1);
  Pool(GrenadeBullet::ExplosionNameOf(kGrenade), 1);
  Parts p = Armed(0, {}, GunType::GRENADE, kGrenade, 1.0f, 10.0f, /*distance*/ 1.0f, /*damage*/ 150.0f,
                  /*radius*/ 2.0f);
  Parts enemy = MakeHero({0.0f, 2.0f}, "Hero1");
  enemy.H->BeginPlay(Data(1, false), MakeController());
  Parts far = MakeHero({0.0f, 8.0f}, "Hero2");
  far.H->BeginPlay(Data(2, false), MakeController());
  std::vector<int> killers;
  for (Parts* h : {&p, &enemy, &far})
    h->H->OnHeroDead.Add([&killers](engine::GameObject*, int instigator) { killers.push_back(instigator); });
  Frames();
  p.G->Fire({});
  auto* grenade = dynamic_cast<GrenadeBullet*>(Flying(kGrenade).at(0));
  ASSERT_NE(grenade, nullptr);
  EXPECT_FLOAT_EQ(grenade->GetTransform().LocalScale().x, 2.0f * Bullet::GRENADE_RADIUS_SCALE);
  EXPECT_FALSE(grenade->DComp->GetGameObject().ActiveSelf());  // no contact damage
  Frames(12);  // 0.1 s of flight, then the blast
  EXPECT_LE(p.HP->HP(), 0.0f);
  EXPECT_LE(enemy.HP->HP(), 0.0f);
  EXPECT_FLOAT_EQ(far.HP->HP(), 100.0f);
  EXPECT_EQ(killers, (std::vector<int>{0, 0}));
}

TEST_F(GunTest, GrenadeWithoutDamagePartDoesNotExplode) {
  engine::LogCapture log;
  Pool(GrenadeBullet::ExplosionNameOf(kGrenade), 1);
  engine::GameObject* go = engine::GameObject::Create("Loose");
  auto* grenade = go->AddComponent<GrenadeBullet>();
  grenade->ExplosionObject = GrenadeBullet::ExplosionNameOf(kGrenade);
  auto data = std::make_shared<BulletInfo>();
  data->UID = kGrenade;
  data->Speed = 10.0f;
  data->Distance = 0.1f;
  data->Radius = 1.0f;
  grenade->Fire(GunType::GRENADE, data, {0, 1}, 0, 0, {}, "Launcher");
  Frames(3);
  EXPECT_EQ(Played(GrenadeBullet::ExplosionNameOf(kGrenade)), 0);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, GrenadeBullet::kNoDamage));
}

TEST_F(GunTest, BadRadiusKeepsTheScale) {
  engine::LogCapture log;
  Pool(kRifle, 1);
  Parts p = Armed(0, {}, GunType::RIFFLE, kRifle, 0.5f, 10.0f, 10.0f, 10.0f, /*radius*/ 0.0f);
  p.G->Fire({});
  EXPECT_FLOAT_EQ(Flying(kRifle).at(0)->GetTransform().LocalScale().x, 1.0f);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, std::string(Bullet::kBadRadius) + kRifle));
}

}  // namespace
}  // namespace game::test
