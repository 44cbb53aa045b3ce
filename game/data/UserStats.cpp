/*
 * Keeps running counters of battles, kills, spending and watched ads, with increments going
 * through Add over masked values. Battle results arrive through BattleEnd and ads through
 * IncrementWatchAds. Spending arrives through OnResChange, once SubscibeOnInventoryEvents has
 * attached it to an inventory's change event.
 */
#include "game/data/UserStats.h"

#include "game/data/UserInventory.h"

namespace game {

UserStats::~UserStats() = default;

UserStats& UserStats::operator=(UserStats&& other) noexcept {
  if (this == &other) return *this;
  Wins_ = other.Wins_;
  Draws_ = other.Draws_;
  Defeats_ = other.Defeats_;
  Kills_ = other.Kills_;
  SpentGold_ = other.SpentGold_;
  SpentGems_ = other.SpentGems_;
  WatchedAds_ = other.WatchedAds_;
  return *this;
}

std::int32_t UserStats::Read(IntEncryptor& e) { return e.Value(); }

void UserStats::Write(IntEncryptor& e, std::int32_t v) { e.Value(v); }

void UserStats::Add(IntEncryptor& e, std::int32_t delta) {
  // Adding as unsigned makes an overflow wrap instead of being undefined: 2147483647 plus 1
  // becomes -2147483648.
  Write(e, static_cast<std::int32_t>(static_cast<std::uint32_t>(Read(e)) + static_cast<std::uint32_t>(delta)));
}

std::int32_t UserStats::TotalBattles() const {
  const auto sum = static_cast<std::uint32_t>(Wins()) + static_cast<std::uint32_t>(Draws()) +
                   static_cast<std::uint32_t>(Defeats());
  return static_cast<std::int32_t>(sum);
}

void UserStats::SubscibeOnInventoryEvents(UserInventory& inventory) {
  // The handler captures this, so the record must stay at its address while ResChange_ holds the
  // connection.
  ResChange_ = inventory.OnResChangeEvent.Add(
      [this](const Resource& Now, const Resource& Delta) { OnResChange(Now, Delta); });
}

void UserStats::BattleEnd(const BattleStats& bStats) {
  Add(Kills_, bStats.Kills);
  switch (bStats.Result) {
    case BattleResult::WIN: Add(Wins_, 1); break;
    case BattleResult::DRAW: Add(Draws_, 1); break;
    case BattleResult::DEFEAT: Add(Defeats_, 1); break;
  }
}

void UserStats::IncrementWatchAds(bool success) {
  if (success) Add(WatchedAds_, 1);
}

void UserStats::OnResChange(const Resource& /*Now*/, const Resource& Delta) {
  if (Delta.Amount >= 0) return;
  // Turns the negative delta into a positive amount, -30 into 30; unsigned arithmetic avoids
  // signed overflow for the lowest int32.
  const std::int32_t spent = static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(Delta.Amount));
  if (Delta.Type == ResType::HARD)
    Add(SpentGems_, spent);
  else if (Delta.Type == ResType::SOFT)
    Add(SpentGold_, spent);
}

}  // namespace game
