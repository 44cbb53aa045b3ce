#pragma once
// BoostFactory: turns a boost record into the boost kind its ImplUID names
// (the nineteen codes of BoostImpl, compared exactly). A missing record or
// an unknown code logs and gives none, which every apply path ignores.
#include <memory>
#include <string_view>

#include "game/battle/HeroBoosts.h"

namespace game {

struct BoostFactory {
  static constexpr std::string_view kUnableToCreate = "BoostFactory: Unable to create implementation for ";

  static std::shared_ptr<Hero::ABoostImplementation> Get(const BoostInfo* BInfo, int InstigatorID);
  static std::shared_ptr<Hero::ABoostImplementation> Get(const BoostInfo& BInfo, int InstigatorID) {
    return Get(&BInfo, InstigatorID);
  }
};

}  // namespace game
