#include "game/battle/PickupItem.h"

#include "engine/loop/Time.h"
#include "engine/physics/Collider2D.h"
#include "game/battle/Hero.h"
#include "game/core/Game.h"
#include "game/framework/TheObjectPool.h"
#include "game/services/SoundManager.h"

namespace game {

void PickupItem::OnTriggerEnter2D(engine::Collider2D& Other) {
  if (Other.Layer() != Constants::Layers::Hero) return;
  Hero* hero = Other.GetComponent<Hero>();
  if (!hero) return;
  // Contacts of one step are delivered together: the second hero of the
  // same step must not take what the first already took.
  const double step = engine::Time::FixedTime();
  if (TakenAtStep_ == step) return;
  TakenAtStep_ = step;
  hero->ProcessPickUpItem(*this);
  EventOnPickUp.Invoke(*this);
  if (Game::Exist())
    if (SoundManager* sound = Game::I()->SoundManager())
      sound->PlayBrawlSFXSound(BrawlSound::PICK_UP, hero->GetTransform().Position());
}

void PickupItem::PlayDestroyVFX() const {
  const engine::Vec3 p = GetTransform().Position();
  // The effect is flipped over (180 degrees about x): on the 2D plane that
  // leaves its turn at 0.
  TheObjectPool::PlayVFX(kDestroyXPVFX, {p.x, p.y, p.z + 0.5f}, 0.0f);
}

void PickupItem::OnDisable() {
  // A scene being torn down has no effects to play.
  if (!GetGameObject().IsAlive()) return;
  if (BoostImplUID == kXPCode) PlayDestroyVFX();
}

void PickupItem::SetActiveAfterSec(float Seconds) {
  if (Seconds > 0.0f) Invoke(&PickupItem::Reactivate, Seconds);
}

void PickupItem::Reactivate() {
  engine::GameObject& go = GetGameObject();
  if (!go.IsAlive() || go.ActiveSelf()) return;
  PlayDestroyVFX();
  go.SetActive(true);
}

}  // namespace game
