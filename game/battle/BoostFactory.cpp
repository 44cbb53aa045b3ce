/*
 * Looks up a boost record's ImplUID in a fixed table of codes and calls the maker beside it, which
 * builds the concrete kind behind the common base pointer. The table is scanned from the top, so
 * the first equal code wins. A new kind needs an entry here, or its records end in the logged
 * failure.
 */
#include "game/battle/BoostFactory.h"

#include <array>
#include <utility>

#include "engine/core/Log.h"
#include "game/battle/BoostBulletKinds.h"
#include "game/battle/BoostGunFire.h"
#include "game/battle/BoostHeroKinds.h"

namespace game {

namespace {

using Maker = std::shared_ptr<Hero::ABoostImplementation> (*)(const BoostInfo&, int);

// Gives each kind a plain function of the same signature, which is what lets one table hold them.
template <class K>
std::shared_ptr<Hero::ABoostImplementation> Make(const BoostInfo& info, int instigator) {
  return std::make_shared<K>(info, instigator);
}

// The 19 must match the list: with fewer entries the rest would hold an empty code and a null
// maker, which a record with an empty ImplUID would match and call.
constexpr std::array<std::pair<std::string_view, Maker>, 19> kKinds{{
    {BoostImpl::AS, &Make<BAS>},
    {BoostImpl::BDMG, &Make<BBulletDamage>},
    {BoostImpl::BDistance, &Make<BBulletDistance>},
    {BoostImpl::BRicochet, &Make<BBulletRicochet>},
    {BoostImpl::BSize, &Make<BBulletSize>},
    {BoostImpl::BSpawnBoost, &Make<Hero::BBulletSpawnBoost>},
    {BoostImpl::BSpeed, &Make<BBulletSpeed>},
    {BoostImpl::GFire, &Make<Hero::BGunFire>},
    {BoostImpl::GFireMF, &Make<BGunFireMF>},
    {BoostImpl::GFR, &Make<BGunFireRate>},
    {BoostImpl::HDOT, &Make<BHeroDOT>},
    {BoostImpl::HDeltaHPMF, &Make<BHeroDeltaHPMF>},
    {BoostImpl::HHeal, &Make<BHeroHealthDelta>},
    {BoostImpl::HMaxHP, &Make<BHeroMaxHP>},
    {BoostImpl::HPunch, &Make<BHeroPunch>},
    {BoostImpl::HSpeed, &Make<BHeroSpeed>},
    {BoostImpl::HXP, &Make<BHeroXP>},
    {BoostImpl::NewBoost, &Make<BNewBoost>},
    {BoostImpl::SpawnObject, &Make<BSpawnObject>},
}};

}  // namespace

std::shared_ptr<Hero::ABoostImplementation> BoostFactory::Get(const BoostInfo* BInfo, int InstigatorID) {
  if (BInfo)
    for (const auto& [code, make] : kKinds)
      if (code == BInfo->ImplUID) return make(*BInfo, InstigatorID);
  engine::Log::Error(std::string(kUnableToCreate) + (BInfo ? BInfo->ToString() : std::string("null")));
  return nullptr;
}

}  // namespace game
