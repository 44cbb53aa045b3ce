#pragma once
// Colour and alpha tweens of the drawing components, and the alpha sources
// that let fades and clips find "the alpha" of an object.
//
// Alpha sources: a fade of a whole object (TweenFade(GameObject&), clip
// tracks on "Alpha") asks each source in turn for a float it can drive; the
// newest registered source is asked first, the built-in ones (sprite, shape,
// text colour alpha) last. A module with its own notion of alpha adds one
// source, e.g. a UI canvas group:
//   RegisterAlphaSource([](GameObject& go) -> FloatAccess {
//     auto* g = go.GetComponent<CanvasGroup>();
//     if (!g) return {};
//     return {g, [g] { return g->Alpha; }, [g](float a) { g->Alpha = a; }};
//   });
#include <functional>

#include "engine/anim/Tween.h"

namespace engine {

class GameObject;
class SpriteRenderer;
class ShapeRenderer;
class TextRenderer;

Tween TweenColor(SpriteRenderer& r, Color to, float seconds);
Tween TweenColor(ShapeRenderer& r, Color to, float seconds);
Tween TweenColor(TextRenderer& r, Color to, float seconds);
Tween TweenFade(SpriteRenderer& r, float alpha, float seconds);
Tween TweenFade(ShapeRenderer& r, float alpha, float seconds);
Tween TweenFade(TextRenderer& r, float alpha, float seconds);

// A float of some component, with the component whose life bounds it.
struct FloatAccess {
  const Object* Owner = nullptr;
  std::function<float()> Get;
  std::function<void(float)> Set;
  explicit operator bool() const { return Owner && Get && Set; }
};
using AlphaSource = std::function<FloatAccess(GameObject&)>;

void RegisterAlphaSource(AlphaSource source);
// The first source that knows the object; empty when none does.
FloatAccess FindAlpha(GameObject& go);
// Fades whatever FindAlpha finds; an inactive tween (and a warning) when nothing.
Tween TweenFade(GameObject& go, float alpha, float seconds);

}  // namespace engine
