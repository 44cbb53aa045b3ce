/*
 * Builds an empty account, passes its level through the masked field and prints it for
 * diagnostics.
 */
#include "game/data/User.h"

namespace game {

User::User()
    : Stats(std::make_shared<UserStats>()), CampaignProgress(std::make_shared<::game::CampaignProgress>()) {}

std::int32_t User::Level() const { return Level_.Value(); }

void User::SetLevel(std::int32_t value) { Level_.Value(value); }

void User::LevelUp() {
  // Added as unsigned, because signed overflow at the largest level would be undefined.
  SetLevel(static_cast<std::int32_t>(static_cast<std::uint32_t>(Level()) + 1u));
}

std::string User::ToString() const {
  return "USER: ID: " + std::to_string(UID) + " Name: " + Name + "\nINVENTORY:" +
         (Inventory ? Inventory->ToString() : std::string()) + " ";
}

}  // namespace game
