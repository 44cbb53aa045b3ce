#pragma once
// UpDownMove: a bob for ever between where the object is at start and
// MoveBy further, Sec seconds each way after Delay, easing in and out along
// a sine. With Rand the delay is drawn from 0 to 0.5 s (both ends possible)
// so objects side by side do not bob in step; the draw uses a source of its
// own, never the one that seeds the matches. A UI element moves its
// anchored position, any other object its local position.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"

namespace game {

class UpDownMove : public engine::Component {
 public:
  static constexpr float kMaxRandomDelay = 0.5f;

  engine::Vec3 MoveBy{0.0f, 0.0f, 0.0f};
  float Sec = 1.0f;
  float Delay = 0.0f;
  bool Rand = false;

  template <class A>
  void Reflect(A& a) {
    a.Field("MoveBy", MoveBy);
    a.Field("Sec", Sec);
    a.Field("Delay", Delay);
    a.Field("Rand", Rand);
  }

  void SeedDelay(uint64_t seed) { Rnd_.Seed(seed); }

 protected:
  void Start() override;

 private:
  engine::Random Rnd_;
};

}  // namespace game
