/*
 * Runs one fighter through a match by passing events on to its parts, which are reached through
 * handles that may be null. BeginPlay copies the set-up record, makes a boost set, binds the
 * controller and calls Revive, which starts movement, health and gun; level and record boosts
 * follow through the controller. In play, Move and Fire leave flags and a sub-state that Update
 * settles each frame, and health changes arrive through the listener made in Start and may end in
 * OnHeroDead. AddXP feeds IncreaseLevel, whose new level sets the next requirement.
 */
#include "game/battle/Hero.h"

#include <unordered_map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider2D.h"
#include "game/battle/BoostFactory.h"
#include "game/battle/Bullet.h"
#include "game/battle/Damage.h"
#include "game/battle/Gun.h"
#include "game/battle/HeroBoosts.h"
#include "game/battle/HeroController.h"
#include "game/battle/ShadowCircle.h"
#include "game/battle/UIHero.h"
#include "game/battle/UIHpDelta.h"
#include "game/battle/VFXHeroSteps.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/framework/TheObjectPool.h"

namespace game {

void RegisterHeroComponents() {
  auto& r = engine::ComponentRegistry::Get();
  r.Register<Hero>();
  r.Register<HeroState>();
  r.Register<Health>();
  r.Register<Movement>();
  r.Register<Gun>();
  r.Register<Damage>();
  r.Register<Bullet>();
  r.Register<HeroController>();
  r.Register<ShadowCircle>();
  r.Register<VFXHeroSteps>();
  r.Register<UIHero>();
  r.Register<UIHpDelta>();
  RegisterGunComponents();
}

namespace {

// Registers the component types while static variables are initialised; the comma expression only
// gives the call a variable to initialise.
[[maybe_unused]] const bool kRegistered = (RegisterHeroComponents(), true);

// Null while no Game exists. Callers then fall back to the default experience requirement or to an
// upgrade share of 0.
const Configs* RootConfigs() {
  if (!Game::Exist()) return nullptr;
  return Game::I()->GameConfigs();
}

// The first entry of FVals becomes the boost's duration: 0 applies it once, -1 holds it until
// something removes it.
BoostInfo LevelBoost(std::string ImplUID, std::vector<float> FVals) {
  BoostInfo info;
  info.ImplUID = std::move(ImplUID);
  info.FVals = std::move(FVals);
  return info;
}

// One collider's hero as Hero::OfCollider remembers it.
struct ColliderHero {
  engine::Handle<engine::Collider2D> Collider;
  engine::Handle<Hero> HeroComp;
  bool bHasHero = false;
};

}  // namespace

Hero* Hero::OfCollider(engine::Collider2D& Other) {
  // Found once per collider: a crowd's gun ranges and sights see the same
  // few hundred colliders enter again and again, and the component search
  // was a large part of every enter. An entry counts only while its collider
  // lives (a new collider at the same address misses), and a vanished hero
  // is searched for again.
  static std::unordered_map<const engine::Collider2D*, ColliderHero> cache;
  // Must come before the entry is taken: clearing later would leave e dangling.
  if (cache.size() > 4096) cache.clear();  // stale entries of past matches
  ColliderHero& e = cache[&Other];
  if (e.Collider.Get() == &Other) {
    // A remembered "no hero" holds as long as the collider lives, so the component has to be on
    // the object before the first lookup.
    if (!e.bHasHero) return nullptr;
    if (Hero* h = e.HeroComp.Get()) return h;
  }
  Hero* h = Other.GetGameObject().GetComponent<Hero>();
  e.Collider = &Other;
  e.HeroComp = h;
  e.bHasHero = h != nullptr;
  return h;
}

void Hero::SetLevel(int Value) {
  // The level goes first, because GetNextLevelExpReq reads _level.
  _level = Value;
  Experience.MaxAmount = GetNextLevelExpReq();
}

float Hero::LevelProgress() const {
  // Avoids a division by zero. Otherwise the casts keep the fraction: 3 of 10 gives 0.3, not 0.
  if (Experience.MaxAmount == 0) return 0.0f;
  return static_cast<float>(Experience.Amount) / static_cast<float>(Experience.MaxAmount);
}

int Hero::GetNextLevelExpReq() const {
  const Configs* configs = RootConfigs();
  if (!configs || !configs->Brawl) return kDefaultLevelExp;
  // An empty curve gives the default; entries below 1 count as 1, so the
  // level-up loop always ends.
  return configs->Brawl->GetHeroLevelExp(_level);
}

std::string Hero::ToString() const {
  return std::string("Hero: [ Live: ") + (Alive() ? "True" : "False") + " Team: " + std::to_string(PlayerID()) + " ]";
}

// ---- start, revive and leaving play

void Hero::OnCreate() {
  // Gun ranges and the match keep answers about where the heroes stand.
  GetTransform().WatchPoint(this);
}

void Hero::Start() {
  // Health sends current HP, maximum HP and the instigator, so Then carries the maximum here, not
  // an earlier value.
  if (Health* hp = HPComp.Get())
    Listen(hp->OnHealthChange, [this](float Now, float Then, int InstigatorID) { OnHealthChangeE(Now, Then, InstigatorID); });
  else
    engine::Log::Error(kNoHealthComponent, &GetGameObject());

  // The overhead widget follows the hero's own object unless the visuals parent has at least three
  // children; then the third is the anchor, so the order of those children matters.
  UIT = &GetGameObject();
  if (engine::GameObject* visuals = HeroVisualsParent.Get()) {
    const auto& children = visuals->GetTransform().Children();
    if (children.size() >= 3) UIT = &children[2]->GetGameObject();
  }
}

void Hero::OnDestroy() {
  // Without this, OfPoint could still be handed the tag of a destroyed hero.
  GetTransform().ForgetPointTag(this);
  if (UIHero* ui = UI.Get()) ui->EndPlay();
}

void Hero::BeginPlay(const FBrawlHero& BHeroDataToSet, HeroController* ControllerToSet) {
  // The requirement is read for the level the hero has now; the level itself is not reset here but
  // in EndPlay.
  Experience = Resource(ResType::NONE, 0, GetNextLevelExpReq());
  BHeroData = FBrawlHero::CopyOf(&BHeroDataToSet);
  GetTransform().TouchPoint();  // the player and team read by the nearest-enemy answers
  Boosts = std::make_shared<HeroBoosts>();
  // Puts the factors on movement, health and gun back to neutral, so it has to run before any
  // boost of the new match is applied.
  Boosts->BeginPlay(this);
  Controller = ControllerToSet;
  if (ControllerToSet) ControllerToSet->SetPawn(this);
  Revive();
  // Boosts are applied through the controller, so without one the hero is revived but gets neither
  // level nor record boosts.
  if (!Controller) {
    engine::Log::Error(kSomethingWentWrong, &GetGameObject());
    return;
  }
  for (const BoostInfo& info : LevelBoostInfos())
    if (HeroController* controller = Controller.Get()) controller->ApplyBoost(BoostFactory::Get(info, -1), false);
  ApplyRecordBoosts();
}

std::vector<BoostInfo> Hero::LevelBoostInfos() const {
  const Configs* configs = RootConfigs();
  const UpgradeConfig* upgrade = configs && configs->Upgrade ? &*configs->Upgrade : nullptr;
  std::vector<BoostInfo> infos;
  if (const HeroInfo* hero = BHeroData.Hero.get()) {
    const float mf = upgrade ? upgrade->CumulativeHeroStatMF(hero->Rarity, BHeroData.HeroLevel) : 0.0f;
    // Duration 0 makes this a one-time boost that acts as soon as it is applied. An upgrade share
    // of 0.25 gives the factor 1.25; with no upgrade config the factor is 1.
    infos.push_back(LevelBoost("HMaxHP", {0.0f, 1.0f + mf}));
  }
  if (const GunInfo* gun = BHeroData.Gun.get()) {
    const float mf = upgrade ? upgrade->CumulativeWeaponStatMF(gun->Rarity, BHeroData.GunLevel) : 0.0f;
    infos.push_back(LevelBoost("BDMG", {-1.0f, 1.0f + mf}));
  }
  // A hero without a hat has no armour to turn into a damage reduction.
  if (const HatInfo* hat = BHeroData.Hat.get()) {
    const float mf = upgrade ? upgrade->CumulativeHatStatMF(hat->Rar, BHeroData.HatLevel) : 0.0f;
    // Armour and upgrade share are added in percent points and then scaled: armour 20 with a share
    // of 5 gives 0.25.
    infos.push_back(LevelBoost("HDeltaHPMF", {-1.0f, -1.0f, (hat->Armor + mf) / 100.0f}));
  }
  return infos;
}

void Hero::ApplyRecordBoosts() {
  // The pointers lead into BHeroData's own lists, applied in the order gun, hero, hat. Nothing
  // called from the loop may change those lists, or the iteration breaks.
  const std::vector<std::string>* lists[] = {
      BHeroData.Gun ? &BHeroData.Gun->Boosts : nullptr,
      BHeroData.Hero ? &BHeroData.Hero->Boosts : nullptr,
      BHeroData.Hat ? &BHeroData.Hat->Boosts : nullptr,
  };
  for (const std::vector<std::string>* list : lists) {
    if (!list) continue;
    for (const std::string& uid : *list)
      if (HeroController* controller = Controller.Get()) controller->ApplyBoost(uid, false, -1);
  }
}

void Hero::Revive() {
  if (HeroController* controller = Controller.Get()) controller->SetEnabled(true);
  // Only queues the removal of harmful boosts over time and restarts the ticks; the queued
  // removals are carried out in the next HeroBoosts::Update.
  if (Boosts) Boosts->Revive();
  const HeroInfo* hero = BHeroData.Hero.get();
  // Without a hero record, movement keeps its own speed and health its current maximum. The flag
  // is true for every hero except player 0.
  if (Movement* move = MoveComp.Get()) move->BeginPlay(hero ? hero->Speed : move->Speed, PlayerID() != 0);
  if (Health* hp = HPComp.Get()) {
    // A match end may have left the health switched off; a revived hero can
    // be hurt again.
    hp->SetEnabled(true);
    // Raises OnHealthChange with full HP, so listeners see the revive. Alive also needs the object
    // to be active, which this method does not set itself.
    hp->BeginPlay(hero ? hero->Health : hp->Max(), TeamID());
  }
  if (HeroState* state = StateComp.Get()) state->SetState(HeroState::EState::IDLE);
  if (Gun* gun = GunComp.Get()) gun->BeginPlay(BHeroData.Gun, BHeroData.Bullet, TeamID());
  if (ShadowCircle* sc = SC.Get()) sc->BeginPlay(PlayerID() != 0);
  bActive = true;
  if (VFXHeroSteps* steps = HeroSteps.Get()) steps->BeginPlay(GetGameObject());
}

void Hero::NotQuiteEndPlay() {
  bActive = false;
  if (HeroController* controller = Controller.Get()) controller->SetEnabled(false);
  // Stops the ticks but keeps the boosts, so that Revive can carry on with the same set. With
  // bActive off, Move and Fire do nothing in the meantime.
  if (Boosts) Boosts->BeforeRevive();
  GetGameObject().SetActive(false);
  if (VFXHeroSteps* steps = HeroSteps.Get()) steps->EndPlay();
}

void Hero::EndPlay() {
  bActive = false;
  // Also sets the requirement back to that of level 0, which the next BeginPlay reads for its new
  // experience record.
  SetLevel(0);
  SetKills(0);
  if (Movement* move = MoveComp.Get()) move->EndPlay();
  if (HeroState* state = StateComp.Get()) state->SetState(HeroState::EState::DEAD);
  if (Gun* gun = GunComp.Get()) gun->EndPlay();
  if (ShadowCircle* sc = SC.Get()) sc->EndPlay();
  // Undoes the held boosts and empties their lists; the set object itself stays until BeginPlay
  // replaces it.
  if (Boosts) Boosts->EndPlay();
  GetGameObject().SetActive(false);
  if (VFXHeroSteps* steps = HeroSteps.Get()) steps->EndPlay();
}

void Hero::StopTickingBooosts() {
  // Stops the periodic ticks only: boosts stay held, and Update still runs their timers.
  if (Boosts) Boosts->BeforeRevive();
}

// ---- every frame

void Hero::Update() {
  if (Boosts) Boosts->Update();

  // The state changes only when movement starts or stops. DEAD is never overwritten, and a stop
  // leads to IDLE only from MOVING, so other states survive it.
  if (bMoving != bPrevMoving) {
    if (HeroState* state = StateComp.Get()) {
      const HeroState::EState now = state->State();
      if (bMoving) {
        if (now != HeroState::EState::DEAD && now != HeroState::EState::MOVING)
          state->SetState(HeroState::EState::MOVING);
      } else if (now == HeroState::EState::MOVING) {
        state->SetState(HeroState::EState::IDLE);
      }
    }
  }
  bPrevMoving = bMoving;
  bMoving = false;  // a one-frame latch: Move sets it again while the hero moves

  // Fire sets FIRING; it ends here once the gun is ready for its next shot.
  if (const Gun* gun = GunComp.Get(); gun && gun->bCanFire)
    if (HeroState* state = StateComp.Get(); state && state->SubState() != HeroState::ESubState::NONE)
      state->SetSubState(HeroState::ESubState::NONE);

  if (UIHero* ui = UI.Get()) {
    const engine::GameObject* anchor = UIT.Get();
    ui->UpdateUI((anchor ? anchor : &GetGameObject())->GetTransform().Position(), PlayerID() == 0);
  }

  if (const engine::NavMeshAgent* agent = AIAgent.Get()) {
    // The agent works in the plane, so its x and y are copied while the hero keeps its own depth.
    const engine::Vec3 position = GetTransform().Position();
    GetTransform().SetPosition(engine::Vec3(agent->Position(), position.z));
  }
}

bool Hero::Move(engine::Vec2 Direction) {
  if (!bActive) return false;
  Movement* move = MoveComp.Get();
  // With no movement part the answer is the latch as it stands, which Update clears each frame.
  if (!move) return bMoving;
  bMoving = move->Move(Direction);
  return bMoving;
}

void Hero::Fire() {
  Gun* gun = GunComp.Get();
  if (!bActive || !gun || !gun->bCanFire) return;
  // A request while still FIRING warns and fires all the same.
  if (HeroState* state = StateComp.Get()) state->SetSubState(HeroState::ESubState::FIRING);
  // An empty list for a hero without a boost set, so the gun is called the same way in both cases.
  static const Gun::SpawnBoosts kNone;
  gun->Fire(Boosts ? Boosts->BulletSpawnBoosts : kNone);
}

// ---- experience and kills

void Hero::AddXP(int Amount) {
  if (Amount <= 0) return;
  Experience.Add(Amount, true);
  if (Experience.Amount < 1) return;
  bool bLevelGained = false;
  for (;;) {
    // Each pass gains one level and carries the rest over. With a requirement of 10 at each level,
    // 25 points give a level with 15 left, then another with 5 left; 5 is below 10, so
    // IncreaseLevel(0, 0) returns false and ends the loop.
    const bool bGained = Experience.Amount >= Experience.MaxAmount
                             ? IncreaseLevel(1, Experience.Amount - Experience.MaxAmount)
                             : IncreaseLevel(0, 0);
    if (!bGained) break;
    bLevelGained = true;
  }
  if (!bLevelGained) OnExpOrLevelChange.Invoke(Experience, _level, 0);
}

bool Hero::IncreaseLevel(int LevelDelta, int XPOverflowAmount) {
  if (LevelDelta <= 0) return false;
  // The caller worked out the overflow against the old requirement, which SetLevel replaces next.
  // The event comes after both, so listeners see matching values.
  Experience.Amount = XPOverflowAmount;
  SetLevel(_level + LevelDelta);
  // Turned about the screen's horizontal axis only: no turn in the plane.
  TheObjectPool::PlayVFX(kNewLevelVFX, GetTransform().Position(), 0.0f);
  OnExpOrLevelChange.Invoke(Experience, _level, LevelDelta);
  return true;
}

void Hero::IncreaseKillsCount(int delta) {
  SetKills(Kills() + delta);
  // Carries the change, not the total; Kills() already includes it when listeners run.
  OnKillsCountIncrease.Invoke(delta);
}

// ---- health and triggers

void Hero::OnHealthChangeE(float CurrentHealth, float /*MaxHealth*/, int InstigatorID) {
  // Runs on each accepted change. Health turns away changes to a dead hero, so further hits on the
  // body raise no second death.
  if (CurrentHealth <= 0.0f) OnHeroDead.Invoke(&GetGameObject(), InstigatorID);
}

void Hero::OnTriggerEnter2D(engine::Collider2D& Other) {
  if (!Alive()) return;
  const int layer = Other.GetGameObject().Layer();
  engine::Collider2D* own = OwnCollider_.Get();
  if (!own) OwnCollider_ = own = GetComponent<engine::Collider2D>();
  // Most contacts of a crowd's bodies are sights and gun ranges, which need
  // no position: it is read only by the two kinds that use it.
  if (layer == Constants::Layers::Health) {
    const Health* health = Other.GetComponent<Health>();
    if (!health || !own || health->HP() <= 0.0f) return;
    const engine::Vec2 otherPosition = Other.GetTransform().Position().XY();
    const engine::Vec2 closest = own->ClosestPoint(otherPosition);
    // The vector runs from the other hero's position to the nearest point of this body: with the
    // other at (3, 0) and that point at (1, 0) it is (-2, 0). The owner may be null; the set
    // checks for that.
    if (Boosts) Boosts->OnHeroTrigger(health->Owner.Get(), closest - otherPosition);
  } else if (layer == Constants::Layers::Bullet) {
    Bullet* bullet = Other.GetComponent<Bullet>();
    // A bullet's team is compared with the player identifier, which works because the two are
    // equal in each match set-up.
    if (!bullet || !own || bullet->TeamID == PlayerID()) return;
    const engine::Vec2 otherPosition = Other.GetTransform().Position().XY();
    const engine::Vec2 contact = own->ClosestPoint(otherPosition);
    // The direction here is the reverse of the touch above: a unit vector from the contact point
    // out towards the bullet.
    bullet->OnHeroTrigger(PlayerID(), (otherPosition - contact).Normalized(), contact);
  }
}

}  // namespace game
