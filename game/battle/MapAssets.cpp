/*
 * Asks one registry for each entry of the map at creation, the root's when there is one and
 * otherwise a component on this object; only assets that are found add to the count.
 */
#include "game/battle/MapAssets.h"

#include "engine/core/GameObject.h"
#include "game/core/Game.h"
#include "game/services/AssetsStorage.h"

namespace game {

StreamingAssetsHandler* MapAssets::Registry() {
  if (Game::Exist())
    if (AssetsStorage* assets = Game::I()->GameAssets())
      if (StreamingAssetsHandler* handler = assets->StreamingHandler()) return handler;
  // On its own: the built-in packs, for as long as this scene lives.
  StreamingAssetsHandler* own = GetComponent<StreamingAssetsHandler>();
  // An own registry already on the object is used as it is; only a new one gets the built-in
  // folder.
  if (!own) {
    own = GetGameObject().AddComponent<StreamingAssetsHandler>();
    own->PacksFolder = BuiltPackPins().PacksFolder;
  }
  return own;
}

void MapAssets::OnCreate() {
  if (Assets.empty()) return;
  StreamingAssetsHandler* registry = Registry();
  if (!registry) return;
  for (const Entry& e : Assets)
    if (registry->GetAssetFromBundle<Asset>(e.Bundle, e.Name)) ++Loaded;
}

}  // namespace game
