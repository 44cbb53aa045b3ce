#pragma once
// A clean engine per test, a test layer table, and a listener that writes
// every contact it hears into one journal.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/physics/TriggerListener2D.h"

namespace physicstest {

// The test's own layers, shaped like a battle's: walls, bodies, bullets, sight.
inline constexpr int kWall = 8;
inline constexpr int kBody = 9;
inline constexpr int kBullet = 12;
inline constexpr int kSight = 15;

// "<object> +<other>" for an enter, "<object> -<other>" for an exit.
class Journal : public engine::Component, public engine::ITriggerListener2D {
 public:
  static inline std::vector<std::string> Lines;
  // Runs after the line is written: a test's way to change the scene mid-delivery.
  std::function<void(engine::Collider2D& other, bool bEnter)> Then;

  void OnTriggerEnter2D(engine::Collider2D& other) override { Hear(other, true); }
  void OnTriggerExit2D(engine::Collider2D& other) override { Hear(other, false); }

 private:
  void Hear(engine::Collider2D& other, bool bEnter) {
    Lines.push_back(GetGameObject().Name() + (bEnter ? " +" : " -") + other.GetGameObject().Name());
    if (Then) Then(other, bEnter);
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
    engine::Physics2D::ResetLayerCollisions();
    Journal::Lines.clear();
  }
  void TearDown() override {
    engine::ResetEngine();
    engine::Physics2D::ResetLayerCollisions();
  }
  // One frame with exactly one fixed step.
  static void Frame() { engine::Loop::Step(engine::Time::FixedDeltaTime()); }
  static std::vector<std::string> Take() {
    std::vector<std::string> out;
    out.swap(Journal::Lines);
    return out;
  }

  static engine::GameObject* Object(const char* name, engine::Vec2 at, int layer,
                                    engine::GameObject* parent = nullptr) {
    engine::GameObject* go = engine::GameObject::Create(name);
    go->SetLayer(layer);
    if (parent) go->GetTransform().SetParent(&parent->GetTransform(), false);
    go->GetTransform().SetLocalPosition({at.x, at.y, 0.0f});
    return go;
  }
  static engine::CircleCollider2D* Circle(const char* name, engine::Vec2 at, float radius, int layer,
                                          engine::GameObject* parent = nullptr, bool bListen = true) {
    engine::GameObject* go = Object(name, at, layer, parent);
    auto* c = go->AddComponent<engine::CircleCollider2D>();
    c->SetRadius(radius);
    if (bListen) go->AddComponent<Journal>();
    return c;
  }
  // A wall: a unit box sized and turned by its transform, on a static body.
  static engine::BoxCollider2D* Wall(const char* name, engine::Vec2 at, engine::Vec2 size, float degrees = 0.0f,
                                     bool bListen = false) {
    engine::GameObject* go = Object(name, at, kWall);
    go->GetTransform().SetLocalScale(size);
    go->GetTransform().SetLocalRotation(degrees);
    go->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::BodyType2D::Static);
    auto* b = go->AddComponent<engine::BoxCollider2D>();
    if (bListen) go->AddComponent<Journal>();
    return b;
  }
  static void Move(engine::Component* c, engine::Vec2 to) {
    c->GetTransform().SetPosition({to.x, to.y, 0.0f});
  }
};

}  // namespace physicstest
