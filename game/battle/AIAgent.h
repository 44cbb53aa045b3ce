#pragma once
// AIAgent: the brain of a bot. It lives on the bot's agent object next to the
// decision tree, the state runner and the navigation agent, and drives the
// pawn it is given at every (re)spawn.
//
// Rules:
// - Bots decide on a timer, never per frame: the brain task refreshes the
//   blackboard, waits InitialFreqOffset (the spawner spreads the bots over
//   one second), then ticks every BehaviourUpdateFrequency seconds of the
//   profile. A tick: blackboard inputs, the tree's decision (its state is
//   restarted, also when it is the same one), one random ready skill.
// - The profile is copied once per agent (the fallback profile when the AI
//   config has no record); the colliders are scaled once with it. The
//   profile's boosts are applied at every BeginPlay (respawns too).
// - The task ends by itself once it sees the pawn dead; the next BeginPlay
//   starts a new one. Toogle(false) stops it.
// - Draws come from Rnd, which the spawner seeds from the match's random
//   source (tests seed it themselves).
// - BeginPlay binds the pawn to the navigation agent (the pawn copies its
//   position) only when the agent stands on a mesh. Without a navigation
//   mesh the bot stands still, unbound; that is logged once.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/loop/Task.h"
#include "game/data/AIConfig.h"

namespace engine {
class NavMeshAgent;
}

namespace game {

class AIStateUpdater;
class BehaviourTree;
class Hero;
class Perception;
struct BlackBoard;

class AIAgent : public engine::Component {
 public:
  enum class EState {
    NONE = 0,
    FOLLOW = 1,
    MOVE_TO = 2,
    PICK_IT_UP = 3,
    RUNAWAY = 4,
    RUNWAWAY_AND_FIRE = 5,
    FIRE = 6,
    ANY = 7,
  };

  static constexpr std::string_view kBadProfile = "Something very wrong here! Check AIConfig settings! ";
  static constexpr std::string_view kBadColliderFactor = "Bad Collider MF! ";
  static constexpr std::string_view kNoColliders = "Something is wrong here!";
  static constexpr std::string_view kUnassigned = "Unassigned references! Please assign in editor! Disable Component!";
  static constexpr std::string_view kTaskNotRunning = "Unable to stop the behaviour update task: it is not running!";
  static constexpr std::string_view kNoNavMesh = "No navigation mesh for the bot's agent: the bot stands still.";

  // ---- editor-set
  engine::Handle<BehaviourTree> BT;
  engine::Handle<engine::NavMeshAgent> N;
  engine::Handle<AIStateUpdater> StateUpdater;

  template <class A>
  void Reflect(A& a) {
    a.Field("BT", BT);
    a.Field("N", N);
    a.Field("StateUpdater", StateUpdater);
  }

  // ---- state
  engine::Handle<Perception> P;
  std::optional<AIInfo> AIProps;
  engine::Handle<Hero> Pawn;
  float InitialFreqOffset = 0.0f;
  engine::TaskHandle BehaviourUpdateHandle;
  std::optional<float> BehaviourUpdateDeltaTime;
  bool bActive = false;
  engine::Random Rnd;

  // One active skill of the pawn and the time (since the scene was loaded)
  // from which it can be used again.
  struct ActiveSkill {
    std::string UID;
    float ReadyTime = 0.0f;
  };
  // Stand-ins for the pawn's active-skill table and the use of a skill
  // through its controller (tests); unset, the boost set and the controller
  // answer.
  std::function<std::vector<ActiveSkill>()> ActiveSkills;
  std::function<void(const std::string& UID)> UseSkill;

  static AIInfo FallbackProfile();

  void BeginPlay(Hero* PawnToSet);
  void Toogle(bool bOn);

  // The agent object's position (the navigation agent writes it).
  engine::Vec3 Position() const;
  BlackBoard* BB() const;

  // 1 prefers the player's hero, -1 avoids it, 0 neutral.
  int GetPlayerHeroPriority();
  void UpdateBlackBoardInputs();
  void UpdateAIState();
  void UseActiveSkill();
  // Whether a bot with this blackboard and speed factor would use the skill.
  static bool SkillConditionHolds(std::string_view UID, const BlackBoard& Board, float SpeedMF);

 private:
  std::vector<ActiveSkill> PawnSkills() const;
  engine::Task BehaviourUpdate();
  void Tick();
  void OnOff();
  void MakeProfile(Hero& PawnRef);
  void ScaleColliders(Hero& PawnRef);
  bool bNoMeshLogged_ = false;
};

// Registers the bot's components (agent, tree, state runner, perception) by
// name for scene and template files.
void RegisterAIComponents();

}  // namespace game
