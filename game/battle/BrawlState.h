#pragma once
// BrawlState: the plain record of one match - its set-up record, the hero
// controllers and heroes in spawn order, the running, reviving and
// safe-island flags, the match clock and the queries that controllers,
// guns, bots and the HUD ask.
//
// Rules:
// - The player's controller is the first of HControllers; anything else is
//   logged and the player reads as absent.
// - The match clock is the real time since start-up, not game time.
// - Lists keep spawn order; every query walks them in that order, so ties
//   go to the hero spawned first.
// - Holds handles only: a destroyed hero or controller reads as absent.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "game/battle/FBrawlData.h"

namespace engine {
class GameObject;
}

namespace game {

class Hero;
class HeroController;
class PlayerController;

class BrawlState {
 public:
  static constexpr std::string_view kPlayerControllerFirst = "PlayerController must be at first place in array!";
  // A timed match without a duration (Duration < 0) lasts this long.
  static constexpr float kEndlessDuration = 6174.0f;
  static constexpr float kDefaultSqrAIMaxTrackingDistance = 160.0f;

  struct HeroBrawlStatistics {
    int PlayerID = 0;
    int Level = 0;
    int Kills = 0;
  };
  struct BrawlStatistics {
    std::vector<HeroBrawlStatistics> Heroes;
    float Duration = 0.0f;
    // "BrawlStatistics:\n", "{id} Lvl: {level} Kills: {kills}\n" per hero, "\nBrawl Duration: {s}".
    std::string ToString() const;
  };

  explicit BrawlState(std::shared_ptr<FBrawlData> DataToSet);

  std::shared_ptr<FBrawlData> BData;
  std::vector<engine::Handle<HeroController>> HControllers;
  std::vector<engine::Handle<Hero>> HeroesInBrawl;
  bool bRunning = false;
  bool bReviving = false;
  bool bSafeIsland = false;
  float StartTime = 0.0f;
  float ElapsedTime = 0.0f;
  float RemainedTime = 0.0f;
  int SpawnedPlayersAmount = 0;
  float SqrAIMaxTrackingDistance = kDefaultSqrAIMaxTrackingDistance;

  void BeginPlay();
  void UpdateTimers();
  // End of a match that does not go on to the safe island.
  void OnBrawlOver();

  HeroController* GetControllerByID(int PlayerID) const;
  Hero* GetHero(int PlayerID) const;
  Hero* GetPlayerHero() const { return GetHero(0); }
  PlayerController* GetPlayerController() const;
  // The player's in-match level; 10 without a player hero.
  int GetPlayerHeroLevel() const;
  engine::Vec3 GetPlayerPos() const;
  // Kept per subject while nothing it was read from has changed.
  Hero* GetNearestEnemy(const Hero* Subject) const;
  // Whether GetNearestEnemy(Subject) is the hero on Candidate.
  bool IsNearestEnemy(const Hero* Subject, const engine::GameObject* Candidate) const;
  std::vector<Hero*> GetLiveHeroes(bool bExceptPlayer) const;
  int CountAliveHeroes() const;
  // (players left, that player's kills).
  std::pair<int, int> GetAliveKills(int PlayerID) const;
  void AddHero(Hero* NewHero);
  void IncreaseKillsCount(int PlayerID, int Delta);
  // -1 while the match goes on; else the first live hero's PlayerID (0: the
  // player is the last one alive), or -1 when nobody is alive.
  int IsGameEnd() const;
  BrawlStatistics GetBrawlStatistics() const;

  // The match clock: real seconds since start-up (overridable for tests).
  static float Now();

 private:
  // The nearest-enemy scan itself; the answer's squared distance goes to
  // NearestSqr.
  Hero* ScanNearestEnemy(const Hero* Subject, float* NearestSqr) const;

  // The roster as the scan reads it, in columns: each hero (null when gone),
  // its player and its position, taken again when the point epoch has moved
  // or the roster has grown. A death leaves it standing (life is read at the
  // scan). The positions lie side by side so that a scan measures four
  // heroes at a time.
  struct RosterColumns {
    std::vector<Hero*> H;
    std::vector<int> PlayerID;
    std::vector<float> X, Y, Z;
    size_t Size() const { return H.size(); }
  };
  const RosterColumns& Roster() const;
  mutable RosterColumns Roster_;
  mutable uint64_t RosterEpoch_ = 0;  // 0: none
};

}  // namespace game
