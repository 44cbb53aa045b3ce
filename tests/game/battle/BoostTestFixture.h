#pragma once
// A started hero without a hat (so no armour factor) and a boost config of
// named records that the apply-by-name paths and active skills find.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/BoostFactory.h"
#include "tests/game/battle/HeroTestFixture.h"

namespace game::test {

inline BoostInfo Rec(std::string impl, std::vector<float> fvals, std::vector<std::string> svals = {},
                     std::string uid = {}) {
  BoostInfo b;
  b.UID = std::move(uid);
  b.ImplUID = std::move(impl);
  b.FVals = std::move(fvals);
  b.SVals = std::move(svals);
  return b;
}

// Counts what the boost set does to it.
class ProbeBoost : public Hero::ABoostImplementation {
 public:
  using ABoostImplementation::ABoostImplementation;
  int Adds = 0, Removes = 0;
  std::vector<float> Ticks;
  void OnAdd(Hero* Aim) override {
    ABoostImplementation::OnAdd(Aim);
    ++Adds;
  }
  void OnTick(float Delta) override { Ticks.push_back(Delta); }
  void OnRemove() override { ++Removes; }
};

class BoostTest : public HeroTest {
 public:
  using HeroTest::Parts;

 protected:
  // Named records for GetBoostInfo; effect pools when asked.
  void Named(std::vector<BoostInfo> records, const std::vector<std::string>& pools = {}) {
    if (!pools.empty()) MakePools(pools);
    for (BoostInfo& r : records) {
      const std::string uid = r.UID;
      Records[uid] = std::make_shared<BoostInfo>(std::move(r));
    }
    ExtensionServices services;
    services.ScreenSize = [] { return std::pair<int, int>{1280, 720}; };
    services.BoostByUID = [this](std::string_view uid) -> std::shared_ptr<BoostInfo> {
      auto it = Records.find(std::string(uid));
      return it == Records.end() ? nullptr : it->second;
    };
    ExtensionMethods::SetServices(services);
  }

  // A started hero without a hat; health 100 unless told.
  Parts Hatless(int playerId = 0, float health = 100.0f, engine::Vec2 at = {}) {
    Parts p = MakeHero(at);
    FBrawlHero d = Data(playerId, false);
    d.Hero->Health = health;
    d.Bullet->Speed = 20.0f;
    d.Bullet->Distance = 8.0f;
    d.Bullet->Radius = 0.25f;
    p.H->BeginPlay(d, MakeController());
    Frames(1);
    return p;
  }

  static std::shared_ptr<Hero::ABoostImplementation> Give(Parts& p, const BoostInfo& info, int instigator = -1) {
    auto b = BoostFactory::Get(info, instigator);
    p.H->Boosts->ApplyBoost(b);
    return b;
  }

  static bool Holds(const Parts& p, const std::shared_ptr<Hero::ABoostImplementation>& b) {
    const auto& s = *p.H->Boosts;
    return std::find(s.Boosts.begin(), s.Boosts.end(), b) != s.Boosts.end() ||
           std::find(s.TickingBoosts.begin(), s.TickingBoosts.end(), b) != s.TickingBoosts.end();
  }

  static float Now() { return static_cast<float>(engine::Time::TimeSinceLevelLoad()); }

  std::map<std::string, std::shared_ptr<BoostInfo>> Records;
};

}  // namespace game::test
