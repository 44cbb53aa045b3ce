#pragma once
// BrawlPoolInitializer: the pools one match needs for its heroes' bullets
// and their impact effects, collected while the heroes spawn and created
// in the scene's object pool once all of them are in.
//
// Rules:
// - Per template name: the first registration fixes the resize policy,
//   every registration adds its amount, so a bullet's pool holds the sum
//   of the bullets per shot of the heroes that fire it (at least one each).
// - MELEE guns add nothing; a gun of type NONE adds its bullet, no impact.
// - A template name that already has a pool in the scene keeps that pool.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/TemplateRef.h"
#include "game/data/Enums.h"
#include "game/framework/TheObjectPool.h"

namespace game {

struct GunInfo;

class BrawlPoolInitializer {
 public:
  static constexpr std::string_view kNoBullet = "Unable to get bullet prefab! ";
  static constexpr std::string_view kNoImpact = "Unable to get bullet impact prefab! ";
  static constexpr std::string_view kBulletsBundle = "bullets";

  // Where templates come from: the root's asset storage by default; tests
  // hand in their own.
  using TemplateSource = std::function<engine::TemplateRef(std::string_view Name, std::string_view Bundle)>;
  TemplateSource Templates;
  // Bullets per shot of a gun: the config hub's count by default (1
  // without a root); tests hand in their own.
  std::function<int(const GunInfo&)> BulletsPerShot;

  std::optional<std::map<std::string, TheObjectPool::Pool, std::less<>>> PoolRuntimeObjects;

  void AddBulletRelatedTemplatesToPool(const GunInfo& GInfo, GunType GType);
  void InitPoolForBrawl();

 private:
  void AddPoolData(const engine::TemplateRef& Template, int Amount, TheObjectPool::ResizePolicy Policy);
  engine::TemplateRef Find(std::string_view Name) const;
};

}  // namespace game
