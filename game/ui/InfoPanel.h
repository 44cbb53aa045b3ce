#pragma once
// InfoPanel: one line of information (no connection, no ads ready) with an
// optional close button.
#include <string>

#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ui/PopupPanel.h"

namespace game {

class InfoPanel : public PopupPanel {
 public:
  engine::UiRef<engine::Text> InfoLabel;
  engine::UiRef<engine::Button> CloseButton;

  template <class A>
  void Reflect(A& a) {
    PopupPanel::Reflect(a);
    a.Field("InfoLabel", InfoLabel);
    a.Field("CloseButton", CloseButton);
  }

  void BindParts(engine::PartBinder& binder) override;
  void Init(const std::string& text);

 private:
  engine::ScopedConnection CloseClick_;
};

}  // namespace game
