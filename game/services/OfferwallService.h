#pragma once
// The offerwall service: a wall of offers from other firms, whose rewards
// the service credits to the player on the game server (the game fetches
// them as gifts).
//
// Rules:
// - `Start` once with the application id, the user id in decimal and the
//   security token; then `Request` asks for a wall of a placement, answered
//   by `AdAvailable` (with a handle) or `AdNotAvailable`, or `RequestFailed`.
// - `StartAd` puts a received wall on screen: `AdStarted`, then, when the
//   player leaves it, `AdFinished`.
// - Only the offer-wall format matters to the game; others are ignored.
// - Main thread only.
//
// One service is installed at a time (`SetOfferwallService`); until one is,
// a service that never has a wall serves. The desktop stand-in lives with the
// desktop ad service (game/services/AdServiceDesktop.h); the fake in
// game/services/AdServiceFake.h.
#include <memory>
#include <string>

#include "engine/events/Event.h"

namespace game {

struct FAdsSettings;

enum class EOfferFormat { OfferWall, Other };

struct FOfferwallEvents {
  engine::Event<void(const std::string& message)> NativeError;
  engine::Event<void(int handle, EOfferFormat format)> AdAvailable;
  engine::Event<void(EOfferFormat format)> AdNotAvailable;
  engine::Event<void(const std::string& description)> RequestFailed;
  engine::Event<void(EOfferFormat format)> AdStarted;
  engine::Event<void(EOfferFormat format, const std::string& status, const std::string& message)> AdFinished;
};

class IOfferwallService {
 public:
  virtual ~IOfferwallService() = default;

  FOfferwallEvents& Events() { return Events_; }

  // The game's service settings, before Start.
  virtual void ApplySettings(const FAdsSettings&) {}
  virtual void SetLogging(bool bOn) = 0;
  virtual void Start(const std::string& appID, const std::string& userID, const std::string& securityToken) = 0;
  virtual void Request(const std::string& placementID, bool bCloseOnRedirect) = 0;
  virtual void StartAd(int handle) = 0;

 protected:
  FOfferwallEvents Events_;
};

IOfferwallService& OfferwallService();
void SetOfferwallService(std::shared_ptr<IOfferwallService> service);

}  // namespace game
