#pragma once
// The attribution service: tells where an install came from. Initialised
// once with the app's developer key and a listener, then started.
//
// Rules:
// - One service is installed at a time (`SetAttribution`); until one is, a
//   service that does nothing serves.
// - `DesktopAttribution`: a desktop install has no store campaign behind it,
//   so a start answers the listener once with an organic install. A key that
//   is not 22 letters and digits is refused (warning; none set is only
//   noted) and nothing starts.
//   The key is never logged.
// - Main thread only.
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class AttributionListener {
 public:
  virtual ~AttributionListener() = default;
  virtual void OnConversionData(const std::map<std::string, std::string>& data) = 0;
  virtual void OnConversionFailed(const std::string& error) = 0;
};

class AttributionService {
 public:
  virtual ~AttributionService() = default;
  // `listener` must outlive the service's use of it, or be removed with
  // Init(key, nullptr).
  virtual void Init(std::string_view devKey, AttributionListener* listener) = 0;
  virtual void Start() = 0;
};

// The installed service (never null).
AttributionService& Attribution();
// The installed service, or null while none is (the one that does nothing serves).
std::shared_ptr<AttributionService> AttributionInstance();
// nullptr puts back the service that does nothing.
void SetAttribution(std::shared_ptr<AttributionService> service);

// 22 ASCII letters and digits.
bool IsValidAttributionKey(std::string_view key);

class DesktopAttribution final : public AttributionService {
 public:
  void Init(std::string_view devKey, AttributionListener* listener) override;
  void Start() override;
  bool IsStarted() const { return bStarted_; }

 private:
  bool bKeyOk_ = false;
  bool bStarted_ = false;
  AttributionListener* Listener_ = nullptr;
};

}  // namespace engine
