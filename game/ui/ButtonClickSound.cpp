/*
 * Connects the click sound to the button on the same object at Start; without a button, root or
 * sound manager nothing happens.
 */
#include "game/ui/ButtonClickSound.h"

#include "engine/ui/Button.h"
#include "game/core/Game.h"
#include "game/services/SoundManager.h"

namespace game {

void ButtonClickSound::Play() {
  if (!Game::Exist()) return;
  if (SoundManager* sound = Game::I()->SoundManager()) sound->PlaySound(SoundType::UI_CLICK, -1);
}

void ButtonClickSound::Start() {
  if (engine::Button* button = GetComponent<engine::Button>()) Listen(button->OnClick, [this] { Play(); });
}

}  // namespace game

