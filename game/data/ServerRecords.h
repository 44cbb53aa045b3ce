#pragma once
// Small records the game exchanges with the game server about the user.
//
// AuthData, HeroesAndGuns and UpdateUserData travel through the engine's
// field-only JSON; LeaderboardEntry through the full JSON binding (it has no
// properties, so both give the same text).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/framework/GeneralTypes.h"

namespace game {

// Answer of the account creation, body of the token request.
struct AuthData {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.User.AuthData";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::int64_t ID = 0;
  std::string Password;

  template <class A>
  void Reflect(A& a) {
    a.Field("ID", ID);
    a.Field("Password", Password);
  }
};

// Answer of the owned-items request.
struct HeroesAndGuns {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.User.HeroesAndGuns";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::vector<StrInt> Heroes;
  std::vector<StrInt> Guns;
  std::vector<StrInt> Hats;

  template <class A>
  void Reflect(A& a) {
    a.Field("Heroes", Heroes);
    a.Field("Guns", Guns);
    a.Field("Hats", Hats);
  }
};

// Answer of the user update.
struct UpdateUserData {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.User.UpdateUserData";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  bool HasCompletedAchievements = false;

  template <class A>
  void Reflect(A& a) {
    a.Field("HasCompletedAchievements", HasCompletedAchievements);
  }
};

// One row of a leaderboard answer; also where bots get their names.
struct LeaderboardEntry {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.User.LeaderboardEntry";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::int32_t Position = 0;
  std::string UserName;
  std::int32_t Value = 0;

  template <class A>
  void Reflect(A& a) {
    a.Field("Position", Position);
    a.Field("UserName", UserName);
    a.Field("Value", Value);
  }
};

}  // namespace game
