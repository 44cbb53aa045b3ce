#pragma once
// UILoaderWheel: a spinning loading wheel. At start its inner image shows
// one of its possible sprites, drawn uniformly; every frame the wheel turns
// about the screen axis by RotationSpeed degrees a second.
//
// The draw uses a source of its own, never the global one that seeds the
// matches: a wheel on screen must not change which match a seed plays.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/ui/Image.h"

namespace game {

class UILoaderWheel : public engine::Component {
 public:
  engine::Handle<engine::Image> RotateMe;
  engine::Handle<engine::Image> SubImage;
  float RotationSpeed = 0.0f;  // degrees per second, counter-clockwise
  std::vector<std::string> PossibleSprites;

  template <class A>
  void Reflect(A& a) {
    a.Field("RotateMe", RotateMe);
    a.Field("SubImage", SubImage);
    a.Field("RotationSpeed", RotationSpeed);
    a.Field("PossibleSprites", PossibleSprites);
  }

  void SeedSprites(uint64_t seed) { Rnd_.Seed(seed); }

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Random Rnd_;
};

}  // namespace game
