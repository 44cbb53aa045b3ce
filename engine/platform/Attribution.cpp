/*
 * Answers where an install came from with a fixed organic result, and holds the shared pointer to
 * the installed service. Init only checks the key and stores the listener; Start calls that
 * listener, so Init has to come first.
 */
#include "engine/platform/Attribution.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace engine {

namespace {
class NoAttribution final : public AttributionService {
 public:
  void Init(std::string_view, AttributionListener*) override {}
  void Start() override {}
};

std::shared_ptr<AttributionService>& Installed() {
  static std::shared_ptr<AttributionService> service;
  return service;
}
}  // namespace

// An installed service's reference lasts only as long as that service.
AttributionService& Attribution() {
  static NoAttribution none;
  AttributionService* service = Installed().get();
  return service ? *service : none;
}
std::shared_ptr<AttributionService> AttributionInstance() { return Installed(); }
void SetAttribution(std::shared_ptr<AttributionService> service) { Installed() = std::move(service); }

bool IsValidAttributionKey(std::string_view key) {
  return key.size() == 22 &&
         std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

void DesktopAttribution::Init(std::string_view devKey, AttributionListener* listener) {
  Listener_ = listener;
  bKeyOk_ = IsValidAttributionKey(devKey);
  if (devKey.empty())
    Log::Info("Attribution: no developer key set; not started");
  else if (!bKeyOk_)
    Log::Warning("Attribution: the developer key is not 22 letters and digits; not started");
}

void DesktopAttribution::Start() {
  if (!bKeyOk_ || bStarted_) return;
  // Set before the callback, so a Start from inside it returns at once; a later Init does not
  // reset it.
  bStarted_ = true;
  if (Listener_) Listener_->OnConversionData({{"af_status", "Organic"}, {"is_first_launch", "true"}});
}

}  // namespace engine
