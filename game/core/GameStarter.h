#pragma once
// GameStarter: brings the game from a cold start on the loading scene to its
// first playable scene.
//
// The chain, each step started with a completion callback that first
// unsubscribes itself and then either stops with a logged error or starts
// the next step:
//   root's first init -> configs loaded (and synced when online) -> asset
//   storage initialised -> ads -> localisation -> connection check ->
//   terms of use (new player only) -> user restored or created -> daily
//   missions, connection check, offerwall -> root's second init -> first
//   scene (the campaign map for a player who never played, else "Lobby").
// Every step is logged ("Start-up: ..."); a failed step logs its error and
// the chain stops there, leaving the game on the loading scene.
//
// Not yet built, reported as success so the chain runs through: the ads
// and offerwall start (the ads manager is a stand-in), the connection checks
// (no probe is sent), the terms panel (accepted at once), the daily missions
// (the task manager is a stand-in), the tween system and the loader overlay
// (the first scene loads at once).
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"

namespace game {

class Game;

class GameStarter : public engine::Component {
 public:
  static constexpr std::string_view kUnassigned = "Unassigned reference to object! Please assign in the editor!";
  static constexpr std::string_view kConfigsFailed = "Something went wrong here!";
  static constexpr std::string_view kAssetsFailed = "Unable to init ASSETS!";
  static constexpr std::string_view kLocaleFailed = "Unable to init Locale!";
  static constexpr std::string_view kUserFailed = "Unable to initialize the user!";
  static constexpr std::string_view kStep = "Start-up: ";

  // The root object; set in the scene editor.
  engine::Handle<game::Game> Game;

  template <class A>
  void Reflect(A& a) {
    a.Field("Game", Game);
  }

  // Adds the folders of the built configs to the built-in resource folders
  // when the resource folders hold no config yet (a build tree keeps them
  // apart from the text resources).
  static void AddBuiltInConfigFolders();

 protected:
  void Start() override;

 private:
  void LoadGameConfigs();
  void OnConfigsLoaded(bool bSuccess);
  void InitGameAssets();
  void OnAssetsInitDone(bool bSuccess);
  void InitAdsAnalytics();
  void InitLocale();
  void OnLocaleInitDone(bool bSuccess);
  void OnFinishCheckInternerAtStart(bool IsOk);
  void OnClickOkInNoInternetPanel();
  void ContinueAfterCheckingInternet();
  void InitAfterAcceptTermsPolicy();
  void OnInitUserManagerDone(bool bSuccess);
  void LaunchTheGame();
  void Step(std::string_view what);
  // The root, or none with the unassigned-reference error (the chain stops).
  game::Game* Root();

  engine::Connection Waiting_;
};

}  // namespace game
