#pragma once
// TaskManager: the root's daily missions, achievements and mission season.
// Not yet built: refreshing the daily missions, the mission season and the
// match-start trackers do nothing but count their calls, so the start-up
// chain and the match hook run through them.
#include "engine/core/Component.h"

namespace game {

class BrawlMode;

class TaskManager : public engine::Component {
 public:
  int RefreshCalls = 0;
  int SeasonInits = 0;
  int BrawlStarts = 0;

  void TryToRefreshDailyMissions() { ++RefreshCalls; }
  void InitMSeason() { ++SeasonInits; }
  // Subscribed by the root to every match's restart event.
  void OnBrawlStart(BrawlMode& brawl) {
    (void)brawl;
    ++BrawlStarts;
  }
};

}  // namespace game
