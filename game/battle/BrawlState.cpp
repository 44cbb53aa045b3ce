#include "game/battle/BrawlState.h"

#include <sstream>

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

const std::vector<BrawlState::RosterEntry>& BrawlState::Roster() const {
  const uint64_t epoch = engine::Transform::PointEpoch();
  if (epoch == RosterEpoch_ && Roster_.size() == HeroesInBrawl.size()) return Roster_;
  // The heroes are watched points: while the epoch stands, none has moved,
  // come, changed player or gone.
  Roster_.resize(HeroesInBrawl.size());
  for (size_t i = 0; i < HeroesInBrawl.size(); ++i) {
    Hero* h = HeroesInBrawl[i].Get();
    Roster_[i] = h ? RosterEntry{h, h->PlayerID(), h->WorldPosition()} : RosterEntry{};
  }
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
  // The heroes in spawn order.
  for (const RosterEntry& e : Roster()) {
    Hero* h = e.H;
    if (!h || e.PlayerID == subjectID) continue;
    const engine::Vec3 at = e.At;
    const engine::Vec3 d = at - from;
    const float sqr = d.x * d.x + d.y * d.y + d.z * d.z;
    // The tests are pure, so the cheap ones go first: one that cannot beat
    // the best so far, or a bot's target out of its reach, needs neither
    // the life test nor the screen test.
    if (best && !(sqr < bestSqr)) continue;
    if (!bPlayer && sqr > SqrAIMaxTrackingDistance) continue;
    if (!h->Alive()) continue;
    if (bPlayer && !screen.On(at)) continue;
    best = h;
    bestSqr = sqr;
  }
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
