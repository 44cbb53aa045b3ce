#pragma once
// OfferwallComp: the game's wrapper of the offerwall service.
//
// Rules:
// - `Init(UserID)` starts the service for a registered user (not 0, top bit
//   clear) and asks for a wall; a wall that arrives is held until shown.
// - Showing without a held wall asks for one and shows it when it arrives.
// - The wall is available from its first "available" notice until a "not
//   available" one; every finished wall asks for the next and has the user
//   manager fetch the server gifts, which is how its rewards arrive.
// - Notices are heard only while the component is enabled.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/events/Event.h"
#include "game/services/AdService.h"
#include "game/services/OfferwallService.h"

namespace game {

class OfferwallComp : public engine::Component {
 public:
  // Where the wall was opened; the name goes to analytics.
  enum class Placement : std::int32_t { lobby = 0, shop = 1, not_enough_res = 2 };
  static std::string_view PlacementName(Placement p);

  static constexpr std::string_view kAvailable = "Offer Wall is available!";
  static constexpr std::string_view kStartShow = "Offer Wall Start Show!";
  static constexpr std::string_view kReiniting = "Reiniting offerwall";
  static constexpr std::string_view kNotAvailable = "OnAdNotAvailable";
  static constexpr std::string_view kStarted = "OnAdStarted";
  static constexpr std::string_view kRequestError = "OnRequestError: ";
  static constexpr std::string_view kNativeError = "OnNativeExceptionReceivedFromSDK: ";
  static constexpr std::string_view kInitDone = "Offerwall start-up complete";
  static constexpr std::string_view kRequested = "Offerwall requested";

  engine::Event<void(bool)> OnOfferwallAvailableEvent;
  std::optional<int> OfferWallAd;
  bool bWaitingToShow = false;
  bool bShouldCloseOfferwall = false;

  bool OfferWallIsAvailable() const { return bAvailable_; }

  // The settings (ids and token) come before Init.
  void SetSettings(const FAdsSettings& settings) { Settings_ = settings; }
  void Init(std::uint64_t UserID);
  void InitOfferWall();
  void ShowOfferWall();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnAdAvailable(int handle, EOfferFormat format);
  void OnAdNotAvailable(EOfferFormat format);
  void OnAdStarted(EOfferFormat format);
  void OnAdFinished(EOfferFormat format, const std::string& status, const std::string& message);

  FAdsSettings Settings_;
  bool bAvailable_ = false;
  std::vector<engine::Connection> Subscriptions_;
};

}  // namespace game
