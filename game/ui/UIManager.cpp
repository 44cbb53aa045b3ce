#include "game/ui/UIManager.h"

#include "game/core/Constants.h"

namespace game {

void UIManager::Init() { Panels.clear(); }

void UIManager::ResetForNewScene() {
  Panels.clear();
  MainCanvas_.Reset();
}

engine::GameObject* UIManager::MainCanvas() {
  if (!MainCanvas_) MainCanvas_ = engine::GameObject::FindWithTag(Constants::Tags::MainCanvas);
  return MainCanvas_.Get();
}

int UIManager::GetLoaderHelpIndex(bool bToBrawl) {
  if (bToBrawl) {
    LoaderHelplobbyIndex = LoaderHelplobbyIndex + 1 > 1 ? 0 : LoaderHelplobbyIndex + 1;
    return LoaderHelplobbyIndex;
  }
  LoaderHelpBrawlIndex = LoaderHelpBrawlIndex + 1 > 3 ? 3 : LoaderHelpBrawlIndex + 1;
  return LoaderHelpBrawlIndex;
}

}  // namespace game
