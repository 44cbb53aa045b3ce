#include "game/ui/BigPanel.h"

namespace game {

void BigPanel::OnShowStart() {
  GetGameObject().SetActive(true);
  Panel::OnShowStart();
}

void BigPanel::OnCloseStart() {
  if (std::function<void(IPanel&)> cb = CloseStartCallback) cb(*this);
  Panel::OnCloseStart();
}

void BigPanel::OnCloseFinish() {
  GetGameObject().SetActive(false);
  Panel::OnCloseFinish();
}

}  // namespace game
