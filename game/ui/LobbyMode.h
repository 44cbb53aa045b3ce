#pragma once
// LobbyMode: the lobby scene's controller, reached through the root's
// `Lobby` while the lobby is loaded.
//
// Not yet built: the lobby model, the lobby panels, the daily bonus, gifts
// and the superbox timer. Init only logs that the lobby is ready; the
// campaign panel and the daily-bonus panel do not exist yet, so
// ShowCampaign and ShowDailyBonusPanel only count their calls.
#include <string_view>

#include "engine/core/Component.h"

namespace game {

class LobbyMode : public engine::Component {
 public:
  static constexpr std::string_view kLobbyReady = "Lobby ready";

  bool bInitialized = false;
  int CampaignShows = 0;
  int DailyBonusShows = 0;

  void Init();
  void ShowCampaign() { ++CampaignShows; }
  void ShowDailyBonusPanel() { ++DailyBonusShows; }
};

}  // namespace game
