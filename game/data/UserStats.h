#pragma once
// The user's counters. Each is kept masked in memory (IntEncryptor) and
// appears in the JSON text only through its property.
//
// Rules:
// - Spent currency is counted from the inventory's change events: a negative
//   HARD delta adds to SpentGems, a negative SOFT delta to SpentGold;
//   everything else is ignored.
// - TotalBattles is Wins + Draws + Defeats: written to JSON, ignored on read.
#include <cstdint>
#include <string_view>

#include "engine/events/Event.h"
#include "engine/formats/Reflect.h"
#include "game/data/BattleStats.h"
#include "game/framework/IntEncryptor.h"

namespace game {

class UserInventory;
struct Resource;

class UserStats {
 public:
  static constexpr std::string_view TypeName = "VelkarTypeDefs.User.UserStats";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  UserStats() = default;
  ~UserStats();
  UserStats(const UserStats&) = delete;
  UserStats& operator=(const UserStats&) = delete;
  // Takes the counters; this record's inventory subscription stays.
  UserStats& operator=(UserStats&& other) noexcept;

  std::int32_t Wins() const { return Read(Wins_); }
  std::int32_t Draws() const { return Read(Draws_); }
  std::int32_t Defeats() const { return Read(Defeats_); }
  std::int32_t Kills() const { return Read(Kills_); }
  std::int32_t SpentGold() const { return Read(SpentGold_); }
  std::int32_t SpentGems() const { return Read(SpentGems_); }
  std::int32_t WatchedAds() const { return Read(WatchedAds_); }
  void SetWins(std::int32_t v) { Write(Wins_, v); }
  void SetDraws(std::int32_t v) { Write(Draws_, v); }
  void SetDefeats(std::int32_t v) { Write(Defeats_, v); }
  void SetKills(std::int32_t v) { Write(Kills_, v); }
  void SetSpentGold(std::int32_t v) { Write(SpentGold_, v); }
  void SetSpentGems(std::int32_t v) { Write(SpentGems_, v); }
  void SetWatchedAds(std::int32_t v) { Write(WatchedAds_, v); }
  std::int32_t TotalBattles() const;

  // Subscribes the spend counter to inventory.OnResChangeEvent. Once per
  // inventory; the subscription ends with this record or at the next call.
  void SubscibeOnInventoryEvents(UserInventory& inventory);
  // Kills, then one of Wins/Draws/Defeats by the result.
  void BattleEnd(const BattleStats& bStats);
  // A finish handler of rewarded ads: counts only watched ones.
  void IncrementWatchAds(bool success);
  // The spend counter itself.
  void OnResChange(const Resource& Now, const Resource& Delta);

  template <class A>
  void Reflect(A& a) {
    Prop(a, "Wins", Wins_);
    Prop(a, "Draws", Draws_);
    Prop(a, "Defeats", Defeats_);
    Prop(a, "Kills", Kills_);
    Prop(a, "SpentGold", SpentGold_);
    Prop(a, "SpentGems", SpentGems_);
    Prop(a, "WatchedAds", WatchedAds_);
    a.ReadOnly("TotalBattles", [this] { return TotalBattles(); });
  }

 private:
  // A property over a masked counter: the archive sees a plain int, read from
  // the counter before and written back after (which also re-masks it).
  template <class A>
  static void Prop(A& a, std::string_view name, IntEncryptor& counter) {
    std::int32_t v = Read(counter);
    a.Property(name, v);
    Write(counter, v);
  }
  static std::int32_t Read(IntEncryptor& e);
  static void Write(IntEncryptor& e, std::int32_t v);
  static void Add(IntEncryptor& e, std::int32_t delta);

  // mutable: reading a masked counter draws a new mask.
  mutable IntEncryptor Wins_;
  mutable IntEncryptor Draws_;
  mutable IntEncryptor Defeats_;
  mutable IntEncryptor Kills_;
  mutable IntEncryptor SpentGold_;
  mutable IntEncryptor SpentGems_;
  mutable IntEncryptor WatchedAds_;

  engine::ScopedConnection ResChange_;
};

}  // namespace game
