/*
 * Turns what a bot perceives into a state for its runner and a skill for its pawn. BeginPlay has
 * to come first: it settles the profile, ties pawn, sight and agent together, switches the parts
 * on through OnOff and only then places the navigation agent. From there the brain task calls
 * Tick, whose three steps share the blackboard owned by the tree: inputs are written, the tree is
 * asked for a state, and the skill check reads the same inputs last. Collider factor, hero
 * priority and skill choice all draw from Rnd, so adding or dropping a draw shifts every later
 * one.
 */
#include "game/battle/AIAgent.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshCache.h"
#include "engine/physics/CircleCollider2D.h"
#include "game/battle/AIStateUpdater.h"
#include "game/battle/BehaviourTree.h"
#include "game/battle/Gun.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroBoosts.h"
#include "game/battle/HeroController.h"
#include "game/battle/Perception.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"

namespace game {

// BehaviourUpdate also takes its wait from here while BehaviourUpdateDeltaTime is unset, so a
// change to the frequency reaches both uses.
AIInfo AIAgent::FallbackProfile() {
  AIInfo p;
  p.BehaviourUpdateFrequency = 0.5f;
  p.BerserkChance = 50.0f;
  p.CriticalHealthPercent = 0.3f;
  p.ColliderSizeDelta = {1.0f, 2.0f};
  p.FireAngleOffset = {0.0f, 0.0f};
  p.GunLevelDelta = {0, 0};
  p.HeroLevelDelta = {0, 0};
  p.PlayerChaseChance = {25.0f, 75.0f};
  return p;
}

engine::Vec3 AIAgent::Position() const { return GetGameObject().GetTransform().Position(); }

// Borrowed pointer: the tree keeps ownership, and without a tree the result is null, which callers
// have to check.
BlackBoard* AIAgent::BB() const {
  const BehaviourTree* tree = BT.Get();
  return tree ? tree->BB.get() : nullptr;
}

// A null pawn only clears Pawn; a brain task already in its loop then ends at its next wake.
void AIAgent::BeginPlay(Hero* PawnToSet) {
  Pawn = PawnToSet;
  if (!PawnToSet) return;
  if (!AIProps) MakeProfile(*PawnToSet);

  // Once per fresh boost set: a respawn keeps the set, and a x1.2 damage
  // profile must stay x1.2.
  if (HeroController* hc = PawnToSet->Controller.Get()) hc->ApplyProfileBoosts(AIProps->Boosts, PawnToSet->PlayerID());

  // A sight found among the children is written back to the pawn, and its AI is pointed here, so
  // pawn, sight and agent all refer to one another before OnOff starts them.
  Perception* sight = PawnToSet->P.Get();
  if (!sight) sight = PawnToSet->GetGameObject().GetComponentInChildren<Perception>(true);
  P = sight;
  PawnToSet->P = sight;
  if (sight) sight->AI = this;

  // StateUpdater is not part of this check; its uses test for null instead. Leaving before OnOff
  // means that neither tree nor sight is begun for an incomplete bot.
  if (!P || !BT || !N) {
    engine::Log::Error(kUnassigned, this);
    bActive = false;
    SetEnabled(false);
    return;
  }
  bActive = true;
  OnOff();
  if (AIStateUpdater* runner = StateUpdater.Get()) runner->BeginPlay(PawnToSet);

  // The agent object stands where the pawn is, so a pawn that copies an
  // agent off the mesh stays put.
  engine::NavMeshAgent* nav = N.Get();
  const engine::Vec3 at = PawnToSet->GetGameObject().GetTransform().Position();
  GetGameObject().GetTransform().SetPosition(at);
  const bool bHasMesh = nav->GetNavMesh() || engine::NavMeshCache::Global().Active();
  if (bHasMesh && !nav->IsOnNavMesh()) nav->SetNavMesh(nav->GetNavMesh());  // places it again
  // The warp has to precede the binding below, which asks whether the agent stands on the mesh at
  // the pawn's place.
  nav->Warp(at.XY());
  // The pawn copies its navigation agent's position every frame; an agent
  // with no mesh under it cannot move, so the pawn is left alone (it stands,
  // and whatever places it keeps it there).
  PawnToSet->AIAgent = nav->IsOnNavMesh() ? nav : nullptr;
  // Only a missing mesh is reported here. An agent that stays off an existing mesh is left unbound
  // without this message.
  if (!bHasMesh && !bNoMeshLogged_) {
    bNoMeshLogged_ = true;
    engine::Log::Warning(kNoNavMesh, this);
  }
}

// BeginPlay calls this only while AIProps is empty. A second call would scale radii that are
// already scaled: a factor of 1.5 applied twice gives 2.25.
void AIAgent::MakeProfile(Hero& PawnRef) {
  const AIInfo* record = nullptr;
  // No game, no configs, no AI config and no record for the difficulty all leave the pointer null
  // and end in the fallback.
  if (Game::Exist())
    if (Configs* cfg = Game::I()->GameConfigs(); cfg && cfg->AI) record = cfg->AI->Get(PawnRef.AIDifficulty());
  if (record) {
    AIProps = *record;
  } else {
    engine::Log::Error(std::string(kBadProfile) + std::to_string(static_cast<int>(PawnRef.AIDifficulty())), this);
    AIProps = FallbackProfile();
  }
  // Needs AIProps filled, since it dereferences the profile without a check.
  ScaleColliders(PawnRef);
  BehaviourUpdateDeltaTime = AIProps->BehaviourUpdateFrequency;
}

void AIAgent::ScaleColliders(Hero& PawnRef) {
  // A record read from a file always has the pair; an empty range (0, 0)
  // counts as missing.
  const FloatPair& range = AIProps->ColliderSizeDelta;
  const bool bHasRange = range.F1 != 0.0f || range.F2 != 0.0f;
  if (PawnRef.CollidersToAdjust.empty() || !bHasRange) {
    engine::Log::Error(kNoColliders, this);
    return;
  }
  // One factor serves all the colliders, so their proportions hold: with 1.5, radii 0.4 and 0.8
  // become 0.6 and 1.2.
  float factor = Rnd.Range(range.F1, range.F2);
  // A factor of zero or less would collapse or invert the radii; 1 leaves them as they are.
  if (factor <= 0.0f) {
    engine::Log::Error(std::string(kBadColliderFactor) + std::to_string(factor), this);
    factor = 1.0f;
  }
  for (const auto& handle : PawnRef.CollidersToAdjust)
    if (engine::CircleCollider2D* c = handle.Get()) c->SetRadius(c->Radius() * factor);
}

// The flag is set first because OnOff takes the wanted state from it. OnOff itself does not touch
// the state runner.
void AIAgent::Toogle(bool bOn) {
  bActive = bOn;
  OnOff();
}

void AIAgent::OnOff() {
  // Disabling this component stops its tasks, so whether the brain ran is
  // read first.
  const bool bWasRunning = BehaviourUpdateHandle.IsRunning();
  if (!bActive && bWasRunning) BehaviourUpdateHandle.Stop();
  SetEnabled(bActive);
  // Tree and sight begin before the brain task starts further down, because the task's first step
  // already writes the tree's blackboard and queries the sight.
  if (BehaviourTree* tree = BT.Get()) {
    tree->SetEnabled(bActive);
    if (bActive)
      tree->BeginPlay(this);
    else
      tree->EndPlay();
  }
  if (Perception* sight = P.Get()) {
    if (bActive)
      sight->BeginPlay();
    else
      sight->EndPlay();
  }
  if (engine::NavMeshAgent* nav = N.Get()) nav->SetEnabled(bActive);

  if (bActive) {
    // A respawn can arrive while the old task is still waiting; that task is kept, so one agent
    // never ticks twice per interval.
    if (!BehaviourUpdateHandle.IsRunning()) BehaviourUpdateHandle = StartTask(BehaviourUpdate());
    return;
  }
  // Reached when switching off finds no brain, for example on a second Toogle(false) or after the
  // task ended with the pawn's death.
  if (!bWasRunning) engine::Log::Error(kTaskNotRunning, this);
  BehaviourUpdateHandle = {};
}

engine::Task AIAgent::BehaviourUpdate() {
  UpdateBlackBoardInputs();
  co_await engine::WaitSeconds(InitialFreqOffset);
  // The flag may have changed during the wait, so it is read again before the first tick.
  if (!bActive) {
    BehaviourUpdateHandle = {};
    co_return;
  }
  Tick();
  co_await engine::WaitSeconds(BehaviourUpdateDeltaTime.value_or(FallbackProfile().BehaviourUpdateFrequency));
  for (;;) {
    // The handle is resolved anew each round; a pointer kept across the wait could outlive the
    // hero.
    const Hero* pawn = Pawn.Get();
    if (!pawn || !pawn->Alive() || !bActive) {
      BehaviourUpdateHandle = {};
      co_return;
    }
    Tick();
    co_await engine::WaitSeconds(BehaviourUpdateDeltaTime.value_or(FallbackProfile().BehaviourUpdateFrequency));
  }
}

void AIAgent::Tick() {
  UpdateBlackBoardInputs();
  UpdateAIState();
  UseActiveSkill();
}

// The sign of the drawn chance picks the direction and its size the odds. For c = -0.4, a Value of
// 0.3 gives -1 and 0.7 gives 0. A missing profile or a (0, 0) pair returns 0 without using up a
// draw.
int AIAgent::GetPlayerHeroPriority() {
  if (!AIProps) return 0;
  const FloatPair& chase = AIProps->PlayerChaseChance;
  if (chase.F1 == 0.0f && chase.F2 == 0.0f) return 0;
  const float c = Rnd.Range(chase.F1, chase.F2);
  if (c > 0.0f) return Rnd.Value() < c ? 1 : 0;
  return Rnd.Value() < -c ? -1 : 0;
}

void AIAgent::UpdateBlackBoardInputs() {
  BlackBoard* board = BB();
  Hero* pawn = Pawn.Get();
  if (!board || !pawn) return;
  // Clearing comes after the null checks, so without a pawn the board keeps its last values.
  board->Clear();
  if (const Health* hp = pawn->HPComp.Get()) board->HPPercent = hp->Percentage();
  if (const Gun* gun = pawn->GunComp.Get()) {
    board->GunRange = gun->BulletData ? gun->BulletData->Distance : 0.0f;
    board->bCanFire = gun->bCanFire;
  }
  const Perception* sight = P.Get();
  // The priority, and with it the random draws, is evaluated only when there is a sight.
  board->NearestEnemy = sight ? sight->GetNearesstHero(Position(), GetPlayerHeroPriority()) : nullptr;
  board->NearestXP = sight ? sight->GetPickupNearby(false) : nullptr;
  board->NearestHeal = sight ? sight->GetPickupNearby(true) : nullptr;
}

void AIAgent::UpdateAIState() {
  BehaviourTree* tree = BT.Get();
  AIStateUpdater* runner = StateUpdater.Get();
  if (!tree || !runner) return;
  const EState decision = tree->UpdateState(runner->Current);
  AIStateBase* next = runner->GetState(decision);
  // NONE and ANY have no state object; for them the current state runs on without a restart.
  if (!next) return;
  // End before begin matters when both are the same object: the other way round, EndPlay would
  // wipe the new Parent and leave the state done.
  if (runner->Current) runner->Current->EndPlay();
  runner->Current = next;
  next->BeginPlay(this);
}

// The health limits are strict: with an enemy near, 0.49 allows Invincible and 0.5 does not. An
// unlisted UID is refused, so a new skill needs a line here before bots use it.
bool AIAgent::SkillConditionHolds(std::string_view UID, const BlackBoard& Board, float SpeedMF) {
  const bool bEnemy = static_cast<bool>(Board.NearestEnemy);
  if (UID == "Invincible") return Board.HPPercent < 0.5f && bEnemy;
  if (UID == "HDash") return SpeedMF != 0.0f;
  if (UID == "BGrenadeFreeze") return bEnemy;
  if (UID == "ActiveHeal") return Board.HPPercent < 0.3f;
  return false;
}

std::vector<AIAgent::ActiveSkill> AIAgent::PawnSkills() const {
  if (ActiveSkills) return ActiveSkills();
  std::vector<ActiveSkill> out;
  const Hero* pawn = Pawn.Get();
  if (pawn && pawn->Boosts && pawn->Boosts->ActiveSkills)
    for (const auto& [uid, entry] : *pawn->Boosts->ActiveSkills) out.push_back({uid, entry.F2});
  return out;
}

void AIAgent::UseActiveSkill() {
  const Hero* pawn = Pawn.Get();
  const BlackBoard* board = BB();
  if (!pawn || !board || !pawn->Controller) return;
  const auto now = static_cast<float>(engine::Time::TimeSinceLevelLoad());
  std::vector<const ActiveSkill*> ready;
  // This local copy has to outlive `ready` and `pick`, which point into it, and it keeps the UID
  // valid while the skill is being used.
  const std::vector<ActiveSkill> skills = PawnSkills();
  // A ready time equal to now counts as ready.
  for (const ActiveSkill& s : skills)
    if (!(s.ReadyTime > now)) ready.push_back(&s);
  if (ready.empty()) return;
  // The draw comes before the condition: if the picked skill does not fit the moment, this tick
  // uses none and tries no other.
  const ActiveSkill& pick = *ready[static_cast<size_t>(Rnd.Range(0, static_cast<int>(ready.size())))];
  // A pawn without a move component counts as speed factor 1, which lets HDash through.
  const float speedMF = pawn->MoveComp ? pawn->MoveComp->SpeedMF : 1.0f;
  if (!SkillConditionHolds(pick.UID, *board, speedMF)) return;
  if (UseSkill)
    UseSkill(pick.UID);
  else
    pawn->Controller->UseActiveSkill(pick.UID);
}

void RegisterAIComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<AIAgent>();
  r.Register<BehaviourTree>();
  r.Register<AIStateUpdater>();
  r.Register<Perception>();
}

}  // namespace game
