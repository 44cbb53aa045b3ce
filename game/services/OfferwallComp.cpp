/*
 * Keeps at most one offerwall handle and moves it between the service's notices and the screen.
 * Init starts the service and requests a wall; the answer comes back through the handlers
 * subscribed in OnEnable, so the component has to be enabled to hear it. A finished ad leads to
 * the next request, which keeps a wall ready ahead of the next show.
 */
#include "game/services/OfferwallComp.h"

#include "engine/core/Log.h"
#include "game/core/Game.h"
#include "game/data/UserManager.h"

namespace game {

std::string_view OfferwallComp::PlacementName(Placement p) {
  switch (p) {
    case Placement::lobby: return "lobby";
    case Placement::shop: return "shop";
    case Placement::not_enough_res: return "not_enough_res";
  }
  // Reached only by a value outside the enum, for example one cast from 3.
  return "lobby";
}

void OfferwallComp::Init(std::uint64_t UserID) {
  // 0 is nobody; the top bit set is a negative id: a user not registered yet.
  if (UserID == 0 || (UserID >> 63) != 0) return;
  IOfferwallService& service = OfferwallService();
  service.ApplySettings(Settings_);
  service.SetLogging(true);
  service.Start(Settings_.OfferwallAppID, std::to_string(UserID), Settings_.OfferwallSecurityToken);
  InitOfferWall();
  engine::Log::Info(kInitDone, this);
}

void OfferwallComp::InitOfferWall() {
  OfferwallService().Request(Settings_.OfferwallPlacementID, bShouldCloseOfferwall);
  engine::Log::Info(kRequested, this);
}

void OfferwallComp::ShowOfferWall() {
  if (OfferWallAd) {
    // The handle is taken out before StartAd, so it is used once and a notice raised during that
    // call cannot find it still held.
    const int handle = *OfferWallAd;
    OfferWallAd.reset();
    OfferwallService().StartAd(handle);
    engine::Log::Info(kStartShow, this);
    return;
  }
  engine::Log::Info(kReiniting, this);
  // Set before the request, so that even an answer arriving inside the call is shown at once.
  bWaitingToShow = true;
  InitOfferWall();
}

void OfferwallComp::OnEnable() {
  FOfferwallEvents& e = OfferwallService().Events();
  Subscriptions_.push_back(e.NativeError.Add(
      this, [this](const std::string& message) { engine::Log::Error(std::string(kNativeError) + message, this); }));
  Subscriptions_.push_back(e.AdAvailable.Add(this, &OfferwallComp::OnAdAvailable));
  Subscriptions_.push_back(e.AdNotAvailable.Add(this, &OfferwallComp::OnAdNotAvailable));
  Subscriptions_.push_back(e.RequestFailed.Add(this, [this](const std::string& description) {
    engine::Log::Error(std::string(kRequestError) + description, this);
  }));
  Subscriptions_.push_back(e.AdStarted.Add(this, &OfferwallComp::OnAdStarted));
  Subscriptions_.push_back(e.AdFinished.Add(this, &OfferwallComp::OnAdFinished));
}

void OfferwallComp::OnDisable() {
  for (engine::Connection& c : Subscriptions_) c.Disconnect();
  // Without this, a later OnEnable would append to a list of dead connections.
  Subscriptions_.clear();
}

void OfferwallComp::OnAdAvailable(int handle, EOfferFormat format) {
  if (format != EOfferFormat::OfferWall) return;
  // Stored before the event is raised, so a listener that calls ShowOfferWall finds the wall.
  OfferWallAd = handle;
  engine::Log::Info(kAvailable, this);
  bAvailable_ = true;
  OnOfferwallAvailableEvent.Invoke(true);
  if (bWaitingToShow) {
    bWaitingToShow = false;
    ShowOfferWall();
  }
}

void OfferwallComp::OnAdNotAvailable(EOfferFormat format) {
  if (format != EOfferFormat::OfferWall) return;
  OfferWallAd.reset();
  engine::Log::Info(kNotAvailable, this);
  // The pending show is dropped, so a wall that arrives much later does not open unasked.
  bWaitingToShow = false;
  bAvailable_ = false;
  OnOfferwallAvailableEvent.Invoke(false);
}

void OfferwallComp::OnAdStarted(EOfferFormat format) {
  if (format != EOfferFormat::OfferWall) return;
  OfferWallAd.reset();
  engine::Log::Info(kStarted, this);
}

void OfferwallComp::OnAdFinished(EOfferFormat format, const std::string& status, const std::string& message) {
  if (format == EOfferFormat::OfferWall)
    engine::Log::Info("OfferWall closed with result: " + status + " and message: " + message, this);
  InitOfferWall();
  if (Game::Exist())
    if (UserManager* users = Game::I()->UserManager()) users->ConsumeGifts();
}

}  // namespace game
