#pragma once
// BrawlMode: the match controller of a map scene.
//
// Built so far: only what the root needs of it. At creation it registers
// with the root (Game::OnBrawlSceneLoaded), which subscribes to its two
// events and starts the match with NewGame. NewGame and Restart raise
// OnBrawlRestart; GameOver raises OnBrawlOver last, as the finished game-over
// step will. Not yet built: match state, rules, spawning, heroes, bots - a
// map scene is an empty arena and nothing ends a match by itself.
#include <memory>
#include <optional>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "game/core/Constants.h"
#include "game/data/Enums.h"

namespace game {

struct FBrawlData;

class BrawlMode : public engine::Component {
 public:
  engine::Event<Constants::Delegates::OnBrawlRestart> OnBrawlRestart;
  engine::Event<Constants::Delegates::OnBrawlOver> OnBrawlOver;

  // Takes the set-up record (none while no generator exists) and starts.
  void NewGame(std::shared_ptr<const FBrawlData> BData);
  void Restart() { OnBrawlRestart.Invoke(*this); }
  // The match is over: raises OnBrawlOver(WinTeamID, player's hero level).
  void GameOver(int WinTeamID, int PlayerHeroLevel) { OnBrawlOver.Invoke(WinTeamID, PlayerHeroLevel); }

  // The brawl type of the running match's set-up; none without one. Until
  // the set-up record is built the type is set directly (SetBrawlType).
  std::optional<EBrawlType> BrawlType() const { return BrawlType_; }
  void SetBrawlType(std::optional<EBrawlType> type) { BrawlType_ = type; }
  const std::shared_ptr<const FBrawlData>& BData() const { return BData_; }
  int Games() const { return Games_; }

 protected:
  void OnCreate() override;

 private:
  std::shared_ptr<const FBrawlData> BData_;
  std::optional<EBrawlType> BrawlType_;
  int Games_ = 0;
};

}  // namespace game
