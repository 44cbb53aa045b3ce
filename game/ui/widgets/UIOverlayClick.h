#pragma once
// UIOverlayClick: a click catcher (a full-screen shade that closes what is
// in front of it).
#include <functional>

#include "engine/core/Component.h"
#include "engine/ui/EventSystem.h"

namespace game {

class UIOverlayClick : public engine::Component, public engine::IPointerClickHandler {
 public:
  std::function<void()> OnClickAction;

  void Init(std::function<void()> ClickAction) { OnClickAction = std::move(ClickAction); }
  void OnPointerClick(engine::PointerEventData&) override {
    if (OnClickAction) OnClickAction();
  }
};

}  // namespace game
