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
//   missions, offerwall, second connection check -> tween system, root's
//   second init -> the loader overlay fades in -> first scene (the campaign
//   map for a player who never played, else "Lobby").
//
// Rules:
// - Every step is logged ("Start-up: ..."). Every step guards the manager
//   it uses: a missing ads or task manager is skipped (the ads one logged),
//   the chain goes on.
// - A step that fails (configs, assets, localisation, user) logs its fixed
//   error and opens the loading scene's message panel, whose Retry runs
//   that step again: the player is never left on the loading screen with
//   nothing to press. A missing manager the chain cannot do without logs
//   the unassigned-reference error and stops (a broken build, not a state
//   a retry can mend).
// - The connection check probes only a game that has a server: the
//   desktop game without one plays offline and says so. With a server, a
//   failed ping opens the no-connection panel, whose OK reports
//   "play_without_internet" and goes on offline. The pings are tasks of
//   the starter: they end with it.
// - A panel that cannot open (no canvas, no template) never holds the
//   chain: the no-connection notice is skipped, a terms panel that cannot
//   open is a failed step with its Retry.
// - Without a loader overlay in the loading scene the first scene loads at
//   once.
#include <functional>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/loop/Task.h"
#include "game/ui/StartupErrorPanel.h"

namespace game {

class Game;

class GameStarter : public engine::Component {
 public:
  static constexpr std::string_view kUnassigned = "Unassigned reference to object! Please assign in the editor!";
  static constexpr std::string_view kConfigsFailed = "Something went wrong here!";
  static constexpr std::string_view kAssetsFailed = "Unable to init ASSETS!";
  static constexpr std::string_view kLocaleFailed = "Unable to init Locale!";
  static constexpr std::string_view kUserFailed = "Unable to initialize the user!";
  static constexpr std::string_view kNoErrorPanel = "Start-up: the message panel could not open";
  static constexpr std::string_view kNoConnectionPanel =
      "Start-up: the no-connection panel could not open; playing offline";
  static constexpr std::string_view kStep = "Start-up: ";

  // The message of each failed step (localisation keys).
  struct Messages {
    static constexpr std::string_view Configs = "SID_STARTUP_ERROR_CONFIGS";
    static constexpr std::string_view Assets = "SID_STARTUP_ERROR_ASSETS";
    static constexpr std::string_view Locale = "SID_STARTUP_ERROR_LOCALE";
    static constexpr std::string_view User = "SID_STARTUP_ERROR_USER";
    static constexpr std::string_view Terms = "SID_STARTUP_ERROR_TERMS";
  };

  // The root object; set in the scene editor.
  engine::Handle<game::Game> Game;
  // The loading scene's message panel for a failed step; set in the scene
  // editor (found in the scene when not).
  engine::Handle<StartupErrorPanel> ErrorPanel;

  template <class A>
  void Reflect(A& a) {
    a.Field("Game", Game);
    a.Field("ErrorPanel", ErrorPanel);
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
  void CheckInternetAtStart();
  void OnFinishCheckInternerAtStart(bool IsOk);
  void OnClickOkInNoInternetPanel();
  void ContinueAfterCheckingInternet();
  void InitAfterAcceptTermsPolicy();
  void OnInitUserManagerDone(bool bSuccess);
  void LaunchTheGame();
  void Step(std::string_view what);
  // Opens the message panel for a failed step; Retry runs `retry`.
  void ShowFailure(std::string_view MessageKey, void (GameStarter::*retry)());
  // The root, or none with the unassigned-reference error (the chain stops).
  game::Game* Root();

  engine::Connection Waiting_;
  engine::TaskHandle Ping_;
};

}  // namespace game
