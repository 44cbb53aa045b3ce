#pragma once
// ButtonClickSound: gives the button of its own scene object the click
// sound (the interface click, a random clip of the kind).
#include "engine/core/Component.h"

namespace game {

class ButtonClickSound : public engine::Component {
 public:
  // Plays the click through the root's sound manager, when there is one.
  void Play();

 protected:
  // Adds the click listener to the button of this object.
  void Start() override;
};

}  // namespace game
