/*
 * Stores the hero's state and sub-state, raises an event for each real change, and turns both
 * enums into text for messages.
 */
#include "game/battle/HeroState.h"

#include <string>

#include "engine/core/Log.h"

namespace game {

std::string_view ToString(HeroState::EState State) {
  switch (State) {
    case HeroState::EState::NONE: return "NONE";
    case HeroState::EState::IDLE: return "IDLE";
    case HeroState::EState::MOVING: return "MOVING";
    case HeroState::EState::DEAD: return "DEAD";
    case HeroState::EState::WIN: return "WIN";
    case HeroState::EState::OTHER: return "OTHER";
  }
  // Reached only by a number outside the enum, such as a cast 3.
  return "";
}

std::string_view ToString(HeroState::ESubState State) {
  switch (State) {
    case HeroState::ESubState::NONE: return "NONE";
    case HeroState::ESubState::FIRING: return "FIRING";
  }
  return "";
}

bool HeroState::SetState(EState NewState) {
  if (NewState == CurrentState) return false;
  CurrentState = NewState;
  // Raised after the store, so a listener that reads State() sees the new value, and one that sets
  // the same state again gets false instead of a loop.
  EventOnStateChange.Invoke(NewState);
  return true;
}

bool HeroState::SetSubState(ESubState NewState) {
  if (NewState == CurrentSubState) {
    engine::Log::Warning(std::string(kAlreadyInSubstate) + std::string(ToString(NewState)), this);
    return false;
  }
  CurrentSubState = NewState;
  EventOnSubStateChange.Invoke(NewState);
  return true;
}

}  // namespace game
