/*
 * Implements the states by overriding two points of a shared begin: where to go and what to do on
 * each update. BeginPlay fetches the agent's blackboard and sends the navigation agent to
 * GetAimPosition once. Updates then work from that blackboard, which the brain refreshes in place.
 */
#include "game/battle/AIStates.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/AIAgent.h"
#include "game/battle/BehaviourTree.h"
#include "game/battle/BlackBoard.h"
#include "game/battle/Gun.h"
#include "game/battle/Hero.h"
#include "game/framework/ExtensionMethods.h"

namespace game {

namespace {
engine::Vec3 ObjectPosition(const engine::GameObject& GO) { return GO.GetTransform().Position(); }
}  // namespace

// Sharing ownership keeps the blackboard alive for the state even if the tree goes away. The
// stopping distance is set here, before the derived class sets a destination, because OnPoint
// compares against it.
void AIStateBase::BeginPlay(AIAgent* Agent) {
  Parent = Agent;
  BB = Agent && Agent->BT ? Agent->BT->BB : nullptr;
  bActive = Agent != nullptr;
  bDone = false;
  if (Agent && BB)
    if (engine::NavMeshAgent* nav = Agent->N.Get()) nav->StoppingDistance = BB->StopDistance();
}

void AIStateBase::EndPlay() {
  Parent = nullptr;
  bActive = false;
  bDone = true;
}

void AIStateBase::FireIfReady() {
  const AIAgent* agent = Parent.Get();
  Hero* pawn = agent ? agent->Pawn.Get() : nullptr;
  const Gun* gun = pawn ? pawn->GunComp.Get() : nullptr;
  if (gun && gun->bCanFire) pawn->Fire();
}

void AIStateFollow::BeginPlay(AIAgent* Agent) {
  AIStateBase::BeginPlay(Agent);
  if (!Parent) {
    engine::Log::Error(kBadParent);
    return;
  }
  engine::NavMeshAgent* nav = Agent->N.Get();
  // Off the mesh the state begins without a destination but is not done, so a firing state still
  // gets its updates.
  if (!nav || !nav->IsOnNavMesh()) return;
  // Set once: the state does not chase a moving target until the next tick.
  if (!nav->SetDestination(GetAimPosition().XY())) {
    engine::Log::Error(kInvalidDestination, Agent);
    // Done also ends the updates: after a refused destination even a firing state stays idle until
    // its next begin.
    bDone = true;
  }
}

// A live target object wins over the stored point; the point serves when the object is unset or
// gone.
engine::Vec3 AIStateFollow::GetAimPosition() {
  if (!BB) return {};
  if (const engine::GameObject* target = BB->MoveToObject.Get()) return ObjectPosition(*target);
  return BB->MoveToPoint;
}

// With a stopping distance of 0.5, a remaining 0.5 counts as arrived and 0.6 does not. A disabled
// navigation agent never counts as arrived.
bool AIStateFollow::OnPoint() const {
  const AIAgent* agent = Parent.Get();
  const engine::NavMeshAgent* nav = agent ? agent->N.Get() : nullptr;
  if (!nav || !nav->IsActiveAndEnabled()) return false;
  return nav->RemainingDistance() <= nav->StoppingDistance;
}

engine::Vec3 AIStateMoveTo::GetAimPosition() { return BB ? BB->MoveToPoint : engine::Vec3{}; }

engine::Vec3 AIStatePickItUp::GetAimPosition() { return BB ? BB->MoveToPoint : engine::Vec3{}; }

void AIStatePickItUp::UpdateRoutine() {
  if (OnPoint()) bDone = true;
}

void AIStateFire::UpdateRoutine() {
  if (Parent && BB) FireIfReady();
}

engine::Vec3 AIStateRunAway::GetAimPosition() {
  if (!BB) return {};
  const engine::GameObject* from = BB->MoveToObject.Get();
  return from ? GetRunAwayPoint(ObjectPosition(*from), kRunAwayDistance) : engine::Vec3{};
}

engine::Vec3 AIStateRunAway::GetRunAwayPoint(engine::Vec3 FromPoint, float Distance) {
  AIAgent* agent = Parent.Get();
  BehaviourTree* tree = agent ? agent->BT.Get() : nullptr;
  if (!tree) return {};
  // For a bot at (3, 0) and a threat at (1, 0) the heading is (1, 0) before the turn. Normalizing
  // drops the gap between them, so Distance alone says how far to run.
  const engine::Vec2 away = (agent->Position() - FromPoint).XY().Normalized();
  const engine::Vec2 turned =
      ExtensionMethods::Rotate(away, agent->Rnd.Range(-DirectionRange, DirectionRange));
  return tree->AISafePointInRange(Distance, engine::Vec3(turned, 0.0f));
}

// Unlike AIStateFire this also asks for a nearest enemy on the blackboard, so the gun rests while
// none is known.
void AIStateRunAwayAndFire::UpdateRoutine() {
  if (BB && BB->NearestEnemy) FireIfReady();
}

}  // namespace game
