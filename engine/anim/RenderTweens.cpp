/*
 * Makes colour and alpha tweens for render components, and keeps the shared list of sources
 * through which a fade of a whole object finds something to drive. The typed overloads bind
 * straight to one component. The GameObject overload asks FindAlpha for an owner, a getter and a
 * setter and passes them to Tweens::To, so the tween is tied to the component found, not to the
 * object.
 */
#include "engine/anim/RenderTweens.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"

namespace engine {

namespace {
constexpr const char* kNoAlpha = "Nothing to fade on this object";

template <class R>
Tween ColorOf(R& r, Color to, float seconds) {
  // Both lambdas hold this raw pointer; binding the tween to r stops them running once r is gone.
  R* p = &r;
  return Tweens::To<Color>(
      r, [p] { return p->Color; }, [p](Color c) { p->Color = c; }, to, seconds);
}

template <class R>
Tween AlphaOf(R& r, float alpha, float seconds) {
  R* p = &r;
  return Tweens::To<float>(
      r, [p] { return p->Color.a; }, [p](float a) { p->Color.a = a; }, alpha, seconds);
}

template <class R>
FloatAccess ColorAlpha(GameObject& go) {
  R* r = go.GetComponent<R>();
  if (!r) return {};
  return {r, [r] { return r->Color.a; }, [r](float a) { r->Color.a = a; }};
}

std::vector<AlphaSource>& Sources() {
  // FindAlpha reads from the back, so the sprite is tried first, then the shape, then the text.
  static std::vector<AlphaSource> sources = {ColorAlpha<TextRenderer>, ColorAlpha<ShapeRenderer>,
                                             ColorAlpha<SpriteRenderer>};
  return sources;
}
}  // namespace

Tween TweenColor(SpriteRenderer& r, Color to, float seconds) { return ColorOf(r, to, seconds); }
Tween TweenColor(ShapeRenderer& r, Color to, float seconds) { return ColorOf(r, to, seconds); }
Tween TweenColor(TextRenderer& r, Color to, float seconds) { return ColorOf(r, to, seconds); }
Tween TweenFade(SpriteRenderer& r, float alpha, float seconds) { return AlphaOf(r, alpha, seconds); }
Tween TweenFade(ShapeRenderer& r, float alpha, float seconds) { return AlphaOf(r, alpha, seconds); }
Tween TweenFade(TextRenderer& r, float alpha, float seconds) { return AlphaOf(r, alpha, seconds); }

void RegisterAlphaSource(AlphaSource source) {
  // An empty function is dropped here because FindAlpha would throw on calling it.
  if (source) Sources().push_back(std::move(source));
}

FloatAccess FindAlpha(GameObject& go) {
  const auto& sources = Sources();
  // The test comes before the decrement, so the unsigned index ends at 0 without wrapping.
  for (size_t i = sources.size(); i-- > 0;)
    if (FloatAccess a = sources[i](go)) return a;
  return {};
}

Tween TweenFade(GameObject& go, float alpha, float seconds) {
  FloatAccess a = FindAlpha(go);
  if (!a) {
    Log::Warning(kNoAlpha, &go);
    return {};
  }
  return Tweens::To<float>(*a.Owner, std::move(a.Get), std::move(a.Set), alpha, seconds);
}

}  // namespace engine
