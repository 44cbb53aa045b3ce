#pragma once
// OfferwallButton: the lobby's way to the offerwall. Shown only while a wall
// is available; a click opens the shop, which holds the offerwall card.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiParts.h"

namespace game {

class OfferwallComp;

class OfferwallButton : public engine::Component {
 public:
  engine::UiRef<engine::Button> Button;
  engine::Handle<OfferwallComp> Offerwall;

  template <class A>
  void Reflect(A& a) {
    a.Field("Button", Button);
  }

  void OnAvailable(bool bAvailable);
  void OnClick();

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Connection Available_;
  engine::Connection Click_;
};

}  // namespace game
