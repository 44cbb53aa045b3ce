#pragma once
// Daily missions and achievements on the user's side: one Task per mission,
// the day's list in TaskProgress, and the achievement rewards asked for at
// the server but not yet granted.
//
// Rules:
// - A task is open while Progress.I1 < Progress.I2, done once I1 reaches I2
//   (progress no longer changes), consumed once its reward was claimed.
// - A new task draws its goal from [Goal.I1, Goal.I2) and its reward from one
//   of the possible rewards, scaled by where the goal lies in that range.
// - Each task has its own random generator (the engine's, never the match's
//   stream); it is never saved. Tasks made without a seed take theirs from
//   the tasks' own stream, which follows the run's --seed, so a seeded run
//   makes the same missions and no match draw shifts because of them.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Random.h"
#include "engine/formats/DateTime.h"
#include "engine/formats/Reflect.h"
#include "game/data/Resource.h"
#include "game/framework/GeneralTypes.h"

namespace game {

struct TaskLevel;

class Task {
 public:
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Task.Task";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::string UID;
  std::optional<IntInt> Progress;  // I1 current, I2 goal
  std::optional<Resource> Reward;  // what claiming gives
  bool Consumed = false;
  std::optional<std::vector<std::string>> AdditionalInfo;  // tags such as "VIP"
  std::int32_t Level = 0;                                  // achievement level

  // Only the generator; the fields come from JSON.
  Task();
  // A new task from a goal range and its possible rewards (a task level of
  // the task config), seeded from the tasks' stream.
  Task(std::string uid, const IntInt& Goal, const std::vector<Resource>& PossibleReward);
  // The same with a fixed seed, so a run can be repeated.
  Task(std::string uid, const IntInt& Goal, const std::vector<Resource>& PossibleReward, std::uint32_t seed);
  // A new task from a level of the task config.
  Task(std::string uid, const TaskLevel& taskLevel);

  // Progress present and I1 >= I2.
  bool Done() const { return Progress && Progress->I1 >= Progress->I2; }

  // set: raise to value when larger; else add value. Capped at the goal.
  // False, and no change, once done or without progress.
  bool UpdateProgress(std::int32_t value, bool set);
  // Marks the task consumed and gives its own reward (not a copy); nullptr
  // while not done, and once claimed: a reward is paid once.
  Resource* ClaimReward();
  // One of rewards at random, scaled by goal's place in goalDisp; rounded
  // half to even, MaxAmount -1. Absent for an empty list.
  std::optional<Resource> GenerateReward(std::int32_t goal, const IntInt& goalDisp,
                                         const std::vector<Resource>& rewards);

  template <class A>
  void Reflect(A& a) {
    a.Field("UID", UID);
    a.Field("Progress", Progress);
    a.Field("Reward", Reward);
    a.Field("Consumed", Consumed);
    a.Field("AdditionalInfo", AdditionalInfo);
    a.Field("Level", Level);
    a.ReadOnly("Done", [this] { return Done(); });
  }

 private:
  void Generate(std::string uid, const IntInt& Goal, const std::vector<Resource>& PossibleReward);

  engine::Random Rng_;
};

struct TaskProgress {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Task.TaskProgress";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::vector<Task> DailyTask;
  engine::DateTime DailyGeneratedTime;  // when the day's missions were made

  template <class A>
  void Reflect(A& a) {
    a.Field("DailyTask", DailyTask);
    a.Field("DailyGeneratedTime", DailyGeneratedTime);
  }
};

// An achievement reward asked for at the server and not granted yet, kept
// (ciphered) in the store until the server confirms it.
struct UnconsumedAchievementReward {
  static constexpr std::string_view TypeName = "UnconsumedAchievementReward";
  static constexpr std::string_view LibraryName = "Game";

  std::string AchievementUID;
  std::int32_t Level = 0;
  std::optional<Resource> Reward;

  UnconsumedAchievementReward() = default;
  // UID, Level and a copy of the task's reward.
  explicit UnconsumedAchievementReward(const Task& task)
      : AchievementUID(task.UID), Level(task.Level), Reward(task.Reward) {}

  template <class A>
  void Reflect(A& a) {
    a.Field("AchievementUID", AchievementUID);
    a.Field("Level", Level);
    a.Field("Reward", Reward);
  }
};

struct UnconsumedAchievementRewardList {
  static constexpr std::string_view TypeName = "UnconsumedAchievementRewardList";
  static constexpr std::string_view LibraryName = "Game";

  std::vector<UnconsumedAchievementReward> collection;

  template <class A>
  void Reflect(A& a) {
    a.Field("collection", collection);
  }
};

}  // namespace game
