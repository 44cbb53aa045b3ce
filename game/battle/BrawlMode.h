#pragma once
// BrawlMode: the match controller of a map scene.
//
// At creation it registers with the root (Game::OnBrawlSceneLoaded), which
// subscribes to its two events and starts the match with NewGame and the
// campaign's set-up record. NewGame makes the match state, the rules, the
// arena restart, the heroes and the per-match pools, then starts the match;
// deaths come in through OnHeroDead; the end runs through BrawOver (the win
// wait) and the HUD's game-over step into GameOver, which books the result.
//
// Rules:
// - A refused set-up (none given) starts nothing: the error is logged and
//   the root goes back to the lobby.
// - GameOver books a match exactly once: user stats, the "User/BattleEnd/"
//   request, analytics and the campaign move happen once, OnBrawlOver is
//   raised once; it also stops the win wait and the revive wait, so a
//   give-up during either cannot book a second time. A restart opens the
//   next match for booking.
// - The match-over task and the result request are tasks of this
//   component; its match random source is seeded from the run's.
// - Main thread only.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"
#include "engine/events/Event.h"
#include "engine/loop/Task.h"
// Complete for the editor-set handles of Reflect (the root registers this type).
#include "game/battle/BrawlPlayerSpawner.h"
#include "game/battle/EmojiController.h"
#include "game/battle/Environment.h"
#include "game/battle/UIBrawlController.h"
#include "game/core/Constants.h"
#include "game/data/Enums.h"
#include "game/data/Resource.h"

namespace engine {
class GameObject;
}

namespace game {

struct FBrawlData;
struct BattleStats;
class BrawlState;
class BrawlRules;
class BrawlPlayerSpawner;
class BrawlPoolInitializer;
class Environment;
class UIBrawlController;

class BrawlMode : public engine::Component {
 public:
  static constexpr int kGiveUp = 6174;
  static constexpr float kWinWait = 3.0f;
  static constexpr std::string_view kAlreadyRunning = "Brawl is already running!";
  static constexpr std::string_view kUnableToRevive = "Unable to Revive User for some reasons:(";
  static constexpr std::string_view kNoSetUp = "The match has no set-up! Back to the lobby.";
  static constexpr std::string_view kSecondSetUp = "The match already has its set-up; a second one is ignored.";
  static constexpr std::string_view kAlreadyBooked = "The match is already booked; game over ignored.";
  static constexpr std::string_view kHealthPortion = "HealthPortion";
  static constexpr std::string_view kHeroDeadVFX = "VFX_HeroDead";
  // Out of 100 draws, this many drop a health portion.
  static constexpr int kHealthPortionChance = 30;
  // "Game over coroutine is already running or game is already end!! {bRunning}".
  static std::string GameOverRefusal(bool bRunning);

  engine::Event<Constants::Delegates::OnBrawlRestart> OnBrawlRestart;
  engine::Event<Constants::Delegates::OnBrawlOver> OnBrawlOver;

  // ---- editor-set
  engine::Handle<engine::GameObject> FlyDownAnimation;
  engine::Handle<UIBrawlController> UIBrawl;
  engine::Handle<BrawlPlayerSpawner> BPS;
  engine::Handle<Environment> Env;
  // The emoji display; optional.
  engine::Handle<EmojiController> Emoji;

  template <class A>
  void Reflect(A& a) {
    a.Field("FlyDownAnimation", FlyDownAnimation);
    a.Field("UIBrawl", UIBrawl);
    a.Field("BPS", BPS);
    a.Field("Env", Env);
    a.Field("Emoji", Emoji);
  }

  // ---- made by NewGame
  std::unique_ptr<BrawlState> BState;
  std::unique_ptr<BrawlPoolInitializer> BPI;
  engine::Handle<BrawlRules> Rules;
  engine::TaskHandle BrawlOverTaskHandle;
  // The match's own random source (health portions).
  engine::Random Rnd;

  BrawlMode();
  ~BrawlMode() override;

  void NewGame(std::shared_ptr<const FBrawlData> Data);
  void Restart(EBrawlType BType, bool bFirstITime);
  // False (logged) when the revive could not be paid or made.
  bool PayAndRevive(const Resource* Cost);
  void UseVipRevive();
  void UseAdsRevive();
  void BrawOver(int WinTeamID);
  void GameOver(int WinTeamID, int Attempt);
  void OnHeroDead(engine::GameObject* GO, int InstigatorID);
  void InitFlyingDownAnim();
  // Shows an emoji type above T through Emoji, when set.
  void ShowEmoji(EEmojiType Type, engine::Transform* T);

  // The stats a result books: WIN for 0, DRAW below 0, DEFEAT otherwise.
  BattleStats GetBattleStats(int WinTeamID) const;
  // The result request's body: {"Result": n, "Kills": n}.
  static std::string BattleStatsJson(const BattleStats& Stats);

  // The brawl type of the current set-up; without one, the type set with
  // SetBrawlType (a controller the root's tests drive directly).
  std::optional<EBrawlType> BrawlType() const;
  void SetBrawlType(std::optional<EBrawlType> Type) { BrawlType_ = Type; }
  // Set-ups started on this controller.
  int Games() const { return Games_; }
  // Results booked on this controller.
  int Bookings() const { return Bookings_; }
  bool IsBooked() const { return bBooked_; }

 protected:
  void OnCreate() override;

 private:
  engine::Task BrawlOverTask(int WinTeamID);
  void SendBrawlResultOnServer(const BattleStats& Stats);

  std::optional<EBrawlType> BrawlType_;
  int Games_ = 0;
  int Bookings_ = 0;
  bool bBooked_ = false;
};

// Registers the match's component types (spawner, HUD stand-in, arena,
// camera follow, fly-down, controllers) for scene and template files.
void RegisterBrawlComponents();

}  // namespace game
