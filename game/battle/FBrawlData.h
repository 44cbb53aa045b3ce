#pragma once
// FBrawlData: everything about one match that is drawn by chance or taken
// from the user and the configs, fixed before the map's match starts - the
// mode and brawl type, the player limits, the duration, the bots' level
// factor and one FBrawlHero per player, the player first.
//
// A fresh record is built for every match (BrawlDataGenerator) and shared
// by reference between the match state, the spawner and the HUD; only the
// match state changes it (its Duration).
#include <cstdint>
#include <vector>

#include "game/battle/FBrawlHero.h"
#include "game/data/Enums.h"
#include "game/framework/GeneralTypes.h"

namespace game {

struct FBrawlData {
  enum class EBrawlModeType : std::int32_t { CAMPAIGN = 0, BRAWL = 1 };

  EBrawlModeType BrawlModeType = EBrawlModeType::CAMPAIGN;
  // ROAYLE plays the base rules, every other type the timed rules.
  EBrawlType BType = EBrawlType::ROAYLE;
  // I1: heroes on the field at the start, the player included; I2: heroes
  // that may enter the match in all, respawns included.
  IntInt PlayersLimits;
  float Duration = 0.0f;  // seconds; also the damage zone's shrink time
  // Bots' share of the player's in-match level (respawns, carried-over levels).
  float AILevelModifier = 0.0f;
  std::vector<FBrawlHero> Players;  // the player, then the bots in order made

  FBrawlData() = default;
  FBrawlData(EBrawlModeType BMType, EBrawlType Type, int PlayersOnField, int MaxPlayersInGame, float Time,
             float AILevelMF)
      : BrawlModeType(BMType),
        BType(Type),
        PlayersLimits(PlayersOnField, MaxPlayersInGame),
        Duration(Time),
        AILevelModifier(AILevelMF) {}
};

}  // namespace game
