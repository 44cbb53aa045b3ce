#include "engine/render/Visibility.h"

#include "engine/core/CastCache.h"
#include "engine/render/NullRenderer.h"

namespace engine {

bool FramesAreDrawn() {
  // Asked dozens of times a frame; the answer depends only on the
  // renderer's dynamic type, which the cast cache keys on.
  const Renderer* r = ActiveRenderer();
  return r && !detail::CachedCast<const NullRenderer>(r);
}

}  // namespace engine
