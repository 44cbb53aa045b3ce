#pragma once
// The bot states: what a bot does between two brain ticks. Each state sends
// the navigation agent to its aim point when it begins (never again until
// the next begin: a state does not follow a moving target); the state
// runner gives the current state one update a second, in which the firing
// states fire the pawn's gun when it is ready. Bots fire nowhere else.
//
// Class tree: AIStateBase -> AIStateFollow -> AIStateMoveTo, AIStatePickItUp,
// AIStateFire, AIStateRunAway -> AIStateRunAwayAndFire.
#include <memory>
#include <string_view>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace game {

class AIAgent;
struct BlackBoard;

class AIStateBase {
 public:
  static constexpr std::string_view kBadParent = "Bad Parent parameter!";
  static constexpr std::string_view kInvalidDestination = "Invalid destination!";

  virtual ~AIStateBase() = default;

  bool bActive = false;
  engine::Handle<AIAgent> Parent;
  bool bDone = false;
  std::shared_ptr<BlackBoard> BB;

  bool Done() const { return bDone; }

  virtual void BeginPlay(AIAgent* Agent);
  virtual void EndPlay();
  virtual void UpdateRoutine() {}

 protected:
  // Fires the pawn's gun when it is ready now.
  void FireIfReady();
};

class AIStateFollow : public AIStateBase {
 public:
  void BeginPlay(AIAgent* Agent) override;
  virtual engine::Vec3 GetAimPosition();
  // The navigation agent is within its stopping distance of its destination.
  bool OnPoint() const;
};

class AIStateMoveTo : public AIStateFollow {
 public:
  engine::Vec3 GetAimPosition() override;
};

class AIStatePickItUp : public AIStateFollow {
 public:
  void UpdateRoutine() override;
  engine::Vec3 GetAimPosition() override;
};

class AIStateFire : public AIStateFollow {
 public:
  void UpdateRoutine() override;
};

class AIStateRunAway : public AIStateFollow {
 public:
  static constexpr float kRunAwayDistance = 3.0f;
  explicit AIStateRunAway(float Range = 180.0f) : DirectionRange(Range) {}
  float DirectionRange;
  engine::Vec3 GetAimPosition() override;
  // A safe point Distance away, heading from FromPoint past the bot, turned
  // by a random angle within DirectionRange.
  engine::Vec3 GetRunAwayPoint(engine::Vec3 FromPoint, float Distance);
};

class AIStateRunAwayAndFire : public AIStateRunAway {
 public:
  using AIStateRunAway::AIStateRunAway;
  void UpdateRoutine() override;
};

}  // namespace game
