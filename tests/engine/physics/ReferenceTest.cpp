// The broadphase, the kept pairs and the event stream against a brute-force
// reference: random scenes of circles and boxes on a few layers with a random
// table, bodies, statics and ignored pairs, moved, resized, turned, disabled
// and deactivated over many steps. After every step the contacts each
// listener has heard (enters minus exits) must equal the pairs that overlap
// now, by a test written apart from the engine's. Pairs within float
// rounding of touching may go either way: the reference computes its turns
// in double, the engine in float.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/core/Random.h"
#include "tests/engine/physics/PhysicsFixture.h"

namespace engine {
namespace {

using namespace physicstest;

// Heard contacts as (listener's collider, other collider) by instance id.
std::set<std::pair<uint64_t, uint64_t>> gHeard;
std::vector<std::string> gFaults;

class Ear : public Component, public ITriggerListener2D {
 public:
  Collider2D* Self = nullptr;
  void OnTriggerEnter2D(Collider2D& other) override {
    if (!gHeard.insert({Self->InstanceId(), other.InstanceId()}).second) gFaults.push_back("double enter");
  }
  void OnTriggerExit2D(Collider2D& other) override {
    if (gHeard.erase({Self->InstanceId(), other.InstanceId()}) == 0) gFaults.push_back("exit without enter");
  }
};

// The reference's own geometry.
struct Thing {
  Collider2D* C = nullptr;
  GameObject* Go = nullptr;
  bool bBox = false;
  bool bStatic = false;
  int Body = -1;  // index of its body root, or -1
  int Layer = 0;
  Vec2 Pos;
  float Deg = 0.0f;
  float Radius = 0.0f;  // circle
  Vec2 Size;            // box (the object's scale)
  Vec2 PlacedPos;       // statics: where they joined
  float PlacedDeg = 0.0f;
  Vec2 PlacedSize;
};

struct RefBox {
  Vec2 C, Ax, Ay;  // centre, unit axes
  float Hx, Hy;
};

RefBox MakeBox(Vec2 c, Vec2 size, float deg) {
  const double r = deg * 3.14159265358979323846 / 180.0;
  const Vec2 ax{static_cast<float>(std::cos(r)), static_cast<float>(std::sin(r))};
  return {c, ax, {-ax.y, ax.x}, std::fabs(size.x) * 0.5f, std::fabs(size.y) * 0.5f};
}

// Overlap tests as a signed depth: above 0 the shapes overlap, below they
// are apart, and near 0 (kTie) float rounding decides.
enum class Verdict { Apart, Tie, Overlap };
constexpr float kTie = 1e-5f;

Verdict Judge(float depth, float scale) {
  if (std::fabs(depth) <= kTie * std::max(1.0f, scale)) return Verdict::Tie;
  return depth > 0.0f ? Verdict::Overlap : Verdict::Apart;
}

Verdict RefCircleCircle(Vec2 a, float ra, Vec2 b, float rb) {
  const float r = ra + rb;
  return Judge(r * r - (a - b).SqrLength(), r * r);
}

Verdict RefCircleBox(Vec2 c, float r, const RefBox& b) {
  const Vec2 d = c - b.C;
  const float lx = Dot(d, b.Ax), ly = Dot(d, b.Ay);
  const float qx = std::clamp(lx, -b.Hx, b.Hx), qy = std::clamp(ly, -b.Hy, b.Hy);
  return Judge(r * r - ((lx - qx) * (lx - qx) + (ly - qy) * (ly - qy)), r * r + d.SqrLength());
}

Verdict RefBoxBox(const RefBox& a, const RefBox& b) {
  // Separating axes: the two boxes' four face normals; the depth is the
  // least overlap of the projections.
  const Vec2 axes[4] = {a.Ax, a.Ay, b.Ax, b.Ay};
  const Vec2 d = b.C - a.C;
  float depth = 1e30f;
  for (Vec2 n : axes) {
    const float ra = a.Hx * std::fabs(Dot(a.Ax, n)) + a.Hy * std::fabs(Dot(a.Ay, n));
    const float rb = b.Hx * std::fabs(Dot(b.Ax, n)) + b.Hy * std::fabs(Dot(b.Ay, n));
    depth = std::min(depth, ra + rb - std::fabs(Dot(d, n)));
  }
  return Judge(depth, d.Length() + a.Hx + a.Hy + b.Hx + b.Hy);
}

struct SceneSize {
  uint64_t Seeds;
  int MinThings, ExtraThings;  // colliders per scene: MinThings + [0, ExtraThings)
  float Half;                  // half the side of the square they start in
};

class Reference : public PhysicsTest {
 protected:
  void RunScenes(const SceneSize& size);
};

TEST_F(Reference, ContactsHeardMatchBruteForceOverRandomScenes) { RunScenes({60, 24, 16, 6.0f}); }

// Layers of well over a hundred moving colliders, many of them leaving
// their bounds at each step: the broadphase sorts them into grids.
TEST_F(Reference, CrowdedLayersMatchBruteForce) { RunScenes({6, 720, 60, 20.0f}); }

void Reference::RunScenes(const SceneSize& size) {
  constexpr int kLayers[] = {kWall, kBody, kBullet, kSight};
  for (uint64_t seed = 1; seed <= size.Seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    SetUp();
    gHeard.clear();
    gFaults.clear();
    Random rng(seed);
    for (int a : kLayers)
      for (int b : kLayers)
        if (a <= b) Physics2D::SetLayerCollision(a, b, rng.Chance(0.7f));

    // A few bodies (roots with a Rigidbody2D at the origin) and many colliders.
    std::vector<GameObject*> bodies;
    for (int i = 0; i < 3; ++i) {
      GameObject* root = GameObject::Create("Body");
      root->AddComponent<Rigidbody2D>()->SetBodyType(BodyType2D::Kinematic);
      bodies.push_back(root);
    }
    std::vector<Thing> things(size.MinThings + rng.Range(0, size.ExtraThings));
    for (size_t i = 0; i < things.size(); ++i) {
      Thing& t = things[i];
      t.bBox = rng.Chance(0.4f);
      t.bStatic = rng.Chance(0.25f);
      t.Body = !t.bStatic && rng.Chance(0.3f) ? rng.Range(0, 3) : -1;
      t.Layer = kLayers[rng.Range(0, 4)];
      t.Pos = {rng.Range(-size.Half, size.Half), rng.Range(-size.Half, size.Half)};
      t.Deg = t.bBox ? rng.Range(-180.0f, 180.0f) : 0.0f;
      t.Radius = rng.Range(0.1f, 2.0f);
      t.Size = {rng.Range(0.1f, 4.0f), rng.Range(0.1f, 4.0f)};
      t.Go = GameObject::Create("T" + std::to_string(i));
      t.Go->SetLayer(t.Layer);
      if (t.Body >= 0) t.Go->GetTransform().SetParent(&bodies[t.Body]->GetTransform(), false);
      if (t.bStatic) t.Go->AddComponent<Rigidbody2D>()->SetBodyType(BodyType2D::Static);
      if (t.bBox) {
        t.C = t.Go->AddComponent<BoxCollider2D>();
      } else {
        auto* c = t.Go->AddComponent<CircleCollider2D>();
        c->SetRadius(t.Radius);
        t.C = c;
      }
      t.Go->AddComponent<Ear>()->Self = t.C;
      t.PlacedPos = t.Pos;
      t.PlacedDeg = t.Deg;
      t.PlacedSize = t.Size;
    }
    auto pose = [](Thing& t) {
      Transform& tr = t.Go->GetTransform();
      tr.SetLocalPosition({t.Pos.x, t.Pos.y, 0.0f});
      tr.SetLocalRotation(t.Deg);
      tr.SetLocalScale(t.bBox ? t.Size : Vec2{1, 1});
    };
    for (Thing& t : things) pose(t);
    for (size_t i = 0; i < things.size(); ++i)
      for (size_t j = i + 1; j < things.size(); ++j)
        if (rng.Chance(0.03f)) Physics2D::IgnoreCollision(*things[i].C, *things[j].C);

    auto takesPart = [](const Thing& t) { return t.C->IsActiveAndEnabled(); };
    auto overlap = [](const Thing& a, const Thing& b) {
      auto center = [](const Thing& t) { return t.bStatic ? t.PlacedPos : t.Pos; };
      auto box = [&](const Thing& t) {
        return t.bStatic ? MakeBox(t.PlacedPos, t.PlacedSize, t.PlacedDeg) : MakeBox(t.Pos, t.Size, t.Deg);
      };
      if (!a.bBox && !b.bBox) return RefCircleCircle(center(a), a.Radius, center(b), b.Radius);
      if (!a.bBox) return RefCircleBox(center(a), a.Radius, box(b));
      if (!b.bBox) return RefCircleBox(center(b), b.Radius, box(a));
      return RefBoxBox(box(a), box(b));
    };

    for (int step = 0; step < 12; ++step) {
      SCOPED_TRACE("step " + std::to_string(step));
      for (Thing& t : things) {
        if (!t.bStatic && rng.Chance(0.5f)) {
          // Small drifts keep pairs inside their fat bounds; jumps leave them.
          const float reach = rng.Chance(0.2f) ? 6.0f : 0.3f;
          t.Pos += Vec2{rng.Range(-reach, reach), rng.Range(-reach, reach)};
          if (t.bBox && rng.Chance(0.3f)) t.Deg += rng.Range(-40.0f, 40.0f);
          if (t.bBox && rng.Chance(0.1f)) t.Size = {rng.Range(0.1f, 4.0f), rng.Range(0.1f, 4.0f)};
          if (!t.bBox && rng.Chance(0.1f)) {
            t.Radius = rng.Range(0.1f, 2.0f);
            static_cast<CircleCollider2D*>(t.C)->SetRadius(t.Radius);
          }
          pose(t);
        }
        if (rng.Chance(0.08f)) {
          // Churn: the collider itself, or its object (whose listener then
          // hears nothing, so what it heard is forgotten).
          if (rng.Chance(0.5f)) {
            t.C->SetEnabled(!t.C->Enabled());
          } else {
            const bool bActive = !t.Go->ActiveSelf();
            t.Go->SetActive(bActive);
            if (!bActive) std::erase_if(gHeard, [&](const auto& p) { return p.first == t.C->InstanceId(); });
          }
        }
      }
      Frame();
      std::set<std::pair<uint64_t, uint64_t>> expected, ties;
      for (size_t i = 0; i < things.size(); ++i)
        for (size_t j = i + 1; j < things.size(); ++j) {
          const Thing& a = things[i];
          const Thing& b = things[j];
          if (!takesPart(a) || !takesPart(b)) continue;
          if (a.bStatic && b.bStatic) continue;
          if (a.Body >= 0 && a.Body == b.Body) continue;
          if (!Physics2D::GetLayerCollision(a.Layer, b.Layer)) continue;
          if (Physics2D::GetIgnoreCollision(*a.C, *b.C)) continue;
          const Verdict v = overlap(a, b);
          if (v == Verdict::Apart) continue;
          auto& into = v == Verdict::Overlap ? expected : ties;
          into.insert({a.C->InstanceId(), b.C->InstanceId()});
          into.insert({b.C->InstanceId(), a.C->InstanceId()});
        }
      auto heard = gHeard;
      std::erase_if(heard, [&](const auto& p) { return ties.count(p) != 0; });
      ASSERT_EQ(heard, expected);
      ASSERT_EQ(gFaults, std::vector<std::string>{});
      ASSERT_GE(Physics2D::PairCount() * 2, static_cast<int>(expected.size()));
      ASSERT_LE(Physics2D::PairCount() * 2, static_cast<int>(expected.size() + ties.size()));
    }
  }
}

}  // namespace
}  // namespace engine
