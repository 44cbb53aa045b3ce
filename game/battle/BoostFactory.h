#pragma once
// BoostFactory: turns a boost record into a boost. Built so far: every
// record becomes a boost of the common base, which has no effect of its
// own; the kinds by behaviour code come with the boost system.
#include <memory>

#include "game/battle/HeroBoosts.h"

namespace game {

struct BoostFactory {
  static std::shared_ptr<Hero::ABoostImplementation> Get(const BoostInfo& BData, int InstigatorID) {
    return std::make_shared<Hero::ABoostImplementation>(BData, InstigatorID);
  }
};

}  // namespace game
