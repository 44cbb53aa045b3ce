#include "game/battle/GunRange.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlState.h"
#include "game/battle/Gun.h"
#include "game/battle/GunRangeCircle.h"
#include "game/battle/Hero.h"
#include "game/battle/Movement.h"
#include "game/core/Game.h"
#include "game/framework/ExtensionMethods.h"
#include "game/framework/TheObjectPool.h"
#include "game/services/AssetsStorage.h"

namespace game {

void GunRange::BeginPlay(Gun* GComp, float Range, int TeamIDToSet) {
  TeamID = TeamIDToSet;
  Cam = engine::Camera::Main();
  if (!EnemiesInRange) EnemiesInRange.emplace();
  ListChanged();
  CurrentRange = Range;
  if (engine::CircleCollider2D* c = CCollider.Get()) {
    c->SetEnabled(true);
    c->SetRadius(Range);
  }
  bActive = true;
  // A revive in place restarts the routine rather than running two.
  EnemyUpdateRoutineHandle.Stop();
  EnemyUpdateRoutineHandle = StartTask(EnemyUpdateRoutine());
  if (TeamID == 0) TakeRing(GComp);
}

void GunRange::TakeRing(Gun* GComp) {
  GunRangeCircle* ring = GRangeCircle.Get();
  // The ring handed back to its pool (the safe island) is no longer ours.
  if (ring && !ring->GetGameObject().ActiveSelf()) ring = nullptr;
  if (!ring) {
    EnsureRingPool();
    engine::GameObject* go = TheObjectPool::Get(kRingTag, GetTransform().Position(), 0.0f);
    ring = go ? go->GetComponent<GunRangeCircle>() : nullptr;
    GRangeCircle = ring;
  }
  if (!ring) return;
  ring->BeginPlay(GComp);
  ring->SetRange(CurrentRange);
  ring->FollowMe = &GetGameObject();
}

void GunRange::EnsureRingPool() {
  // The player's first start happens during the match's set-up: the one
  // ring is built then, never in a steady frame. A map without a pool
  // manager gets its own here (the match's bullet pools go there too).
  if (TheObjectPool::I()->FindPool(kRingTag)) return;
  AssetsStorage* assets = Game::Exist() ? Game::I()->GameAssets() : nullptr;
  const engine::TemplateRef ring = assets ? assets->GetTemplate(kRingTag, kRingBundle) : engine::TemplateRef{};
  if (!ring.Empty()) TheObjectPool::I()->RuntimeAdd(ring, 1, TheObjectPool::ResizePolicy::REUSE);
}

void GunRange::UpdateRange(float Range) {
  CurrentRange = Range;
  if (engine::CircleCollider2D* c = CCollider.Get()) c->SetRadius(Range);
  if (GunRangeCircle* ring = GRangeCircle.Get()) ring->SetRange(Range);
}

void GunRange::EndPlay() {
  if (EnemiesInRange) EnemiesInRange->clear();
  HeroesInRange_.clear();
  ListChanged();
  if (engine::CircleCollider2D* c = CCollider.Get()) c->SetEnabled(false);
  bActive = false;
  EnemyUpdateRoutineHandle.Stop();
  EnemyUpdateRoutineHandle = {};
  EnemyInRange = {};
}

void GunRange::OnDisable() {
  if (EnemiesInRange) EnemiesInRange->clear();
  HeroesInRange_.clear();
  ListChanged();
}

engine::Task GunRange::EnemyUpdateRoutine() {
  co_await engine::NextFrame();
  while (bActive) {
    UpdateTracking();
    co_await engine::WaitSeconds(kUpdatePeriod);
  }
  EnemyUpdateRoutineHandle = {};
}

void GunRange::OnTriggerEnter2D(engine::Collider2D& Other) {
  if (!EnemiesInRange) {
    engine::Log::Error(std::string(kNoList), &GetGameObject());
    return;
  }
  if (HeroesInRange_.size() != EnemiesInRange->size()) HeroesInRange_.clear();  // changed from outside
  TargetAnswer key = AnswerKey();
  const bool bCurrent = AnswerStands(key);
  EnemiesInRange->push_back(&Other.GetGameObject());
  if (HeroesInRange_.size() + 1 == EnemiesInRange->size())
    HeroesInRange_.emplace_back(Hero::OfCollider(Other));
  ListChanged();
  // The newcomer is last: it takes over only by beating the answer, as in a
  // whole scan.
  if (bCurrent && HeroesInRange_.size() == EnemiesInRange->size()) {
    Consider(EnemiesInRange->size() - 1, Answer_);
    Answer_.List = ListVersion_;
  }
  key.List = ListVersion_;  // nothing else it read has changed since
  UpdateTracking(key);
}

void GunRange::OnTriggerExit2D(engine::Collider2D& Other) {
  if (!EnemiesInRange) {
    engine::Log::Error(std::string(kNoList), &GetGameObject());
    return;
  }
  engine::GameObject* go = &Other.GetGameObject();
  for (auto it = EnemiesInRange->begin(); it != EnemiesInRange->end(); ++it) {
    if (it->Refers(*go)) {
      TargetAnswer key = AnswerKey();
      const bool bCurrent = AnswerStands(key);
      if (HeroesInRange_.size() == EnemiesInRange->size())
        HeroesInRange_.erase(HeroesInRange_.begin() + (it - EnemiesInRange->begin()));
      EnemiesInRange->erase(it);
      ListChanged();
      // Another entry leaving takes nothing from the first nearest; the
      // answer leaving (or its twin entry) needs a new scan.
      if (bCurrent && go != Answer_.Best) Answer_.List = ListVersion_;
      key.List = ListVersion_;  // nothing else it read has changed since
      UpdateTracking(key);
      return;
    }
  }
  UpdateTracking();
}

GunRange::TargetAnswer GunRange::AnswerKey() const {
  TargetAnswer key;
  key.Epoch = engine::Transform::PointEpoch();
  key.List = ListVersion_;
  key.Team = TeamID;
  key.Me = Position_.Get(GetTransform());
  if (const engine::Camera* cam = Cam.Get()) {
    key.Cam = cam;
    key.CamSize = cam->OrthographicSize;
    key.CamZoom = cam->Zoom;
    // One size for the whole scan: it cannot change while the scan runs.
    key.Screen = ExtensionMethods::ScreenSizeNow();
  }
  return key;
}

bool GunRange::AnswerStands(const TargetAnswer& key) const {
  const TargetAnswer& a = Answer_;
  // (The target is read only once the look back knows that it still exists.)
  if (!(a.Epoch != 0 && a.List == key.List && a.Team == key.Team && engine::SameBits(a.Me, key.Me) &&
        a.Cam == key.Cam && engine::SameBits(a.CamSize, key.CamSize) && engine::SameBits(a.CamZoom, key.CamZoom) &&
        a.Screen == key.Screen && HeroesInRange_.size() == EnemiesInRange->size() && StillNearest(key) &&
        (!a.BestHero || a.BestHero->Alive())))
    return false;
  Answer_.Epoch = key.Epoch;
  return true;
}

bool GunRange::StillNearest(const TargetAnswer& key) const {
  // A few heroes that moved or came since leave the answer standing when
  // none of them is the camera or the target, and none in range could now
  // match or beat the target. More than a few: a new scan costs less.
  constexpr uint64_t kMostToLook = 8;
  const TargetAnswer& a = Answer_;
  if (a.Epoch == key.Epoch) return true;
  return engine::Transform::ForPointsSince(a.Epoch, kMostToLook, [&](const engine::Transform& point) {
    if (a.Cam && &point == &a.Cam->GetTransform()) return false;
    const Hero* other = Hero::OfPoint(point);
    if (!other) return true;  // no entry's hero
    if (other == a.BestHero) return false;
    const bool bEntered =
        std::any_of(HeroesInRange_.begin(), HeroesInRange_.end(), [other](const auto& h) { return h.Refers(*other); });
    if (!bEntered || !other->Alive() || other->TeamID() == a.Team) return true;
    const engine::Vec3 at = other->WorldPosition();
    if (a.Best && (at - a.Me).SqrLength() > a.BestSqr) return true;
    return !ScreenView(a.Cam, a.Screen).On(at);
  });
}

void GunRange::Consider(size_t i, TargetAnswer& answer, const ScreenView* View) const {
  engine::GameObject* go = (*EnemiesInRange)[i].Get();
  if (!go) return;
  const bool bHeroesKnown = HeroesInRange_.size() == EnemiesInRange->size();
  const Hero* hero = bHeroesKnown ? HeroesInRange_[i].Get() : go->GetComponent<Hero>();
  if (!hero) return;
  // The hero sits on the entered object, so its memorised position is the
  // object's. The tests are pure, and in a crowd most of those in range are
  // off screen, so with a view at hand the screen goes first; without one,
  // the screen test costs most and goes last.
  const engine::Vec3 at = hero->WorldPosition();
  if (View && !View->On(at)) return;
  if (!hero->Alive() || hero->TeamID() == answer.Team) return;
  const float sqr = (at - answer.Me).SqrLength();
  if (answer.Best && !(sqr < answer.BestSqr)) return;
  if (!View && !ExtensionMethods::IsOnScreen(answer.Cam, at, answer.Screen)) return;
  answer.Best = go;
  answer.BestHero = hero;
  answer.BestSqr = sqr;
}

engine::GameObject* GunRange::FindNearestVisibleEnemy() const {
  if (!EnemiesInRange) return nullptr;
  return FindNearest(AnswerKey());
}

engine::GameObject* GunRange::FindNearest(const TargetAnswer& sources) const {
  if (AnswerStands(sources)) return Answer_.Best;
  TargetAnswer key = sources;
  const ScreenView view(key.Cam, key.Screen);
  for (size_t i = 0; i < EnemiesInRange->size(); ++i) Consider(i, key, &view);
  // The camera is a watched point from the first answer that read it.
  if (key.Cam) const_cast<engine::Camera*>(key.Cam)->GetTransform().WatchPoint();
  // Entries changed from outside are not followed by the enters and exits.
  if (HeroesInRange_.size() == EnemiesInRange->size()) Answer_ = key;
  return key.Best;
}

void GunRange::UpdateTracking() { UpdateTracking(EnemiesInRange ? AnswerKey() : TargetAnswer{}); }

void GunRange::UpdateTracking(const TargetAnswer& key) {
  Movement* move = MoveComp.Get();
  if (!move) return;
  engine::GameObject* target = EnemiesInRange ? FindNearest(key) : nullptr;
  EnemyInRange = target;
  if (target) {
    move->TrackIt(target, kTrackTime);
    return;
  }
  if (!Game::Exist()) return;
  const BrawlMode* brawl = Game::I()->Brawl();
  if (!brawl || !brawl->BState) return;
  // While a target lasts, TrackIt takes no other: only the nearest enemy
  // being that same target changes anything, and a crowd's scan can stop
  // as soon as it knows that it is not.
  if (engine::GameObject* tracked = move->TrackedNow()) {
    if (brawl->BState->IsNearestEnemy(Pawn.Get(), tracked)) move->TrackIt(tracked, kTrackTime);
    return;
  }
  if (Hero* nearest = brawl->BState->GetNearestEnemy(Pawn.Get()))
    move->TrackIt(&nearest->GetGameObject(), kTrackTime);
}

}  // namespace game
