#include "game/data/BrawlConfig.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/core/Constants.h"
#include "game/data/UserName.h"
#include "game/data/SaturatingInt.h"

namespace game {

std::int32_t BrawlConfig::GetHeroLevelExp(int Level) const {
  if (HeroLevelExp.empty()) return 10;
  if (Level < 0) Level = 0;
  const std::size_t i = std::min(static_cast<std::size_t>(Level), HeroLevelExp.size() - 1);
  // The level-up loop subtracts this until the experience runs out; a 0 or
  // negative entry would never let it end.
  return std::max<std::int32_t>(1, HeroLevelExp[i]);
}

std::optional<ResourceList> GetRewardForBrawl(const BrawlConfig* Brawl, int WinTeamID, int PlayerHeroLevel,
                                              const engine::Object* LogContext) {
  if (WinTeamID == GaveUpResultID) return std::nullopt;
  if (!Brawl || Brawl->Reward.size() != 3) return std::nullopt;
  const std::size_t pick = WinTeamID == 0 ? 0 : (WinTeamID < 0 ? 1 : 2);
  const auto& chosen = Brawl->Reward[pick];
  if (!chosen) {
    engine::Log::Error("Bad brawl data!", LogContext);
    return std::nullopt;
  }
  ResourceList out;
  out.Data.reserve(chosen->Data.size());
  for (const Resource& r : chosen->Data) {
    std::int32_t amount = r.Amount;
    if (r.Type == ResType::SOFT) {
      // A huge level or amount pays the most an int holds, never a wrapped
      // (possibly negative) sum.
      const std::int64_t scaled = static_cast<std::int64_t>(r.Amount) * (1 + static_cast<std::int64_t>(PlayerHeroLevel));
      amount = SaturateToInt32(scaled);
    }
    out.Data.emplace_back(r.Type, amount, -1);
  }
  return out;
}

std::optional<std::array<float, 3>> StepAmountTimeForExpPickups(const BrawlConfig* Brawl) {
  if (!Brawl || !Brawl->ExperienceInfo) return std::nullopt;
  const auto& e = *Brawl->ExperienceInfo;
  return std::array<float, 3>{e.Step, e.Amount, e.RespawnTime};
}

void UpdatePlayersNamesForBrawl(const std::vector<std::string>* EntryUserNames, std::vector<std::string>& Names,
                                std::string_view PlayerName, const RandomDistinct& draw) {
  if (!EntryUserNames || EntryUserNames->size() <= 10) return;
  if (Names.size() > 4) return;
  const int n = static_cast<int>(EntryUserNames->size());
  const std::vector<int> positions = draw ? draw(n / 3, n) : std::vector<int>{};
  if (positions.empty()) return;
  const std::string_view self = PlayerName.empty() ? std::string_view("SomeUserName") : PlayerName;
  for (int pos : positions) {
    if (pos < 0 || pos >= n) continue;
    // Other players wrote these: only plain text of a name's length reaches a bot.
    std::optional<std::string> name = BotNameFromLeaderboard((*EntryUserNames)[static_cast<std::size_t>(pos)]);
    if (!name || name->starts_with(Constants::DEFAULT_USER_NAME) || *name == self) continue;
    Names.push_back(std::move(*name));
  }
}

}  // namespace game
