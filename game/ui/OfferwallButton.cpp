/*
 * Ties the object's active state to the offerwall's availability: Start subscribes to changes and
 * applies the present state, and a click asks the ads manager to show the wall for the lobby
 * placement.
 */
#include "game/ui/OfferwallButton.h"

#include "game/core/Game.h"
#include "game/services/AdsManager.h"
#include "game/services/OfferwallComp.h"

namespace game {

void OfferwallButton::Start() {
  AdsManager* ads = Game::Exist() ? Game::I()->Ads() : nullptr;
  OfferwallComp* wall = ads ? ads->GetOfferwallComp() : nullptr;
  if (!wall) return;
  Offerwall = engine::Handle<OfferwallComp>(wall);
  Available_ = wall->OnOfferwallAvailableEvent.Add(this, &OfferwallButton::OnAvailable);
  if (engine::Button* button = Button.Get()) Click_ = button->OnClick.Add(this, &OfferwallButton::OnClick);
  // Applies the present state without waiting for an event. It may deactivate this very object,
  // and both handlers are connected by then.
  OnAvailable(wall->OfferWallIsAvailable());
}

void OfferwallButton::OnAvailable(bool bAvailable) { GetGameObject().SetActive(bAvailable); }

void OfferwallButton::OnClick() {
  // The lobby has no shop panel to lead to yet: the wall opens from here.
  if (AdsManager* ads = Game::Exist() ? Game::I()->Ads() : nullptr) ads->ShowOfferwall(OfferwallComp::Placement::lobby);
}

void OfferwallButton::OnDestroy() {
  Available_.Disconnect();
  Click_.Disconnect();
}

}  // namespace game
