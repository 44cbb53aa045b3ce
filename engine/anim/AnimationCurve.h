#pragma once
// A keyframed curve: values at times, joined by cubic Hermite segments whose
// slopes are the keys' tangents (a key's in-tangent is its slope arriving,
// its out-tangent its slope leaving; units of value per second).
//
// Rules:
// - Keys are kept sorted by time (stable for equal times); a key at the same
//   time as another makes a step there.
// - Before the first key and after the last, the wrap modes decide: Clamp
//   holds the end value, Loop repeats the keyed span, PingPong plays it
//   forward and back. No keys evaluate to 0; one key is constant.
// - An infinite tangent (set in code) makes the segment a step: it holds the
//   left key's value up to the right key. Data makes steps with two keys at
//   one time.
// - Curves are authored as data, in scene fields or standalone JSON:
//     {"Keys": [{"Time": 0, "Value": 0, "OutTangent": 2},
//               {"Time": 1, "Value": 1, "InTangent": 0}],
//      "PreWrap": "Clamp", "PostWrap": "Loop"}
//   Missing fields take their defaults (0, Clamp).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

enum class ECurveWrap { Clamp, Loop, PingPong };

struct Keyframe {
  float Time = 0.0f;
  float Value = 0.0f;
  float InTangent = 0.0f;
  float OutTangent = 0.0f;

  template <class A>
  void Reflect(A& a) {
    a.Field("Time", Time);
    a.Field("Value", Value);
    a.Field("InTangent", InTangent);
    a.Field("OutTangent", OutTangent);
  }
  friend bool operator==(const Keyframe&, const Keyframe&) = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys, ECurveWrap pre = ECurveWrap::Clamp,
                          ECurveWrap post = ECurveWrap::Clamp);
  // From 0 at t0 to 1 at t1 with flat ends (an ease-in-out).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);

  float Evaluate(float time) const;

  // Adds a key in time order; returns its index.
  size_t AddKey(const Keyframe& key);
  const std::vector<Keyframe>& Keys() const { return Keys_; }
  bool Empty() const { return Keys_.empty(); }
  // Time of the last key minus the first (0 with fewer than two keys).
  float Span() const;
  ECurveWrap PreWrap = ECurveWrap::Clamp;
  ECurveWrap PostWrap = ECurveWrap::Clamp;

  // Reads the JSON form above; nullopt and a message in `error` when it is
  // not a curve (bad keys are refused, never half-read).
  static std::optional<AnimationCurve> FromJson(const nlohmann::json& j, std::string* error = nullptr);
  static std::optional<AnimationCurve> Parse(std::string_view text, std::string* error = nullptr);
  nlohmann::json ToJson() const;

  // Scene fields: the same shape as FromJson.
  template <class A>
  void Reflect(A& a) {
    a.Field("Keys", Keys_);
    a.Field("PreWrap", PreWrap);
    a.Field("PostWrap", PostWrap);
    if (a.IsReading()) SortKeys();
  }

  friend bool operator==(const AnimationCurve&, const AnimationCurve&) = default;

 private:
  void SortKeys();
  std::vector<Keyframe> Keys_;
};

// The cubic Hermite value between two keys at `time` (between their times).
float HermiteSegment(const Keyframe& a, const Keyframe& b, float time);

template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<ECurveWrap> {
  static std::optional<ECurveWrap> Parse(std::string_view name);
  static std::string_view Name(ECurveWrap value);
};

}  // namespace engine
