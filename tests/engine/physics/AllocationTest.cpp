// A steady step allocates nothing: heroes with sensors under one body,
// bullets flying and fired again (a jump), static walls, contacts coming
// and going every step, and a bullet layer large and busy enough to be
// sorted into its grid. Once the lists have grown to the scene's size, the
// step reuses them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/engine/CountingNew.h"
#include "engine/core/Random.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using namespace physicstest;

// A listener that allocates nothing (the journal writes strings).
class Tally : public Component, public ITriggerListener2D {
 public:
  static inline int Contacts = 0;
  void OnTriggerEnter2D(Collider2D&) override { ++Contacts; }
  void OnTriggerExit2D(Collider2D&) override { ++Contacts; }
};

class Allocations : public PhysicsTest {
 protected:
  static Collider2D* Listened(const char* name, float radius, int layer, GameObject* parent = nullptr) {
    Collider2D* c = Circle(name, {0, 0}, radius, layer, parent, /*bListen=*/false);
    c->GetGameObject().AddComponent<Tally>();
    return c;
  }
};

TEST_F(Allocations, SteadyStepsAllocateNothing) {
  Random rng(3);
  for (int i = 0; i < 40; ++i)
    Wall("Wall", {rng.Range(-20.0f, 20.0f), rng.Range(-20.0f, 20.0f)}, {rng.Range(0.5f, 3.0f), 1.0f},
         rng.Range(0.0f, 90.0f));
  // Heroes walk back and forth, bullets fly and are fired again from where
  // they started: every mover's path repeats each 100 steps, so after two
  // rounds every list has grown to the scene's size.
  struct Mover {
    Component* C;
    Vec2 From, Vel;
    int Period;
  };
  std::vector<Mover> movers;
  for (int i = 0; i < 12; ++i) {
    GameObject* hero = Object("Hero", {0, 0}, kBody);
    hero->AddComponent<Rigidbody2D>()->SetBodyType(BodyType2D::Kinematic);
    Listened("Body", 0.5f, kBody, hero);
    Listened("Sight", 6.0f, kSight, hero);
    movers.push_back({hero->GetComponent<Rigidbody2D>(), {rng.Range(-15.0f, 15.0f), rng.Range(-15.0f, 15.0f)},
                      DirectionFromAngle(rng.Range(0.0f, 360.0f)) * 0.1f, 100});
  }
  for (int i = 0; i < 160; ++i)
    movers.push_back({Listened("Bullet", 0.15f, kBullet), {rng.Range(-15.0f, 15.0f), rng.Range(-15.0f, 15.0f)},
                      DirectionFromAngle(rng.Range(0.0f, 360.0f)) * 0.3f, 50});
  auto step = [&](int from, int count) {
    for (int s = from; s < from + count; ++s) {
      for (size_t i = 0; i < movers.size(); ++i) {
        const Mover& m = movers[i];
        const int t = (s + static_cast<int>(i) * 7) % 100;
        // A hero turns back halfway; a bullet jumps back to its start.
        const int along = m.Period == 100 ? (t < 50 ? t : 100 - t) : t % 50;
        Move(m.C, m.From + m.Vel * static_cast<float>(along));
      }
      Physics2D::Step();
    }
  };
  step(0, 200);
  Tally::Contacts = 0;
  countingnew::Allocations = 0;
  countingnew::bCounting = true;
  step(200, 100);
  countingnew::bCounting = false;
  EXPECT_EQ(countingnew::Allocations, 0u);
  EXPECT_GT(Tally::Contacts, 100);  // contacts came and went while counting
}

}  // namespace
}  // namespace engine
