// The per-match bullet pools and the fly-down of a hero model.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/core/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"
#include "game/battle/BrawlPoolInitializer.h"
#include "game/battle/Parachuting.h"
#include "game/data/GunConfig.h"
#include "game/framework/TheObjectPool.h"

namespace game {
namespace {

using engine::LogLevel;
using Policy = TheObjectPool::ResizePolicy;

GunInfo Gun(std::string uid, std::string bullet, GunType type) {
  GunInfo g;
  g.UID = std::move(uid);
  g.BulletUID = std::move(bullet);
  g.Type = type;
  return g;
}

// The initializer's two lookups are replaced by lambdas, so pool sizes depend only on the guns a
// test passes in and on the names in Known.
class BrawlPools : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    // Reads Known through this at each call, so a test can add a name after SetUp and have it
    // found. An unknown name gives an empty TemplateRef.
    Pools.Templates = [this](std::string_view name, std::string_view bundle) {
      EXPECT_EQ(bundle, "bullets");
      return Known.contains(std::string(name)) ? engine::TemplateRef{std::string(name)} : engine::TemplateRef{};
    };
    Pools.BulletsPerShot = [](const GunInfo& g) { return g.UID == "Triple" ? 3 : 0; };
  }
  void TearDown() override { engine::ResetEngine(); }

  // Dereferences PoolRuntimeObjects, which is null until something has been registered, so call it
  // only after a successful add. An absent tag reads as size 0 with LIMIT rather than failing.
  std::pair<int, Policy> Entry(const std::string& tag) const {
    const auto& map = *Pools.PoolRuntimeObjects;
    auto it = map.find(tag);
    return it == map.end() ? std::pair<int, Policy>{0, Policy::LIMIT} : std::pair{it->second.Size, it->second.Resize};
  }

  // Bullet_Swing is listed although it must not be pooled: its absence then comes from the melee
  // gun type, not from a missing template.
  std::set<std::string> Known{"Bullet_Rifle", "VFX_Bullet_RifleImpact", "Bullet_Swing", "Bullet_Bare"};
  BrawlPoolInitializer Pools;
};

TEST_F(BrawlPools, SumBulletsPerShotOfEveryHeroPerBulletType) {
  Pools.InitPoolForBrawl();  // nothing registered yet: nothing to do, no pool manager asked
  EXPECT_FALSE(Pools.PoolRuntimeObjects);

  // One hero fires three bullets a shot, four fire "none" (counted as one).
  Pools.AddBulletRelatedTemplatesToPool(Gun("Triple", "Bullet_Rifle", GunType::RIFFLE), GunType::RIFFLE);
  for (int i = 0; i < 4; ++i)
    Pools.AddBulletRelatedTemplatesToPool(Gun("Single", "Bullet_Rifle", GunType::RIFFLE), GunType::RIFFLE);
  Pools.AddBulletRelatedTemplatesToPool(Gun("Bat", "Bullet_Swing", GunType::MELEE), GunType::MELEE);
  Pools.AddBulletRelatedTemplatesToPool(Gun("Bare", "Bullet_Bare", GunType::NONE), GunType::NONE);

  // 3 from the triple gun plus 4 times 1 from the single guns makes 7. The impact gets the same
  // count but reuses its objects instead of growing.
  EXPECT_EQ(Entry("Bullet_Rifle"), (std::pair{7, Policy::GROW}));
  EXPECT_EQ(Entry("VFX_Bullet_RifleImpact"), (std::pair{7, Policy::REUSE}));
  EXPECT_EQ(Entry("Bullet_Swing").first, 0) << "melee guns pool nothing";
  EXPECT_EQ(Entry("Bullet_Bare"), (std::pair{1, Policy::GROW})) << "a NONE gun: its bullet, no impact";
  // Five rifle registrations share one bullet entry and one impact entry; Bullet_Bare is the
  // third.
  EXPECT_EQ(Pools.PoolRuntimeObjects->size(), 3u);

  // The scene's pool manager gets them.
  auto* manager = engine::GameObject::Create("Pools")->AddComponent<TheObjectPool>();
  // The Templates lambda only hands out names. These registrations put an object with a PoolObject
  // component behind each name, and the loop at the end removes them again.
  for (const char* name : {"Bullet_Rifle", "VFX_Bullet_RifleImpact", "Bullet_Bare"})
    engine::TemplateLibrary().RegisterFromMemory(
        name, std::string(R"({"Objects":[{"Name":")") + name + R"(","Components":[{"Type":"PoolObject"}]}]})");
  Pools.InitPoolForBrawl();
  // Fatal on null, because the next check dereferences the pool.
  ASSERT_NE(manager->FindPool("Bullet_Rifle"), nullptr);
  EXPECT_EQ(manager->FindPool("Bullet_Rifle")->Capacity(), 7);
  EXPECT_EQ(manager->FindPool("VFX_Bullet_RifleImpact")->Capacity(), 7);
  for (const char* name : {"Bullet_Rifle", "VFX_Bullet_RifleImpact", "Bullet_Bare"})
    engine::TemplateLibrary().UnregisterFromMemory(name);
}

TEST_F(BrawlPools, MissingTemplatesAreNamedAndLeftOut) {
  engine::LogCapture log;
  Pools.AddBulletRelatedTemplatesToPool(Gun("G", "Bullet_Nowhere", GunType::RIFFLE), GunType::RIFFLE);
  // Only the bullet is made known. Its impact name is built as VFX_, the bullet name, then Impact,
  // hence the doubled ending in the second error.
  Known.insert("Bullet_NoImpact");
  Pools.AddBulletRelatedTemplatesToPool(Gun("G", "Bullet_NoImpact", GunType::RIFFLE), GunType::RIFFLE);
  EXPECT_EQ(log.Count(LogLevel::Error, "Unable to get bullet prefab! Bullet_Nowhere"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error, "Unable to get bullet impact prefab! VFX_Bullet_NoImpactImpact"), 1);
  EXPECT_EQ(Entry("Bullet_NoImpact").first, 1) << "the bullet still pools";
  EXPECT_EQ(Pools.PoolRuntimeObjects->size(), 1u);
}

// Records the animator's "Flying" switch.
class FlyingFlag : public IFlyingAnimator {
 public:
  void SetBool(std::string_view name, bool b) override {
    // A failed ASSERT returns from SetBool only, so a switch with another name is reported and not
    // recorded.
    ASSERT_EQ(name, "Flying");
    Values.push_back(b);
  }
  // Kept in call order, so front is the first switch and back the latest.
  std::vector<bool> Values;
};

class FlyDown : public ::testing::Test {
 protected:
  static constexpr float kDt = 0.05f;
  void SetUp() override {
    engine::ResetEngine();
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
    engine::Time::SetFixedDeltaTime(kDt);
    Visuals = engine::GameObject::Create("Visuals");
    Chute = engine::GameObject::Create("Parachute");
    Chute->GetTransform().SetParent(&Visuals->GetTransform(), false);
    // A scale other than 1 shows that the shrinking is relative to the parachute's own size.
    Chute->GetTransform().SetLocalScale({2.0f, 2.0f});
    Chute->SetActive(false);
    // Landing destroys the parachute. The handle can still be tested afterwards, while the raw
    // Chute pointer must not be used.
    ChuteHandle = engine::Handle<engine::GameObject>(Chute);
    Model = engine::GameObject::Create("Model");
    Model->GetTransform().SetParent(&Visuals->GetTransform(), false);
    // Non-zero x and z would reveal a fall that overwrites them; y is 0, the height the model
    // lands on.
    Model->GetTransform().SetLocalPosition({1.0f, 0.0f, 3.0f});
  }
  void TearDown() override { engine::ResetEngine(); }
  // Steps until the fall's clock has run `seconds` (the first step is the first frame of the fall).
  static void RunFor(float seconds) {
    // Adding 0.5 rounds to the nearest step, so 2.35 s gives 47 steps even if the float division
    // comes out just below 47.
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) engine::Loop::Step(kDt);
  }
  float Height() const { return Model->GetTransform().LocalPosition().y; }

  engine::GameObject* Visuals = nullptr;
  engine::GameObject* Chute = nullptr;
  engine::Handle<engine::GameObject> ChuteHandle;
  engine::GameObject* Model = nullptr;
  FlyingFlag Anim;
};

TEST_F(FlyDown, FallsFifteenUnitsInFiveSecondsAndLands) {
  auto* fall = Model->AddComponent<Parachuting>();
  fall->Anim = &Anim;
  // Checked before any step: the parachute is found, moved and switched on within AddComponent.
  EXPECT_EQ(fall->ParachuteGO.Get(), Chute) << "the sibling parachute moves under the model";
  EXPECT_EQ(Chute->GetTransform().Parent(), &Model->GetTransform());
  EXPECT_TRUE(Chute->ActiveSelf());

  RunFor(2.5f);
  // 15 units in 5 s is 3 units a second, so 2.5 s leaves 15 - 7.5 = 7.5.
  EXPECT_NEAR(Height(), 7.5f, 1e-3f);
  EXPECT_FLOAT_EQ(Model->GetTransform().LocalPosition().x, 1.0f) << "only the height moves";
  EXPECT_FLOAT_EQ(Model->GetTransform().LocalPosition().z, 3.0f);
  EXPECT_FLOAT_EQ(Chute->GetTransform().LocalScale().x, 2.0f) << "full size until the last 5 %";
  RunFor(2.35f);
  // 4.85 s in all: 15 - 3 * 4.85 = 0.45.
  EXPECT_NEAR(Height(), 0.45f, 1e-3f);
  // 4.85 of 5 s is 97 % of the fall. Of the last 5 %, 3 % remain, and 3 / 5 = 60 % of the scale 2
  // is 1.2.
  EXPECT_NEAR(Chute->GetTransform().LocalScale().x, 1.2f, 1e-3f) << "60 % of its size";

  // Brings the total to 5.15 s, a few steps past the end of the fall.
  RunFor(0.3f);
  EXPECT_FLOAT_EQ(Height(), 0.0f);
  EXPECT_EQ(Model->GetComponent<Parachuting>(), nullptr) << "the component is gone after landing";
  EXPECT_FALSE(ChuteHandle) << "and the parachute with it";
  EXPECT_EQ(Anim.Values.front(), true);
  EXPECT_EQ(Anim.Values.back(), false);
}

TEST_F(FlyDown, DisabledMidAirLandsAtOnce) {
  auto* fall = Model->AddComponent<Parachuting>();
  fall->Anim = &Anim;
  RunFor(1.0f);
  // About 12 units are left after 1 s, so the model is clearly still in the air.
  EXPECT_GT(Height(), 10.0f);
  Model->SetActive(false);
  // No step runs after SetActive, so deactivation itself must put the model on the ground and
  // clear the flag.
  EXPECT_FLOAT_EQ(Height(), 0.0f);
  EXPECT_EQ(Anim.Values.back(), false);
}

TEST_F(FlyDown, IntroModelKeepsFlying) {
  auto* fall = Model->AddComponent<Parachuting>();
  fall->Anim = &Anim;
  // Set after AddComponent but before the first step, which is early enough to keep the height
  // untouched.
  fall->bAlwaysFly = true;
  // Longer than the 5 s fall, so an ordinary fall would have landed and removed its component by
  // now.
  RunFor(6.0f);
  EXPECT_FLOAT_EQ(Height(), 0.0f) << "the intro object moves it, not the fall";
  // A single true and no false: the flag is neither repeated on later frames nor cleared.
  EXPECT_EQ(Anim.Values, std::vector<bool>{true});
  EXPECT_NE(Model->GetComponent<Parachuting>(), nullptr);
}

}  // namespace
}  // namespace game
