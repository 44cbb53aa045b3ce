#pragma once
// Hero: one hero in a match, the player's or a bot's - the component on the
// hero's scene object that ties its parts together (movement, health, gun,
// model state, boost set, controller, overhead widget, visuals), owns the
// in-match level, the experience towards the next level and the kill
// count, applies the boosts of its hero, gun and hat records, and raises
// the events that the controller, the match rules and the HUD listen to.
//
// Rules:
// - Life: BeginPlay (spawn or full restart: new experience record, own
//   copy of the set-up record, new boost set, controller bound, Revive,
//   record boosts) -> NotQuiteEndPlay/Revive for a death and a revive in
//   place (level, experience, kills and boosts kept) -> EndPlay for good
//   (level and kills 0, state DEAD).
// - Revive enables the health component again, so a hero that a match end
//   left untouchable can be hurt after a restart.
// - Frame order: boost set, moving state (a one-frame latch that Move sets),
//   fire sub-state, overhead widget, then for a bot the copy of its
//   navigation agent's position. The controller's Move may run before or
//   after; the state follows with at most one frame of delay.
// - Experience: levels rise while the amount reaches the next level's
//   requirement, each with its own event and effect; experience that gains
//   no level raises one event with delta 0.
// - Triggers, only while Alive: another hero's health (layer 11) reaches the
//   boost set as a touch; a foreign bullet (layer 12) is told where it hit.
// - Missing optional parts are skipped wherever they are used; a missing
//   record (hero, gun, hat) gives no boosts of its own.
// - Team identifier equals player identifier in every match set-up.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/TriggerListener2D.h"
#include "game/battle/FBrawlHero.h"
#include "game/battle/Health.h"
#include "game/battle/HeroState.h"
#include "game/battle/Movement.h"
#include "game/battle/PositionMemo.h"
#include "game/core/Constants.h"
#include "game/data/BoostConfig.h"
#include "game/data/Resource.h"
#include "game/framework/IntEncryptor.h"

namespace engine {
class Camera;
class NavMeshAgent;
}

namespace game {

class BrawlState;
class Gun;
class HeroController;
class Perception;
class ShadowCircle;
class UIHero;
class VFXHeroSteps;

class Hero : public engine::Component, public engine::ITriggerListener2D {
 public:
  // The boost system's types (game/battle/HeroBoosts.h).
  class ABoostImplementation;
  class BBulletSpawnBoost;
  class BGunFire;  // a fire mode of the gun (game/battle/BoostGunFire.h)
  class HeroBoosts;

  static constexpr std::string_view kNoHealthComponent =
      "Unassigned reference to Health Component! Assign reference in Editor!";
  static constexpr std::string_view kSomethingWentWrong = "Something went wrong here!";
  static constexpr std::string_view kNewLevelVFX = "VFX_NewLevel";
  // Experience per level without a brawl config or with an empty curve.
  static constexpr int kDefaultLevelExp = 10;

  engine::Event<Constants::Delegates::OnHeroExperienceChange> OnExpOrLevelChange;
  engine::Event<Constants::Delegates::OnItemPickup> OnItemPickup;
  engine::Event<Constants::Delegates::OnHeroDead> OnHeroDead;
  engine::Event<Constants::Delegates::OnKillsCountIncrease> OnKillsCountIncrease;

  // ---- set on the template object
  engine::Handle<Movement> MoveComp;
  engine::Handle<Health> HPComp;
  engine::Handle<Gun> GunComp;
  engine::Handle<HeroState> StateComp;
  engine::Handle<UIHero> UI;  // the widget registers itself
  engine::Handle<ShadowCircle> SC;
  engine::Handle<engine::GameObject> HeroVisualsParent;
  // Colliders that a bot's agent rescales.
  std::vector<engine::Handle<engine::CircleCollider2D>> CollidersToAdjust;

  // ---- state
  int _level = 0;
  IntEncryptor _killsEncryptor;
  bool bActive = false;
  bool bPrevMoving = false;
  bool bMoving = false;
  FBrawlHero BHeroData;
  std::shared_ptr<HeroBoosts> Boosts;
  Resource Experience;
  engine::Handle<HeroController> Controller;
  // The navigation agent that moves a bot (set by the spawner, bots only).
  engine::Handle<engine::NavMeshAgent> AIAgent;
  engine::Handle<VFXHeroSteps> HeroSteps;  // the effect registers itself
  engine::Handle<Perception> P;            // set by the bot's agent
  engine::Handle<engine::GameObject> UIT;  // anchor of the overhead widget

  template <class A>
  void Reflect(A& a) {
    a.Field("MoveComp", MoveComp);
    a.Field("HPComp", HPComp);
    a.Field("GunComp", GunComp);
    a.Field("StateComp", StateComp);
    a.Field("SC", SC);
    a.Field("HeroVisualsParent", HeroVisualsParent);
    a.Field("CollidersToAdjust", CollidersToAdjust);
  }

  // The hero on a collider's object, or null; remembered per collider.
  static Hero* OfCollider(engine::Collider2D& Other);
  // The hero whose watched point this is (each hero tags its own), or null.
  static const Hero* OfPoint(const engine::Transform& Point) {
    const engine::Component* tag = Point.PointTag();
    return tag ? engine::detail::CachedCast<const Hero>(tag) : nullptr;
  }

  // ---- properties
  // Active itself, with a health component above 0 HP. Inline: the gun
  // ranges and the match ask it of every hero in reach several times a frame.
  bool Alive() const {
    const Health* hp = HPComp.Get();
    return GetGameObject().ActiveSelf() && hp && hp->HP() > 0.0f;
  }
  // The object's world position, memorised while its transforms hold: the
  // match's nearest-enemy scans read every hero many times a frame. The
  // object is a watched point, so while the point epoch stands nothing can
  // have moved it, and the transforms need no look.
  engine::Vec3 WorldPosition() const {
    const uint64_t epoch = engine::Transform::PointEpoch();
    if (epoch != PositionEpoch_) {
      WorldPosition_ = Position_.Get(GetTransform());
      PositionEpoch_ = epoch;
    }
    return WorldPosition_;
  }
  int PlayerID() const { return BHeroData.PlayerID; }
  int TeamID() const { return BHeroData.TeamID; }
  int Level() const { return _level; }
  // Also sets the experience needed for the next level.
  void SetLevel(int Value);
  int CurrentXP() const { return Experience.Amount; }
  void SetCurrentXP(int Value) { Experience.Amount = Value; }
  float LevelProgress() const;
  int Kills() { return _killsEncryptor.Value(); }
  void SetKills(int Value) { _killsEncryptor.Value(Value); }
  // The set-up name (HeroName, as Component::Name is the scene object's).
  const std::string& HeroName() const { return BHeroData.Name; }
  const std::shared_ptr<HeroInfo>& HInfo() const { return BHeroData.Hero; }
  AIInfo::EDifficulty AIDifficulty() const { return BHeroData.AIDiff; }
  int HeroLevel() const { return BHeroData.HeroLevel; }
  int GunLevel() const { return BHeroData.GunLevel; }

  // ---- operations
  void BeginPlay(const FBrawlHero& BHeroDataToSet, HeroController* ControllerToSet);
  void Revive();
  void NotQuiteEndPlay();
  void EndPlay();
  bool Move(engine::Vec2 Direction);
  void Fire();
  void AddXP(int Amount);
  bool IncreaseLevel(int LevelDelta, int XPOverflowAmount);
  void ProcessPickUpItem(PickupItem& Item) { OnItemPickup.Invoke(Item); }
  void IncreaseKillsCount(int delta);
  void StopTickingBooosts();
  int GetNextLevelExpReq() const;
  // "Hero: [ Live: {0} Team: {1} ]" with Alive and the player identifier.
  std::string ToString() const;

  // The three level boosts' records (maximum HP, bullet damage, hat armour)
  // for the current set-up record; a boost whose record is missing is left out.
  std::vector<BoostInfo> LevelBoostInfos() const;

  void OnTriggerEnter2D(engine::Collider2D& Other) override;

 protected:
  void OnCreate() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void OnHealthChangeE(float CurrentHealth, float MaxHealth, int InstigatorID);
  void ApplyRecordBoosts();
  // The object's own collider, found at the first contact: every bullet and
  // health contact of a crowd asks for it, and it stays while it lives.
  engine::Handle<engine::Collider2D> OwnCollider_;
  PositionMemo Position_;
  mutable uint64_t PositionEpoch_ = 0;  // 0: none
  mutable engine::Vec3 WorldPosition_;

  // The match's last answer to "this hero's nearest enemy" (BrawlState's),
  // with what it was read from: the point epoch covers the heroes and the
  // camera, the rest is checked by value.
  friend class BrawlState;

 public:
  struct NearestAnswer {
    uint64_t Epoch = 0;  // 0: none
    const BrawlState* Asker = nullptr;
    size_t Heroes = 0;
    float SqrReach = 0.0f;
    const engine::Camera* Cam = nullptr;
    float CamSize = 0.0f;
    float CamZoom = 0.0f;
    std::pair<int, int> Screen{};
    Hero* Nearest = nullptr;
    float NearestSqr = 0.0f;
  };

 private:
  mutable NearestAnswer NearestAnswer_;
};

// Registers the hero's components and the minimal parts it uses by name for
// scene and template files.
void RegisterHeroComponents();

}  // namespace game
