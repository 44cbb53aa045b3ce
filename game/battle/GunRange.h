#pragma once
// GunRange: the gun's range, a trigger circle on layer 17 that collects the
// heroes inside it, picks the nearest visible enemy as the gun's target and
// keeps the hero's aim on it - or, with nobody in range, on the match's
// nearest enemy (which does not count as in range).
//
// Rules:
// - The target is refreshed at every enter and exit and every 0.5 s by a
//   task that runs from BeginPlay to EndPlay; not every frame.
// - Targets are live heroes of another team inside the circle whose
//   position is on the main camera's screen (bots use the player's camera
//   too); the nearest wins, the earlier entry on a tie.
// - The player (team 0) shows a range ring. The hero keeps one ring for the
//   whole match: a revive reuses it, and a ring handed back to its pool is
//   replaced by a fresh one at the next start.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/loop/Task.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/TriggerListener2D.h"
#include "engine/render/Camera.h"
#include "game/battle/CollisionLayer.h"
#include "game/battle/Hero.h"
#include "game/battle/Movement.h"
#include "game/battle/ScreenView.h"

namespace game {

class Gun;
class GunRangeCircle;

class GunRange : public CollisionLayer, public engine::ITriggerListener2D {
 public:
  static constexpr std::string_view kNoList = "Dict structure is not initializaed!";
  static constexpr std::string_view kRingTag = "GunRangeCircle";
  static constexpr std::string_view kRingBundle = "vfx";
  static constexpr float kUpdatePeriod = 0.5f;
  static constexpr float kTrackTime = 0.5f;

  // ---- set on the template
  engine::Handle<engine::CircleCollider2D> CCollider;
  engine::Handle<Hero> Pawn;
  engine::Handle<Movement> MoveComp;

  template <class A>
  void Reflect(A& a) {
    a.Field("CCollider", CCollider);
    a.Field("Pawn", Pawn);
    a.Field("MoveComp", MoveComp);
  }

  // ---- state
  // Everything that entered and has not left (duplicates possible); none
  // until the first BeginPlay.
  std::optional<std::vector<engine::Handle<engine::GameObject>>> EnemiesInRange;
  bool bActive = false;
  engine::TaskHandle EnemyUpdateRoutineHandle;
  int TeamID = 0;
  float CurrentRange = 1.0f;
  engine::Handle<engine::Camera> Cam;
  engine::Handle<GunRangeCircle> GRangeCircle;
  engine::Handle<engine::GameObject> EnemyInRange;

  int Layer() const override { return Constants::Layers::GunRange; }

  void BeginPlay(Gun* GComp, float Range, int TeamIDToSet);
  void UpdateRange(float Range);
  void EndPlay();

  // Refreshes the target and turns the aim.
  void UpdateTracking();
  // The nearest visible enemy in range, or null.
  engine::GameObject* FindNearestVisibleEnemy() const;

  void OnTriggerEnter2D(engine::Collider2D& Other) override;
  void OnTriggerExit2D(engine::Collider2D& Other) override;

 protected:
  void OnDisable() override;

 private:
  engine::Task EnemyUpdateRoutine();
  void TakeRing(Gun* GComp);
  // The hero of each entry of EnemiesInRange, looked up once when it
  // entered (same order): a crowd's enters and exits each rescan the list,
  // and a component search per entry and scan was most of a crowded frame.
  std::vector<engine::Handle<Hero>> HeroesInRange_;
  // The circle's own position, read at every scan.
  PositionMemo Position_;

  // The last target answer, with what it was read from: the point epoch
  // covers the heroes and the camera, List the entries, the rest is
  // compared by value. A crowd's enters and exits come many to a step while
  // nobody moves, so most answers are kept, and an enter or an exit that
  // leaves the answer standing keeps it current.
  struct TargetAnswer {
    uint64_t Epoch = 0;  // 0: none
    uint64_t List = 0;
    int Team = 0;
    engine::Vec3 Me;
    const engine::Camera* Cam = nullptr;
    float CamSize = 0.0f;
    float CamZoom = 0.0f;
    std::pair<int, int> Screen{};
    engine::GameObject* Best = nullptr;
    const Hero* BestHero = nullptr;
    float BestSqr = 0.0f;
  };
  mutable TargetAnswer Answer_;
  // Advanced at every change of EnemiesInRange made here.
  uint64_t ListVersion_ = 0;
  // What an answer read now would be read from (no best yet).
  TargetAnswer AnswerKey() const;
  // Whether Answer_ still stands for what `key` reads: the same sources, and
  // its target (if any) still alive - another hero's death changes nothing.
  bool AnswerStands(const TargetAnswer& key) const;
  bool StillNearest(const TargetAnswer& key) const;
  // Entry i becomes the answer's best if it is a target that beats it (the
  // scan's own test); a whole scan brings the screen's view it took.
  void Consider(size_t i, TargetAnswer& answer, const ScreenView* View = nullptr) const;
  // UpdateTracking and FindNearestVisibleEnemy with the sources already
  // read (an enter or exit reads them once for its own answer).
  void UpdateTracking(const TargetAnswer& key);
  engine::GameObject* FindNearest(const TargetAnswer& key) const;
  void ListChanged() { ++ListVersion_; }
  void EnsureRingPool();
};

}  // namespace game
