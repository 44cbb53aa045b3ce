#pragma once
// UseMainUIColor: the interface's main colour, a deep indigo.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace game {

class UseMainUIColor : public engine::Component {
 public:
  static constexpr engine::Color kMainColor{32.0f / 255.0f, 25.0f / 255.0f, 125.0f / 255.0f, 1.0f};
  static engine::Color GetColor() { return kMainColor; }
};

}  // namespace game
