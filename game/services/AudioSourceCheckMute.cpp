/*
 * Applies the player's mute setting to a source once per enabling, treating a missing root or
 * manager as unmuted.
 */
#include "game/services/AudioSourceCheckMute.h"

#include "game/core/Game.h"
#include "game/services/SoundManager.h"

namespace game {

void AudioSourceCheckMute::OnEnable() {
  engine::AudioSource* source = Source.Get();
  if (!source) return;
  const SoundManager* sound = Game::Exist() ? Game::I()->SoundManager() : nullptr;
  source->SetEnabled(!(sound && sound->IsMuted));
}

}  // namespace game

