#pragma once
// SoundManager: the root's sound manager. Not yet built: for now Init only
// marks it initialised; no clip is played. Later work adds the audio sources
// and the stored volume settings.
#include "engine/core/Component.h"

namespace game {

class SoundManager : public engine::Component {
 public:
  bool bInitialized = false;

  // Called by the root's second initialisation.
  void Init() { bInitialized = true; }
};

}  // namespace game
