#pragma once
// The daily-mission catalogue. The text resource "Task" is read into the
// Temp* records (full JSON, member names = field names) and turned into a
// TaskConfig while the configs load. Achievements come from the server.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/Resource.h"
#include "game/framework/GeneralTypes.h"
#include "game/framework/ListOfEntriesWithStringID.h"

namespace game {

struct TaskLevel {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.TaskLevel";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  IntInt Goal;  // I1 lowest goal, I2 the end of the range (not itself drawn)
  // Amount: the reward at the low end of the goal range; MaxAmount at the high end.
  std::vector<Resource> PossibleReward;

  template <class A>
  void Reflect(A& a) {
    a.Field("Goal", Goal);
    a.Field("PossibleReward", PossibleReward);
  }
};

struct TaskInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.TaskInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::string UID;
  std::vector<TaskLevel> Levels;

  template <class A>
  void Reflect(A& a) {
    a.Property("UID", UID);
    a.Field("Levels", Levels);
  }
};

struct TaskConfig {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.TaskConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::int32_t DailyMissionsCount = 0;
  ListOfEntriesWithStringID<TaskInfo> Achievements;
  ListOfEntriesWithStringID<TaskInfo> DailyMissions;

  template <class A>
  void Reflect(A& a) {
    a.Field("DailyMissionsCount", DailyMissionsCount);
    a.Field("Achievements", Achievements);
    a.Field("DailyMissions", DailyMissions);
  }
};

struct TempTaskLevel {
  static constexpr std::string_view TypeName = "TempTaskLevel";
  static constexpr std::string_view LibraryName = "Game";

  IntInt Goal;
  std::vector<Resource> PossibleReward;

  // A TaskLevel of its own: copies of the goal and of every possible reward.
  TaskLevel GetLevel() const { return TaskLevel{Goal, PossibleReward}; }

  template <class A>
  void Reflect(A& a) {
    a.Field("Goal", Goal);
    a.Field("PossibleReward", PossibleReward);
  }
};

struct TempTaskInfo {
  static constexpr std::string_view TypeName = "TempTaskInfo";
  static constexpr std::string_view LibraryName = "Game";

  std::string UID;
  std::vector<TempTaskLevel> Levels;

  // A new TaskInfo with the same UID and one TaskLevel per level, in order.
  TaskInfo TInfo() const;

  template <class A>
  void Reflect(A& a) {
    a.Field("UID", UID);
    a.Field("Levels", Levels);
  }
};

struct TempTaskConfig {
  static constexpr std::string_view TypeName = "TempTaskConfig";
  static constexpr std::string_view LibraryName = "Game";

  std::string Name;  // not read
  std::int32_t DailyMissionsCount = 0;
  std::vector<TempTaskInfo> DailyMissions;

  // The catalogue: DailyMissionsCount copied, every mission added in order,
  // Achievements left empty.
  TaskConfig GenerateTaskConfig() const;

  template <class A>
  void Reflect(A& a) {
    a.Field("Name", Name);
    a.Field("DailyMissionsCount", DailyMissionsCount);
    a.Field("DailyMissions", DailyMissions);
  }
};

}  // namespace game
