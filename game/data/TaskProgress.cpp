#include "game/data/TaskProgress.h"

#include <algorithm>
#include <cmath>

#include "game/data/NumberText.h"
#include "game/data/TaskConfig.h"

namespace game {

namespace {

// The seeds of tasks made without one: a stream of their own, derived from
// the run's seed, so drawing them never moves the engine's shared stream.
std::uint64_t NextTaskSeed() {
  static engine::Random stream(engine::Random::Global().SeedValue() ^ 0x7A5C0FFEE15EEDull);
  return stream.NextU64();
}

}  // namespace

Task::Task() : Rng_(NextTaskSeed()) {}

Task::Task(std::string uid, const IntInt& Goal, const std::vector<Resource>& PossibleReward)
    : Rng_(NextTaskSeed()) {
  Generate(std::move(uid), Goal, PossibleReward);
}

Task::Task(std::string uid, const TaskLevel& taskLevel)
    : Task(std::move(uid), taskLevel.Goal, taskLevel.PossibleReward) {}

Task::Task(std::string uid, const IntInt& Goal, const std::vector<Resource>& PossibleReward, std::uint32_t seed)
    : Rng_(seed) {
  Generate(std::move(uid), Goal, PossibleReward);
}

void Task::Generate(std::string uid, const IntInt& Goal, const std::vector<Resource>& PossibleReward) {
  UID = std::move(uid);
  std::int32_t goal = Goal.I1;
  // An empty or inverted range has only its low end.
  if (Goal.I2 > Goal.I1) goal = Rng_.Range(Goal.I1, Goal.I2);
  Progress = IntInt(0, goal);
  Reward = GenerateReward(goal, Goal, PossibleReward);
  Consumed = false;
}

std::optional<Resource> Task::GenerateReward(std::int32_t goal, const IntInt& goalDisp,
                                             const std::vector<Resource>& rewards) {
  if (rewards.empty()) return std::nullopt;
  const auto index = static_cast<std::size_t>(Rng_.Range(0, static_cast<int>(rewards.size())));
  const Resource& pick = rewards[index];
  // Single precision on purpose: the reward tables were tuned against it.
  // Differences in 64 bits: far-apart values of a bad config must not
  // overflow (the same numbers as 32 bits everywhere else).
  auto diff = [](std::int32_t a, std::int32_t b) {
    return static_cast<float>(static_cast<std::int64_t>(a) - static_cast<std::int64_t>(b));
  };
  float p = 0.0f;
  if (goalDisp.I2 != goalDisp.I1) p = diff(goal, goalDisp.I1) / (diff(goalDisp.I2, goalDisp.I1) / 100.0f);
  float r = static_cast<float>(pick.Amount) + p * (diff(pick.MaxAmount, pick.Amount) / 100.0f);
  r = std::max(r, static_cast<float>(pick.Amount));
  r = std::min(r, static_cast<float>(pick.MaxAmount));  // MaxAmount wins when below Amount
  // Converted with saturation: MaxAmount as a float may lie just past the int range.
  return Resource(pick.Type, TruncToInt(std::nearbyint(static_cast<double>(r))), -1);
}

bool Task::UpdateProgress(std::int32_t value, bool set) {
  if (!Progress || Done()) return false;
  bool changed = false;
  std::int64_t now = Progress->I1;
  if (set) {
    if (value > now) {
      now = value;
      changed = true;
    }
  } else {
    now += value;
    changed = true;
  }
  Progress->I1 = static_cast<std::int32_t>(std::min<std::int64_t>(now, Progress->I2));
  return changed;
}

Resource* Task::ClaimReward() {
  if (!Done() || Consumed) return nullptr;
  Consumed = true;
  return Reward ? &*Reward : nullptr;
}

}  // namespace game
