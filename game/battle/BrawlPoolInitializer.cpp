/*
 * Adds up how many bullets, blasts and impact effects the match's guns need and then hands the
 * totals to the scene's object pool. AddBulletRelatedTemplatesToPool is called for each armed hero
 * and merges its amounts by template name through AddPoolData. InitPoolForBrawl must follow the
 * last of these calls, because it passes on the sums as they stand.
 */
#include "game/battle/BrawlPoolInitializer.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "game/battle/GrenadeBullet.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/data/GunConfig.h"
#include "game/services/AssetsStorage.h"

namespace game {

engine::TemplateRef BrawlPoolInitializer::Find(std::string_view Name) const {
  if (Templates) return Templates(Name, kBulletsBundle);
  AssetsStorage* assets = Game::Exist() ? Game::I()->GameAssets() : nullptr;
  return assets ? assets->GetTemplate(Name, kBulletsBundle) : engine::TemplateRef{};
}

void BrawlPoolInitializer::AddBulletRelatedTemplatesToPool(const GunInfo& GInfo, GunType GType) {
  if (GType == GunType::MELEE) return;
  const engine::TemplateRef bullet = Find(GInfo.BulletUID);
  if (bullet.Empty()) {
    engine::Log::Error(std::string(kNoBullet) + GInfo.BulletUID);
    return;
  }
  const Configs* configs = Game::Exist() ? Game::I()->GameConfigs() : nullptr;
  // A handed-in counter wins over the configs. The result is raised to 1 below, since AddPoolData
  // ignores amounts of 0 or less.
  const int perShot = BulletsPerShot ? BulletsPerShot(GInfo) : configs ? configs->GetBulletAmount(&GInfo) : 1;
  const int amount = std::max(1, perShot);
  AddPoolData(bullet, amount, TheObjectPool::ResizePolicy::GROW);
  if (GType == GunType::GRENADE) {
    // A grenade's blast comes from a pool of its own.
    const engine::TemplateRef blast = Find(GrenadeBullet::ExplosionNameOf(GInfo.BulletUID));
    // A missing blast template is passed over without a log entry, and the bullet and impact are
    // still registered.
    if (!blast.Empty()) AddPoolData(blast, amount, TheObjectPool::ResizePolicy::REUSE);
  }
  if (GType == GunType::NONE) return;
  const std::string impactName = Constants::VFX::GetImpactName(GInfo.BulletUID);
  const engine::TemplateRef impact = Find(impactName);
  // The bullet registered above stays registered when its impact is missing.
  if (impact.Empty()) {
    engine::Log::Error(std::string(kNoImpact) + impactName);
    return;
  }
  AddPoolData(impact, amount, TheObjectPool::ResizePolicy::REUSE);
}

void BrawlPoolInitializer::AddPoolData(const engine::TemplateRef& Template, int Amount,
                                       TheObjectPool::ResizePolicy Policy) {
  if (Amount <= 0 || Template.Empty()) return;
  if (!PoolRuntimeObjects) PoolRuntimeObjects.emplace();
  auto it = PoolRuntimeObjects->find(Template.Name);
  if (it != PoolRuntimeObjects->end()) {
    // Two heroes whose guns fire 3 and 5 of the same bullet end up with one entry of size 8.
    it->second.Size += Amount;
    return;
  }
  TheObjectPool::Pool pool;
  pool.Tag = Template.Name;
  pool.Template = Template;
  pool.Size = Amount;
  pool.Resize = Policy;
  PoolRuntimeObjects->emplace(Template.Name, std::move(pool));
}

void BrawlPoolInitializer::InitPoolForBrawl() {
  // The map is made by the first registration, so a match with only melee guns has nothing to
  // create.
  if (!PoolRuntimeObjects) return;
  TheObjectPool* pools = TheObjectPool::Exist() ? TheObjectPool::I() : nullptr;
  if (!pools) return;
  for (const auto& [tag, pool] : *PoolRuntimeObjects) pools->RuntimeAdd(pool.Template, pool.Size, pool.Resize);
}

}  // namespace game
