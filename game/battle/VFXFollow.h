#pragma once
// VFXFollow: keeps a pooled effect on a hero ("GunRangeCircle",
// "VFX_Invincible", the ice prison, the dash): its position is the target's
// plus Offset every frame, until the effect goes back to its pool
// (disabled), which forgets the target.
#include "engine/anim/Follower.h"

namespace game {

class VFXFollow : public engine::Follower {};

}  // namespace game
