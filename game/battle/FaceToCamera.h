#pragma once
// FaceToCamera: keeps a flat object (a label, a bar) turned like the main
// camera, after the frame's updates, whatever its parent's turn - seen from
// above that means upright on screen.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/render/Camera.h"

namespace game {

class FaceToCamera : public engine::Component {
 public:
  engine::Handle<engine::Camera> FaceToMe;

  template <class A>
  void Reflect(A&) {}

 protected:
  void OnEnable() override;
  void LateUpdate() override;
};

}  // namespace game
