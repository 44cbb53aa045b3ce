/*
 * On each enable, finds the clip player if the handle is empty, chooses a clip and plays it;
 * without player or clips nothing happens.
 */
#include "game/ui/widgets/TweenOnEnable.h"

#include "engine/core/GameObject.h"

namespace game {

void TweenOnEnable::OnEnable() {
  if (!Tween) Tween = engine::Handle<engine::ClipPlayer>(GetComponent<engine::ClipPlayer>());
  engine::ClipPlayer* player = Tween.Get();
  if (!player || player->Clips.empty()) return;
  const std::string clip = player->DefaultClip.empty() ? player->Clips.front().Name : player->DefaultClip;
  player->Play(clip);
}

}  // namespace game
