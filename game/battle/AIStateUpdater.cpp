/*
 * Owns the bot's state objects and updates the current one from a single task. Current is a raw
 * pointer into AIStates, so an entry must stay in the map while it is current. The agent sets
 * Current; the task here only reads it.
 */
#include "game/battle/AIStateUpdater.h"

#include "game/battle/Hero.h"

namespace game {

void AIStateUpdater::OnCreate() {
  using S = AIAgent::EState;
  AIStates.emplace(S::FOLLOW, std::make_unique<AIStateFollow>());
  AIStates.emplace(S::MOVE_TO, std::make_unique<AIStateMoveTo>());
  AIStates.emplace(S::RUNAWAY, std::make_unique<AIStateRunAway>(180.0f));
  AIStates.emplace(S::RUNWAWAY_AND_FIRE, std::make_unique<AIStateRunAwayAndFire>(180.0f));
  AIStates.emplace(S::FIRE, std::make_unique<AIStateFire>());
  AIStates.emplace(S::PICK_IT_UP, std::make_unique<AIStatePickItUp>());
}

void AIStateUpdater::BeginPlay(Hero* PawnToSet) {
  Pawn = PawnToSet;
  bActive = true;
  if (!StateUpdateHandle.IsRunning()) StateUpdateHandle = StartTask(StateUpdate());
  // Set after the start on purpose: the task has by then reached its first wait with no delay set,
  // which makes that wait one frame.
  UpdateDelay = kUpdateDelay;
}

void AIStateUpdater::EndPlay() {
  bActive = false;
  StateUpdateHandle.Stop();
  StateUpdateHandle = {};
}

AIStateBase* AIStateUpdater::GetState(AIAgent::EState StateFlag) const {
  auto it = AIStates.find(StateFlag);
  return it == AIStates.end() ? nullptr : it->second.get();
}

engine::Task AIStateUpdater::StateUpdate() {
  for (;;) {
    if (!bActive) {
      StateUpdateHandle = {};
      co_return;
    }
    const Hero* pawn = Pawn.Get();
    // A state that is done gets no more updates until its next BeginPlay resets the flag.
    if (pawn && pawn->Alive() && Current && !Current->Done()) Current->UpdateRoutine();
    if (UpdateDelay)
      co_await engine::WaitSeconds(*UpdateDelay);
    else
      co_await engine::NextFrame();
  }
}

}  // namespace game
