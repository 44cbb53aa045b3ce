#pragma once
// The account: the player's whole persistent state in memory.
//
// Rules:
// - UID is -1 for a user made on this device and not registered yet, > 0 once
//   the server account exists (only then is the user posted to the server).
// - Level is kept masked (IntEncryptor) and reaches JSON only as a property.
// - The JSON text is the full binding's: member names as below, enumerations
//   as numbers, read-only properties written and ignored on read.
// - A user read from JSON starts without event subscribers; the user manager
//   subscribes anew after each load.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/CampaignProgress.h"
#include "game/data/TaskProgress.h"
#include "game/data/UserInventory.h"
#include "game/data/UserStats.h"
#include "game/framework/IntEncryptor.h"

namespace game {

class User {
 public:
  static constexpr std::string_view TypeName = "VelkarTypeDefs.User.User";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::int64_t UID = 0;
  std::string Password;
  std::string Name;
  std::string GoogleGamerID;  // games-service player identifier, when signed in
  std::shared_ptr<UserInventory> Inventory;
  std::shared_ptr<::game::TaskProgress> TaskProgress;  // absent until first generated
  std::shared_ptr<UserStats> Stats;
  std::shared_ptr<::game::CampaignProgress> CampaignProgress;
  // Gifts granted into this profile that the server has not yet confirmed
  // (see UserManager::ConsumeGifts). Not a member of the record's JSON: the
  // local store keeps it inside the stored profile text, so one write holds
  // both the grant and the note that it was made.
  std::vector<std::int64_t> GrantedGiftIDs;

  // Level 0, zeroed stats, campaign 0/0/0; no inventory, name or task progress.
  User();
  // Moves keep the parts; copies would share them, so there are none.
  User(User&&) = default;
  User& operator=(User&&) = default;
  User(const User&) = delete;
  User& operator=(const User&) = delete;

  std::int32_t Level() const;
  void SetLevel(std::int32_t value);
  void LevelUp();

  // "USER: ID: {UID} Name: {Name}\nINVENTORY:{inventory} ": diagnostic only.
  std::string ToString() const;

  template <class A>
  void Reflect(A& a) {
    a.Field("UID", UID);
    a.Field("Password", Password);
    a.Field("Name", Name);
    a.Field("GoogleGamerID", GoogleGamerID);
    a.Field("Inventory", Inventory);
    a.Field("TaskProgress", TaskProgress);
    a.Field("Stats", Stats);
    a.Field("CampaignProgress", CampaignProgress);
    std::int32_t level = Level();
    a.Property("Level", level);
    SetLevel(level);
  }

 private:
  mutable IntEncryptor Level_;
};

}  // namespace game
