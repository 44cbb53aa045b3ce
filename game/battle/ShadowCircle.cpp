/*
 * Shows and colours the disc under a hero. Two switches work apart: BeginPlay and EndPlay turn the
 * whole object on and off, while Update turns only its renderer off when frames are not drawn.
 */
#include "game/battle/ShadowCircle.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/render/Visibility.h"

namespace game {

void ShadowCircle::Start() {
  // The result is dropped: the call is there to make the renderer's private material copy at the
  // first frame.
  if (engine::MaterialRenderer* r = MRenderer.Get()) r->GetMaterial();
}

void ShadowCircle::Update() {
  // Nobody sees the circle in a headless run: its disc is not even queued.
  engine::MaterialRenderer* r = MRenderer.Get();
  const bool bDrawn = engine::FramesAreDrawn();
  if (r && r->Component::Enabled() != bDrawn) r->SetEnabled(bDrawn);
}

void ShadowCircle::BeginPlay(bool bEnemyToSet) {
  bEnemy = bEnemyToSet;
  bActive = true;
  GetGameObject().SetActive(true);
  engine::MaterialRenderer* r = MRenderer.Get();
  if (!r) return;
  engine::Material& m = r->GetMaterial();
  m.SetColor(kCenterColor, bEnemy ? EnemyColor : FriendlyColor);
  m.SetColor(kBorderColor, bEnemy ? EnemyColorBorder : FriendlyColorBorder);
}

void ShadowCircle::EndPlay() {
  bActive = false;
  GetGameObject().SetActive(false);
}

}  // namespace game
