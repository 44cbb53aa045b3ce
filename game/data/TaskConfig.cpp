/*
 * Converts the Temp records from the top down: GenerateTaskConfig calls TInfo, which calls
 * GetLevel.
 */
#include "game/data/TaskConfig.h"

namespace game {

TaskInfo TempTaskInfo::TInfo() const {
  TaskInfo info;
  info.UID = UID;
  info.Levels.reserve(Levels.size());
  for (const auto& l : Levels) info.Levels.push_back(l.GetLevel());
  return info;
}

TaskConfig TempTaskConfig::GenerateTaskConfig() const {
  TaskConfig cfg;
  cfg.DailyMissionsCount = DailyMissionsCount;
  // Each mission becomes a new TaskInfo, independent of its Temp record.
  for (const auto& t : DailyMissions) cfg.DailyMissions.Add(std::make_shared<TaskInfo>(t.TInfo()));
  return cfg;
}

}  // namespace game
