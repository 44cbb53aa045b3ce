#include "game/ui/widgets/WidgetEnv.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTemplate.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/services/AssetsStorage.h"
#include "game/services/Locale.h"
#include "game/ui/UIManager.h"

namespace game::widgets {

namespace {
// One screen for the process: the widgets are main-thread only, and tests
// reset it when they are done.
std::optional<FScreenMetrics>& ScreenOverride() {
  static std::optional<FScreenMetrics> metrics;
  return metrics;
}

AssetsStorage* Assets() {
  if (Game::Exist())
    if (AssetsStorage* a = Game::I()->GameAssets()) return a;
  return engine::FindFirstObjectOfType<AssetsStorage>(true);
}
}  // namespace

UIManager* Ui() {
  if (Game::Exist())
    if (UIManager* ui = Game::I()->UI()) return ui;
  return engine::FindFirstObjectOfType<UIManager>(true);
}

bool HasSprite(std::string_view name, std::string_view bundle) {
  if (name.empty()) return false;
  AssetsStorage* assets = Assets();
  if (!assets) return false;
  // Asked by name first: a sprite that is simply not there (an optional big
  // icon) is no error. Fetching it opens its bundle, which hands it to the
  // renderers.
  const auto names = assets->GetAllAssetsInBundle(bundle);
  if (!names) return assets->GetSprite(name, bundle) != nullptr;  // opens the bundle
  if (std::find(names->begin(), names->end(), name) == names->end()) return false;
  return assets->GetSprite(name, bundle) != nullptr;
}

bool SetSprite(engine::Image& image, std::string_view name, std::string_view bundle) {
  if (!HasSprite(name, bundle)) return false;
  image.Sprite = std::string(name);
  image.Bundle = std::string(bundle);
  return true;
}

bool SetDefaultResIcon(engine::Image& image, ResType type) {
  return SetSprite(image, EnumToString(type), Constants::AssetBundleNames::General);
}

engine::RectTransform* MainCanvasRect() {
  if (UIManager* ui = Ui())
    if (engine::RectTransform* rt = ui->MainCanvasRect()) return rt;
  if (engine::GameObject* tagged = engine::GameObject::FindWithTag(Constants::Tags::MainCanvas))
    if (auto* rt = tagged->GetComponent<engine::RectTransform>()) return rt;
  for (engine::GameObject* root : engine::AllRootObjects())
    if (root->ActiveInHierarchy() && root->GetComponent<engine::Canvas>())
      return root->GetComponent<engine::RectTransform>();
  return nullptr;
}

std::string GeneralTemplateName(std::string_view name) {
  // Asking the storage opens the bundle, which hands its templates to the engine.
  if (AssetsStorage* assets = Assets()) {
    std::string found = assets->GetTemplate(name, Constants::AssetBundleNames::General).Name;
    if (!found.empty()) return found;
  }
  return engine::TemplateLibrary().Exists(name) ? std::string(name) : std::string();
}

engine::GameObject* InstantiateGeneralUi(std::string_view name, engine::RectTransform* parent) {
  const std::string engineName = GeneralTemplateName(name);
  if (engineName.empty()) return nullptr;
  return engine::InstantiateUi(engineName, parent ? parent : MainCanvasRect());
}



std::string LocalisedText(std::string_view key) { return Locale::Lookup(key); }

void PlayUiSound(SoundType sound) {
  if (!Game::Exist()) return;
  if (SoundManager* s = Game::I()->SoundManager()) s->PlaySound(sound, -1);
}

engine::Color RewardTileColor(ResType type) {
  if (UIManager* ui = Ui()) {
    if (type == ResType::SOFT) return ui->BcgrColorSoft;
    if (type == ResType::REVIVE) return ui->BcgrColorRevive;
    return ui->BcgrColorHard;
  }
  // Soft currency on gold, revives on green, everything else on violet.
  switch (type) {
    case ResType::SOFT: return {0.96f, 0.71f, 0.19f, 1.0f};
    case ResType::REVIVE: return {0.30f, 0.74f, 0.42f, 1.0f};
    default: return {0.52f, 0.36f, 0.88f, 1.0f};
  }
}

engine::Color BoostColor(BoostType type) {
  if (UIManager* ui = Ui()) return ui->GetBoostColor(type);
  // One hue per boost family, bright enough to tell apart on a dark card.
  switch (type) {
    case BoostType::A: return {0.90f, 0.32f, 0.30f, 1.0f};
    case BoostType::B: return {0.28f, 0.62f, 0.95f, 1.0f};
    case BoostType::C: return {0.36f, 0.80f, 0.42f, 1.0f};
    case BoostType::D: return {0.96f, 0.74f, 0.22f, 1.0f};
    case BoostType::E: return {0.70f, 0.45f, 0.92f, 1.0f};
    default: return {0.8f, 0.8f, 0.8f, 1.0f};
  }
}

FScreenMetrics ScreenMetrics() {
  if (ScreenOverride()) return *ScreenOverride();
  FScreenMetrics m;
  const engine::Vec2 size = engine::Canvas::ScreenSize();
  m.Width = size.x;
  m.Height = size.y;
  m.SafeArea = {0.0f, 0.0f, size.x, size.y};
  // The display's density is asked once (the safe-area fitter reads the
  // screen every frame); a headless run never has one.
  static float displayDpi = 0.0f;
  if (displayDpi <= 0.0f && SDL_WasInit(SDL_INIT_VIDEO)) {
    float ddpi = 0.0f;
    if (SDL_GetDisplayDPI(0, &ddpi, nullptr, nullptr) == 0 && ddpi > 0.0f) displayDpi = ddpi;
  }
  if (displayDpi > 0.0f) m.Dpi = displayDpi;
  return m;
}

void SetScreenMetricsOverride(std::optional<FScreenMetrics> metrics) { ScreenOverride() = std::move(metrics); }

}  // namespace game::widgets
