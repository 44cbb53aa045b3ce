#pragma once
// AudioSourceCheckMute: keeps a scene object's own audio source silent while
// the player's sounds are off.
//
// When enabled, the source (if set) is enabled exactly when sounds are not
// off; sounds count as off only while the root and its sound manager exist
// and the manager's `IsMuted` is set. Later changes are not followed until
// the component is enabled again.
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

namespace game {

class AudioSourceCheckMute : public engine::Component {
 public:
  engine::Handle<engine::AudioSource> Source;
  template <class A>
  void Reflect(A& a) {
    a.Field("Source", Source);
  }

 protected:
  void OnEnable() override;
};

}  // namespace game
