#pragma once
// What the shared widgets ask of the game around them: sprites of a bundle,
// interface sounds, the UI manager's shared colours, and the screen's
// size, safe area and density.
//
// Rules:
// - Every question has an answer without a game root (a widget gallery, a
//   test): sprites, templates and the UI manager are then those of the
//   scene when it has them, sounds are silent, colours are the built-in ones.
// - Tests may put in a screen of their own (a notched phone, a dense
//   display); an empty override restores the real one.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"
#include "game/data/BoostConfig.h"
#include "game/data/Resource.h"
#include "game/services/SoundManager.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
}

namespace game {
class UIManager;
}

namespace game::widgets {

// Whether the bundle holds a sprite of that name (and makes it drawable).
bool HasSprite(std::string_view name, std::string_view bundle);

// Gives the image that sprite when the bundle has it; false (image left as
// it was) when not.
bool SetSprite(engine::Image& image, std::string_view name, std::string_view bundle);
// The default icon of a resource kind: the sprite named after the kind in
// bundle "general". False when it is missing.
bool SetDefaultResIcon(engine::Image& image, ResType type);

// A copy of the UI template `name` of bundle "general" under `parent`
// (default: the scene's main canvas); null, silently, when the template is
// missing.
engine::GameObject* InstantiateGeneralUi(std::string_view name, engine::RectTransform* parent = nullptr);
// The engine's name of a template of bundle "general", opening the bundle
// when needed; empty when it has none (a UI manager's template resolver).
std::string GeneralTemplateName(std::string_view name);

// The root's UI manager, else one in the scene; null without either.
UIManager* Ui();
// The scene's main canvas: the object tagged "MainCanvas", else the first
// root canvas; null when there is none.
engine::RectTransform* MainCanvasRect();

// The localised text of a key through the root's locale, else the scene's;
// the key itself without either.
std::string LocalisedText(std::string_view key);

// Plays an interface sound through the root's sound manager, when there is one.
void PlayUiSound(SoundType sound);

// The shared colours the reward tiles and boost badges use.
engine::Color RewardTileColor(ResType type);
engine::Color BoostColor(BoostType type);

struct FScreenMetrics {
  float Width = 1280.0f;
  float Height = 720.0f;
  engine::RectF SafeArea{0.0f, 0.0f, 1280.0f, 720.0f};  // pixels, origin lower left
  float Dpi = 160.0f;
};
// The screen now: the override when set, else the drawable size with the
// whole screen as its safe area (desktops have no cutouts) and the display's
// density (160 when it cannot be asked).
FScreenMetrics ScreenMetrics();
void SetScreenMetricsOverride(std::optional<FScreenMetrics> metrics);

}  // namespace game::widgets
