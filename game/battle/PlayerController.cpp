#include "game/battle/PlayerController.h"

#include "engine/loop/Time.h"
#include "game/battle/Hero.h"

namespace game {

void PlayerController::ControllerUpdate() {
  if (Input) Input->Tick(engine::Time::DeltaTime());
  HeroController::ControllerUpdate();
  if (Input && Input->FireInput())
    if (Hero* pawn = Pawn.Get(); pawn && pawn->Alive()) pawn->Fire();
}

}  // namespace game
