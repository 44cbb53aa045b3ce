#pragma once
// ShadowCircle: the coloured circle under a hero - the player's in the
// friendly colours, every bot's in the enemy colours. Its renderer draws a
// private copy of the shadow material, so colouring one hero's circle
// leaves every other hero's alone.
//
// Rules:
// - BeginPlay (every start and revive) shows the circle's object and sets
//   "_CenterColor" and "_BorderColor"; EndPlay hides it.
// - The private copy is made before the first colour is set (at the first
//   frame, or at a BeginPlay that comes earlier).
// - While frames are not drawn the disc is switched off.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace game {

class ShadowCircle : public engine::Component {
 public:
  static constexpr std::string_view kCenterColor = "_CenterColor";
  static constexpr std::string_view kBorderColor = "_BorderColor";

  engine::Handle<engine::MaterialRenderer> MRenderer;
  engine::Color FriendlyColorBorder{0.25f, 0.65f, 1.0f, 0.95f};
  engine::Color FriendlyColor{0.25f, 0.65f, 1.0f, 0.25f};
  engine::Color EnemyColorBorder{1.0f, 0.3f, 0.25f, 0.95f};
  engine::Color EnemyColor{1.0f, 0.3f, 0.25f, 0.25f};

  template <class A>
  void Reflect(A& a) {
    a.Field("MRenderer", MRenderer);
    a.Field("FriendlyColorBorder", FriendlyColorBorder);
    a.Field("FriendlyColor", FriendlyColor);
    a.Field("EnemyColorBorder", EnemyColorBorder);
    a.Field("EnemyColor", EnemyColor);
  }

  // Whether the circle shows an enemy (every bot) or the player.
  bool bEnemy = false;
  bool bActive = false;

  virtual void BeginPlay(bool bEnemyToSet);
  virtual void EndPlay();

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
