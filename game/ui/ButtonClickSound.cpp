#include "game/ui/ButtonClickSound.h"

#include "game/core/Game.h"
#include "game/services/SoundManager.h"

// The UI toolkit's button, where this build has the toolkit.
#if __has_include("engine/ui/Button.h")
#include "engine/ui/Button.h"
#define GAME_HAS_UI_BUTTON 1
#endif

namespace game {

void ButtonClickSound::Play() {
  if (!Game::Exist()) return;
  if (SoundManager* sound = Game::I()->SoundManager()) sound->PlaySound(SoundType::UI_CLICK, -1);
}

void ButtonClickSound::Start() {
#ifdef GAME_HAS_UI_BUTTON
  if (engine::Button* button = GetComponent<engine::Button>()) Listen(button->OnClick, [this] { Play(); });
#endif
}

}  // namespace game

