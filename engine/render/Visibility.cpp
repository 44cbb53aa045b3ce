#include "engine/render/Visibility.h"

#include "engine/render/NullRenderer.h"

namespace engine {

bool FramesAreDrawn() {
  const Renderer* r = ActiveRenderer();
  return r && !dynamic_cast<const NullRenderer*>(r);
}

}  // namespace engine
