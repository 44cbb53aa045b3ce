#pragma once
// The remote-config service: key/value settings fetched from outside the game.
//
// Rules:
// - `FetchConfigs` asks for the values; the service answers once per fetch
//   through every fetch-completed listener, with a status and the origin of
//   the values it now serves (remote, the last cached fetch, or its defaults).
// - Values are read by key and type; a missing key or a value of another
//   type gives the caller's default.
// - The notice is an engine event (engine/events/Event.h): add and remove
//   through `FetchCompleted()`.
// - Main thread only.
//
// `DesktopRemoteConfig` is the stand-in of the desktop build: it reads a
// JSON object from a local file. `FakeRemoteConfig`
// (engine/platform/RemoteConfigFake.h) lets tests answer fetches by hand.
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "engine/events/Event.h"

namespace engine {

enum class ERemoteConfigStatus { None, Pending, Success, Failed };
enum class ERemoteConfigOrigin { Default, Cached, Remote };

const char* ToString(ERemoteConfigStatus status);
const char* ToString(ERemoteConfigOrigin origin);

struct FRemoteConfigResponse {
  ERemoteConfigStatus Status = ERemoteConfigStatus::None;
  ERemoteConfigOrigin Origin = ERemoteConfigOrigin::Default;
};

// Attributes a fetch may be targeted by; the game sends them empty.
struct UserAttributes {};
struct AppAttributes {};

class IRemoteConfigService {
 public:
  using FFetchCompleted = Event<void(const FRemoteConfigResponse&)>;

  virtual ~IRemoteConfigService() = default;

  virtual Sink<void(const FRemoteConfigResponse&)> FetchCompleted() = 0;
  virtual void FetchConfigs(const UserAttributes& user, const AppAttributes& app) = 0;

  virtual int GetInt(std::string_view key, int defaultValue = 0) const = 0;
  virtual bool GetBool(std::string_view key, bool defaultValue = false) const = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual float GetFloat(std::string_view key, float defaultValue = 0.0f) const = 0;
};

// A value as the services keep them: one of four kinds.
struct FRemoteValue {
  enum class EKind { Int, Bool, String, Float } Kind = EKind::String;
  long long I = 0;
  bool B = false;
  double F = 0.0;
  std::string S;

  static FRemoteValue Int(long long v) { FRemoteValue r; r.Kind = EKind::Int; r.I = v; return r; }
  static FRemoteValue Bool(bool v) { FRemoteValue r; r.Kind = EKind::Bool; r.B = v; return r; }
  static FRemoteValue Float(double v) { FRemoteValue r; r.Kind = EKind::Float; r.F = v; return r; }
  static FRemoteValue String(std::string v) { FRemoteValue r; r.Kind = EKind::String; r.S = std::move(v); return r; }
};

// The notice and typed reads shared by the stand-in and the fake.
class RemoteConfigBase : public IRemoteConfigService {
 public:
  Sink<void(const FRemoteConfigResponse&)> FetchCompleted() override { return OnFetchCompleted_.GetSink(); }

  int GetInt(std::string_view key, int defaultValue = 0) const override;
  bool GetBool(std::string_view key, bool defaultValue = false) const override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const override;

  int ListenerCount() const { return OnFetchCompleted_.Count(); }

 protected:
  void Notify(const FRemoteConfigResponse& response) { OnFetchCompleted_.Invoke(response); }
  const FRemoteValue* Find(std::string_view key) const;

  std::map<std::string, FRemoteValue, std::less<>> Values_;

 private:
  FFetchCompleted OnFetchCompleted_;
};

// Desktop stand-in. A fetch reads `File` (a JSON object of keys to numbers,
// booleans or texts): found and readable, the values are "remote"; missing,
// the service keeps what it had (cached when an earlier fetch succeeded,
// else its defaults) and still succeeds; unreadable, the fetch fails and
// the values stay. The notice is given before `FetchConfigs` returns.
class DesktopRemoteConfig final : public RemoteConfigBase {
 public:
  explicit DesktopRemoteConfig(std::string file) : File_(std::move(file)) {}
  void FetchConfigs(const UserAttributes& user, const AppAttributes& app) override;

 private:
  std::string File_;
  bool bFetchedOnce_ = false;
};

}  // namespace engine
