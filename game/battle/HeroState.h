#pragma once
// HeroState: what the hero's model shows - its state (idle, moving, dead,
// winning) and its sub-state (firing). The model listens to the two events.
//
// Rules:
// - A new component starts in NONE / NONE.
// - SetState and SetSubState store and raise only on a change; setting the
//   sub-state it already has is a caller's slip and is logged as a warning.
#include <string_view>

#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace game {

class HeroState : public engine::Component {
 public:
  // No member has the value 3.
  enum class EState : int { NONE = 0, IDLE = 1, MOVING = 2, DEAD = 4, WIN = 5, OTHER = 6 };
  enum class ESubState : int { NONE = 0, FIRING = 1 };

  // Followed by the sub-state's name.
  static constexpr std::string_view kAlreadyInSubstate = "Already in substate: ";

  engine::Event<void(EState NewState)> EventOnStateChange;
  engine::Event<void(ESubState NewState)> EventOnSubStateChange;

  EState CurrentState = EState::NONE;
  ESubState CurrentSubState = ESubState::NONE;

  EState State() const { return CurrentState; }
  ESubState SubState() const { return CurrentSubState; }

  // False when NewState is the current state; else stores it, raises
  // EventOnStateChange and returns true.
  bool SetState(EState NewState);
  // As SetState; the same sub-state again logs "Already in substate: {name}".
  bool SetSubState(ESubState NewState);
};

std::string_view ToString(HeroState::EState State);
std::string_view ToString(HeroState::ESubState State);

}  // namespace game
