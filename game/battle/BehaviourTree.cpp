/*
 * Turns the blackboard's inputs into one state per UpdateState call. IsCritical picks one of two
 * subtrees, and the chosen one writes the destination and stopping distance to BB and returns the
 * state. The helpers answer MOVE_TO when they accept no target, and the subtree then lets
 * SmartMoveToState choose a wander point. Random draws come from the agent's generator, so their
 * number and order affect later decisions.
 */
#include "game/battle/BehaviourTree.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "game/battle/AIStates.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlState.h"
#include "game/battle/Environment.h"
#include "game/battle/Gun.h"
#include "game/battle/Hero.h"
#include "game/core/Game.h"

namespace game {

using EState = AIAgent::EState;

// The gun type is read once, here; it stays NONE if the agent, hero, gun or gun data is missing. A
// gun changed later needs another BeginPlay to be seen.
void BehaviourTree::BeginPlay(AIAgent* ParentToSet) {
  Parent = ParentToSet;
  GunType type = GunType::NONE;
  if (const Hero* pawn = ParentToSet ? ParentToSet->Pawn.Get() : nullptr)
    if (const Gun* gun = pawn->GunComp.Get(); gun && gun->GunData) type = gun->GunData->Type;
  BB = std::make_shared<BlackBoard>(type);
}

const AIInfo& BehaviourTree::Props() const {
  // Static because the function returns a reference, which must outlive the call.
  static const AIInfo kFallback = AIAgent::FallbackProfile();
  const AIAgent* agent = Parent.Get();
  return agent && agent->AIProps ? *agent->AIProps : kFallback;
}

engine::Vec3 BehaviourTree::AgentPosition() const {
  const AIAgent* agent = Parent.Get();
  return agent ? agent->Position() : GetGameObject().GetTransform().Position();
}

engine::Random& BehaviourTree::Rnd() {
  AIAgent* agent = Parent.Get();
  return agent ? agent->Rnd : OwnRandom_;
}

AIAgent::EState BehaviourTree::UpdateState(AIStateBase* /*CurrentAIState*/) {
  // Both subtrees use BB unchecked, so a tree updated before BeginPlay gets a board with gun type
  // NONE.
  if (!BB) BB = std::make_shared<BlackBoard>();
  CurrentState = IsCritical() ? CriticalSubtree() : NormalSubtree();
  return CurrentState;
}

bool BehaviourTree::IsCritical() {
  const AIInfo& p = Props();
  // The berserk draw is made only when it can change the answer.
  if (BB->HPPercent <= p.CriticalHealthPercent) return !(p.BerserkChance > 0.0f && Rnd().Value() <= p.BerserkChance);
  // A negative chance works the other way round: at -0.2 a healthy bot turns critical on a draw of
  // 0.2 or less. At zero or above no draw is made here.
  return p.BerserkChance < 0.0f && Rnd().Value() <= -p.BerserkChance;
}

// The first target present settles the branch: a heal outside the safe circle is refused and leads
// to wandering, even with an enemy in sight.
AIAgent::EState BehaviourTree::CriticalSubtree() {
  EState result;
  if (engine::GameObject* heal = BB->NearestHeal.Get()) {
    result = InitPickupState(heal);
  } else if (BB->NearestEnemy) {
    BB->MoveToObject = BB->NearestEnemy;
    BB->SetStopDistanceValue(BB->ClampToObject(kObjectStopDistance));
    // Returns directly, leaving MoveToPoint alone: the enemy itself is set as the object.
    return EState::RUNWAWAY_AND_FIRE;
  } else if (engine::GameObject* xp = BB->NearestXP.Get()) {
    result = InitPickupState(xp);
  } else {
    result = FollowPlayerIfTooFar();
  }
  if (result == EState::MOVE_TO) SmartMoveToState();
  return result;
}

AIAgent::EState BehaviourTree::NormalSubtree() {
  // Far from the player the bot walks to it, whatever else it sees.
  if (FollowPlayerIfTooFar() == EState::FOLLOW) return EState::MOVE_TO;
  EState result = EState::MOVE_TO;
  // An enemy seen while the gun is not ready falls through to the pickups. A heal is considered
  // only when no XP is in sight.
  if (BB->NearestEnemy && BB->bCanFire)
    result = AutoAimingNearestEnemy();
  else if (engine::GameObject* xp = BB->NearestXP.Get())
    result = InitPickupState(xp);
  else if (engine::GameObject* heal = BB->NearestHeal.Get(); heal && BB->HPPercent < 0.9f)
    result = InitPickupState(heal);
  if (result == EState::MOVE_TO) SmartMoveToState();
  return result;
}

Hero* BehaviourTree::PlayerHero() const {
  if (!Game::Exist()) return nullptr;
  const BrawlMode* brawl = Game::I()->Brawl();
  return brawl && brawl->BState ? brawl->BState->GetPlayerHero() : nullptr;
}

AIAgent::EState BehaviourTree::FollowPlayerIfTooFar() {
  Hero* player = PlayerHero();
  if (!player || !player->Alive()) return EState::MOVE_TO;
  engine::GameObject& go = player->GetGameObject();
  const engine::Vec3 pos = go.GetTransform().Position();
  // The limit is squared, so following starts beyond about 22.4 units. MOVE_TO here means there is
  // no need to follow, and the board is left untouched.
  if ((AgentPosition() - pos).SqrLength() <= kFollowSqrDistance) return EState::MOVE_TO;
  BB->MoveToObject = &go;
  BB->MoveToPoint = pos;
  // With the default factor and a gun range of 10 this stops at 9.9; a range of 2 gives 1.98,
  // raised to the enemy minimum of 3.
  BB->SetStopDistanceValue(BB->ClampToEnemy(MaxFireDistance * 0.9f * BB->GunRange));
  return EState::FOLLOW;
}

AIAgent::EState BehaviourTree::InitPickupState(engine::GameObject* Target) {
  if (!Target) return EState::MOVE_TO;
  const engine::Vec3 pos = Target->GetTransform().Position();
  // Checked before anything is written, so a refused target leaves no half-set destination.
  if (!IsPositionInsideSafeRadius(pos)) return EState::MOVE_TO;
  BB->MoveToObject = Target;
  BB->MoveToPoint = pos;
  BB->SetStopDistanceValue(BB->ClampToObject(kObjectStopDistance));
  return EState::PICK_IT_UP;
}

int BehaviourTree::IsObjectInFireRange(engine::Vec3 Pos) const {
  // The zero vector is also what AISafePointInRange returns when it finds no point, so it is
  // treated as no position.
  if (Pos == engine::Vec3{}) return -1;
  const float range = BB ? BB->GunRange : 0.0f;
  const float d = engine::Distance(AgentPosition(), Pos);
  // The lower bound wins when the range itself is below it.
  const float tooClose = std::max(kMinTooClose, std::min(MinFireDistance * range, range));
  // With the default distances a gun range of 10 gives a band from 1.5 to 11, and a range of 20
  // one from 2 to 22.
  if (d < tooClose) return -1;
  if (d > MaxFireDistance * range) return 1;
  return 0;
}

AIAgent::EState BehaviourTree::AutoAimingNearestEnemy() {
  engine::GameObject* enemy = BB->NearestEnemy.Get();
  if (!enemy) return EState::MOVE_TO;
  const engine::Vec3 pos = enemy->GetTransform().Position();
  BB->MoveToObject = enemy;
  BB->MoveToPoint = pos;
  switch (IsObjectInFireRange(pos)) {
    case 0:
      BB->SetStopDistanceValue(BB->ClampToEnemy(MaxFireDistance * 0.3f * BB->GunRange));
      // Undoes the assignment above: while firing, the bot strolls to a safe point instead of
      // closing in on the enemy.
      BB->MoveToObject = {};
      BB->MoveToPoint = AISafePointInRange(kSafeMoveRange, {});
      return EState::FIRE;
    case 1:
      // A melee bot may come closer, as it uses the object limits: at a gun range of 10 the 5.5
      // becomes 5 for it and stays 5.5 for the others.
      BB->SetStopDistance(BB->EGunType != GunType::MELEE, MaxFireDistance * 0.5f * BB->GunRange);
      return EState::FOLLOW;
    default:
      BB->SetStopDistanceValue(BB->ClampToObject(kObjectStopDistance));
      return EState::RUNWAWAY_AND_FIRE;
  }
}

// Leaves MoveToObject alone: the branches that lead here have not set it, so it is still empty
// from the board's Clear.
void BehaviourTree::SmartMoveToState() {
  BB->SetStopDistanceValue(BB->ClampToObject(kObjectStopDistance));
  BB->MoveToPoint = AISafePointInRange(kSafeMoveRange, {});
}

namespace {
Environment* Arena() {
  if (!Game::Exist()) return nullptr;
  const BrawlMode* brawl = Game::I()->Brawl();
  return brawl ? brawl->Env.Get() : nullptr;
}
}  // namespace

bool BehaviourTree::IsPositionInsideSafeRadius(engine::Vec3 Pos) const {
  const Environment* env = Arena();
  return !env || env->IsPosInsideSafeRadius(Pos);
}

std::optional<engine::Vec3> BehaviourTree::ArenaSafeMoveOffset(engine::Vec3 Pos, float Range,
                                                               engine::Vec3 PreferedDirection) const {
  Environment* env = Arena();
  if (!env) return std::nullopt;
  return env->AIGetSafeMoveToPoint(Pos, Range, PreferedDirection);
}

// Takes the arena's offset or a random one, then snaps the result to the navigation mesh, as the
// raw point may lie off it.
engine::Vec3 BehaviourTree::AISafePointInRange(float Range, engine::Vec3 PreferedDirection) {
  const engine::Vec3 pos = AgentPosition();
  engine::Vec3 candidate;
  if (std::optional<engine::Vec3> offset = ArenaSafeMoveOffset(pos, Range, PreferedDirection)) {
    candidate = pos + *offset;
  } else {
    // A point inside the unit circle, by rejection (same draws everywhere).
    engine::Random& rnd = Rnd();
    engine::Vec2 p;
    // Points in the square's corners are drawn again, which keeps the spread even over the circle;
    // the number of draws therefore varies.
    do {
      p = {rnd.Range(-1.0f, 1.0f), rnd.Range(-1.0f, 1.0f)};
    } while (p.SqrLength() > 1.0f);
    candidate = pos + engine::Vec3(p * Range, 0.0f);
  }
  std::shared_ptr<const engine::NavMesh> mesh;
  if (const AIAgent* agent = Parent.Get())
    if (const engine::NavMeshAgent* nav = agent->N.Get()) mesh = nav->GetNavMesh();
  // The agent's own mesh is preferred; the active one serves a bot without an agent or mesh.
  if (!mesh) mesh = engine::NavMeshCache::Global().Active();
  if (!mesh) return {};
  std::optional<engine::NavHit> hit = mesh->SamplePosition(candidate.XY(), kSampleDistance);
  return hit ? engine::Vec3(hit->Position, 0.0f) : engine::Vec3{};
}

}  // namespace game
