#include "engine/render/Visibility.h"

#include <typeinfo>

#include "engine/render/NullRenderer.h"

namespace engine {

bool FramesAreDrawn() {
  const Renderer* r = ActiveRenderer();
  if (!r) return false;
  // Asked dozens of times a frame, and the answer only depends on the
  // renderer's dynamic type: remember it for the last type seen instead of
  // casting every time. Keyed by type, not by address, so a renderer made
  // where a deleted one lived is still asked afresh.
  static const std::type_info* lastType = nullptr;
  static bool bLastDrawn = false;
  const std::type_info* type = &typeid(*r);
  if (type != lastType) {
    bLastDrawn = !dynamic_cast<const NullRenderer*>(r);
    lastType = type;
  }
  return bLastDrawn;
}

}  // namespace engine
