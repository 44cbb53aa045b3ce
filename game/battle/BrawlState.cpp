#include "game/battle/BrawlState.h"

#include <algorithm>
#include <bit>
#include <sstream>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "game/battle/Hero.h"
#include "game/battle/HeroController.h"
#include "game/battle/PlayerController.h"
#include "game/battle/ScreenView.h"
#include "game/core/Game.h"
#include "game/framework/ExtensionMethods.h"

namespace game {

BrawlState::BrawlState(std::shared_ptr<FBrawlData> DataToSet) : BData(std::move(DataToSet)) {
  if (!BData) BData = std::make_shared<FBrawlData>();
}

float BrawlState::Now() { return static_cast<float>(engine::Time::RealtimeSinceStartup()); }

std::string BrawlState::BrawlStatistics::ToString() const {
  std::ostringstream out;
  out << "BrawlStatistics:\n";
  for (const auto& h : Heroes) out << h.PlayerID << " Lvl: " << h.Level << " Kills: " << h.Kills << "\n";
  out << "\nBrawl Duration: " << Duration;
  return out.str();
}

void BrawlState::BeginPlay() {
  // A timed match without a set length plays "forever"; 0 stays 0 (ends at once).
  if (Game::Exist() && BData->BType == EBrawlType::DEATHMATCH && BData->Duration < 0.0f)
    BData->Duration = kEndlessDuration;
  StartTime = Now();
  ElapsedTime = 0.0f;
  RemainedTime = BData->Duration;
  bRunning = true;
  bSafeIsland = false;
  SpawnedPlayersAmount = static_cast<int>(HeroesInBrawl.size());
  for (const auto& handle : HeroesInBrawl)
    if (Hero* hero = handle.Get())
      if (HeroController* c = hero->Controller.Get()) c->ReadyToBrawl();
}

void BrawlState::UpdateTimers() {
  ElapsedTime = Now() - StartTime;
  RemainedTime = BData->Duration - ElapsedTime;
}

void BrawlState::OnBrawlOver() {
  for (const auto& c : HControllers) {
    HeroController* controller = c.Get();
    Hero* pawn = controller ? controller->Pawn.Get() : nullptr;
    if (!pawn) continue;
    if (pawn->GetGameObject().ActiveSelf()) pawn->EndPlay();
    pawn->SetKills(0);
    pawn->SetLevel(0);
  }
  SpawnedPlayersAmount = 0;
  bRunning = false;
  bReviving = false;
}

HeroController* BrawlState::GetControllerByID(int PlayerID) const {
  for (const auto& c : HControllers)
    if (HeroController* controller = c.Get(); controller && controller->PlayerID == PlayerID) return controller;
  return nullptr;
}

Hero* BrawlState::GetHero(int PlayerID) const {
  HeroController* c = GetControllerByID(PlayerID);
  return c ? c->Pawn.Get() : nullptr;
}

PlayerController* BrawlState::GetPlayerController() const {
  if (HControllers.empty()) return nullptr;
  auto* player = dynamic_cast<PlayerController*>(HControllers.front().Get());
  if (!player) engine::Log::Error(kPlayerControllerFirst);
  return player;
}

int BrawlState::GetPlayerHeroLevel() const {
  const Hero* player = GetPlayerHero();
  return player ? player->Level() : 10;
}

engine::Vec3 BrawlState::GetPlayerPos() const {
  const Hero* player = GetPlayerHero();
  return player ? player->GetTransform().Position() : engine::Vec3{};
}

const BrawlState::RosterColumns& BrawlState::Roster() const {
  const uint64_t epoch = engine::Transform::PointEpoch();
  const size_t n = HeroesInBrawl.size();
  // The heroes are watched points: while the epoch stands, none has moved,
  // come, changed player or gone. A few advances that each name a point
  // (a death's revive, a teleport, within a physics step) need only those
  // heroes taken again; a move of the whole crowd, a departure or a
  // destruction, all of them.
  auto retake = [&](size_t i) {
    Hero* h = HeroesInBrawl[i].Get();
    const engine::Vec3 at = h ? h->WorldPosition() : engine::Vec3{};
    Roster_.H[i] = h;
    Roster_.PlayerID[i] = h ? h->PlayerID() : 0;
    Roster_.X[i] = at.x;
    Roster_.Y[i] = at.y;
    Roster_.Z[i] = at.z;
  };
  if (Roster_.Size() == n && RosterEpoch_ != 0) {
    if (epoch == RosterEpoch_) return Roster_;
    constexpr uint64_t kMostToRetake = 16;
    const bool bCaughtUp =
        engine::Transform::ForPointsSince(RosterEpoch_, kMostToRetake, [&](const engine::Transform& point) {
          const Hero* h = Hero::OfPoint(point);
          if (!h) return true;  // not a hero's (the camera)
          const auto it = std::find(Roster_.H.begin(), Roster_.H.end(), h);
          // A hero the roster does not hold (its entry was taken while it
          // was gone): take it all again.
          if (it == Roster_.H.end()) return false;
          retake(static_cast<size_t>(it - Roster_.H.begin()));
          return true;
        });
    if (bCaughtUp) {
      RosterEpoch_ = epoch;
      return Roster_;
    }
  }
  Roster_.H.resize(n);
  Roster_.PlayerID.resize(n);
  Roster_.X.resize(n);
  Roster_.Y.resize(n);
  Roster_.Z.resize(n);
  for (size_t i = 0; i < n; ++i) retake(i);
  RosterEpoch_ = epoch;
  return Roster_;
}

Hero* BrawlState::ScanNearestEnemy(const Hero* Subject, float* NearestSqr) const {
  const int subjectID = Subject->PlayerID();
  const bool bPlayer = subjectID == 0;
  const engine::Vec3 from = Subject->WorldPosition();
  const engine::Camera* cam = bPlayer ? engine::Camera::Main() : nullptr;
  // One view of the screen for the whole scan: it cannot change while the scan runs.
  const ScreenView screen(cam, cam ? ExtensionMethods::ScreenSizeNow() : std::pair<int, int>{0, 0});
  Hero* best = nullptr;
  float bestSqr = 1e10f;
  const RosterColumns& r = Roster();
  const float reach = SqrAIMaxTrackingDistance;
  // The heroes in spawn order. The tests are pure, so the cheap ones go
  // first: one that cannot beat the best so far, or a bot's target out of
  // its reach, needs neither the life test nor the screen test.
  auto consider = [&](size_t i, float sqr) {
    Hero* h = r.H[i];
    if (!h || r.PlayerID[i] == subjectID) return;
    if (best && !(sqr < bestSqr)) return;
    if (!bPlayer && sqr > reach) return;
    if (!h->Alive()) return;
    if (bPlayer && !screen.On({r.X[i], r.Y[i], r.Z[i]})) return;
    best = h;
    bestSqr = sqr;
  };
  // The same squared distance as Vec3::SqrLength of the difference, operation
  // for operation.
  auto sqrAt = [&](size_t i) {
    const float dx = r.X[i] - from.x, dy = r.Y[i] - from.y, dz = r.Z[i] - from.z;
    return dx * dx + dy * dy + dz * dz;
  };
  const size_t n = r.Size();
  size_t k = 0;
#if defined(__SSE2__)
  // Four heroes to a measure, and only those that might pass the distance
  // tests go through them one by one, in order: the best only gets nearer,
  // so a hero that fails against it now fails later in the scan as well.
  const __m128 fx = _mm_set1_ps(from.x), fy = _mm_set1_ps(from.y), fz = _mm_set1_ps(from.z);
  const __m128 vReach = _mm_set1_ps(reach);
  alignas(16) float sqr4[4];
  for (; k + 4 <= n; k += 4) {
    const __m128 dx = _mm_sub_ps(_mm_loadu_ps(r.X.data() + k), fx);
    const __m128 dy = _mm_sub_ps(_mm_loadu_ps(r.Y.data() + k), fy);
    const __m128 dz = _mm_sub_ps(_mm_loadu_ps(r.Z.data() + k), fz);
    const __m128 sqr = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
    unsigned may = best ? static_cast<unsigned>(_mm_movemask_ps(_mm_cmplt_ps(sqr, _mm_set1_ps(bestSqr)))) : 0xFu;
    if (!bPlayer) may &= static_cast<unsigned>(_mm_movemask_ps(_mm_cmpngt_ps(sqr, vReach)));
    if (may == 0) [[likely]]
      continue;
    _mm_store_ps(sqr4, sqr);
    for (; may != 0; may &= may - 1) {
      const auto lane = static_cast<size_t>(std::countr_zero(may));
      consider(k + lane, sqr4[lane]);
    }
  }
#endif
  for (; k < n; ++k) consider(k, sqrAt(k));
  *NearestSqr = bestSqr;
  return best;
}

namespace {
// Whether a kept answer stands after the few advances of the point epoch
// since it was taken: none of them was for the subject, the answer or the
// camera, and no hero they were for could now match or beat the answer.
// More than a few: a new scan costs less than the look.
bool StillNearest(const Hero& Subject, const Hero::NearestAnswer& Memo) {
  constexpr uint64_t kMostToLook = 8;
  const bool bPlayer = Subject.PlayerID() == 0;
  return engine::Transform::ForPointsSince(Memo.Epoch, kMostToLook, [&](const engine::Transform& point) {
    if (&point == &Subject.GetTransform()) return false;
    if (Memo.Nearest && &point == &Memo.Nearest->GetTransform()) return false;
    if (Memo.Cam && &point == &Memo.Cam->GetTransform()) return false;
    const Hero* other = Hero::OfPoint(point);
    if (!other || other->PlayerID() == Subject.PlayerID()) return true;
    const engine::Vec3 at = other->WorldPosition();
    const engine::Vec3 d = at - Subject.WorldPosition();
    const float sqr = d.x * d.x + d.y * d.y + d.z * d.z;
    if (Memo.Nearest && sqr > Memo.NearestSqr) return true;
    if (!bPlayer && sqr > Memo.SqrReach) return true;
    if (!other->Alive()) return true;
    return bPlayer && !ScreenView(Memo.Cam, Memo.Screen).On(at);
  });
}
}  // namespace

Hero* BrawlState::GetNearestEnemy(const Hero* Subject) const {
  if (!Subject) return nullptr;
  // A crowd's gun ranges ask for the same heroes again and again within a
  // step, while nothing the scan reads changes: the answer is kept with the
  // point epoch (every hero and the camera are watched points; a life that
  // begins, a team set and a destruction advance it too) and the values the
  // epoch does not cover. A hero that died or was turned off since leaves
  // the answer standing unless it is the answer.
  Hero::NearestAnswer key;
  key.Epoch = engine::Transform::PointEpoch();
  key.Asker = this;
  key.Heroes = HeroesInBrawl.size();
  key.SqrReach = SqrAIMaxTrackingDistance;
  if (Subject->PlayerID() == 0) {
    if (const engine::Camera* cam = engine::Camera::Main()) {
      key.Cam = cam;
      key.CamSize = cam->OrthographicSize;
      key.CamZoom = cam->Zoom;
      key.Screen = ExtensionMethods::ScreenSizeNow();
    }
  }
  Hero::NearestAnswer& memo = Subject->NearestAnswer_;
  // (The answer is read only once the look back knows that it still exists.)
  if (memo.Epoch != 0 && memo.Asker == key.Asker && memo.Heroes == key.Heroes &&
      engine::SameBits(memo.SqrReach, key.SqrReach) && memo.Cam == key.Cam && engine::SameBits(memo.CamSize, key.CamSize) &&
      engine::SameBits(memo.CamZoom, key.CamZoom) && memo.Screen == key.Screen && StillNearest(*Subject, memo) &&
      (!memo.Nearest || memo.Nearest->Alive())) {
    memo.Epoch = key.Epoch;
    return memo.Nearest;
  }
  if (key.Cam) const_cast<engine::Camera*>(key.Cam)->GetTransform().WatchPoint();
  key.Nearest = ScanNearestEnemy(Subject, &key.NearestSqr);
  memo = key;
  return key.Nearest;
}

bool BrawlState::IsNearestEnemy(const Hero* Subject, const engine::GameObject* Candidate) const {
  if (!Candidate) return false;
  const Hero* nearest = GetNearestEnemy(Subject);
  return nearest && &nearest->GetGameObject() == Candidate;
}

std::vector<Hero*> BrawlState::GetLiveHeroes(bool bExceptPlayer) const {
  std::vector<Hero*> out;
  for (const auto& h : HeroesInBrawl)
    if (Hero* hero = h.Get(); hero && hero->Alive() && !(bExceptPlayer && hero->PlayerID() == 0)) out.push_back(hero);
  return out;
}

int BrawlState::CountAliveHeroes() const {
  int alive = 0;
  for (const auto& h : HeroesInBrawl)
    if (const Hero* hero = h.Get(); hero && hero->Alive()) ++alive;
  return alive;
}

std::pair<int, int> BrawlState::GetAliveKills(int PlayerID) const {
  Hero* hero = GetHero(PlayerID);
  return {CountAliveHeroes() + BData->PlayersLimits.I2 - SpawnedPlayersAmount, hero ? hero->Kills() : 0};
}

void BrawlState::AddHero(Hero* NewHero) {
  if (!NewHero) return;
  for (const auto& h : HeroesInBrawl)
    if (h.Get() == NewHero) return;
  HeroesInBrawl.emplace_back(NewHero);
}

void BrawlState::IncreaseKillsCount(int PlayerID, int Delta) {
  if (Hero* hero = GetHero(PlayerID)) hero->IncreaseKillsCount(Delta);
}

int BrawlState::IsGameEnd() const {
  const HeroController* player = HControllers.empty() ? nullptr : HControllers.front().Get();
  const Hero* pawn = player && player->PlayerID == 0 ? player->Pawn.Get() : nullptr;
  if (pawn && pawn->Alive() && CountAliveHeroes() != 1) return -1;
  const std::vector<Hero*> live = GetLiveHeroes(false);
  return live.empty() ? -1 : live.front()->PlayerID();
}

BrawlState::BrawlStatistics BrawlState::GetBrawlStatistics() const {
  BrawlStatistics stats;
  for (const auto& h : HeroesInBrawl)
    if (Hero* hero = h.Get()) stats.Heroes.push_back({hero->PlayerID(), hero->Level(), hero->Kills()});
  stats.Duration = Now() - StartTime;
  return stats;
}

}  // namespace game
