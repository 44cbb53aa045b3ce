#pragma once
// AIStateUpdater: runs the bot's current state - one update a second while
// the pawn lives. The brain (AIAgent) chooses and restarts the state; this
// only keeps it ticking.
//
// Rules:
// - The state objects are made once, one per state, and reused at every
//   begin.
// - The update task starts with the first BeginPlay and runs for the life
//   of the agent object (until EndPlay); it skips the update while the pawn
//   is dead. Its very first wait is one frame, every later one a second.
#include <map>
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/loop/Task.h"
#include "game/battle/AIAgent.h"
#include "game/battle/AIStates.h"

namespace game {

class Hero;

class AIStateUpdater : public engine::Component {
 public:
  static constexpr float kUpdateDelay = 1.0f;

  AIStateBase* Current = nullptr;
  engine::TaskHandle StateUpdateHandle;
  std::optional<float> UpdateDelay;
  engine::Handle<Hero> Pawn;
  bool bActive = false;
  std::map<AIAgent::EState, std::unique_ptr<AIStateBase>> AIStates;

  template <class A>
  void Reflect(A&) {}

  void BeginPlay(Hero* PawnToSet);
  void EndPlay();
  // The table's state object; none for a state without one.
  AIStateBase* GetState(AIAgent::EState StateFlag) const;

 protected:
  void OnCreate() override;

 private:
  engine::Task StateUpdate();
};

}  // namespace game
