/*
 * Evaluates a keyframed curve at a time and moves curves to and from JSON. Both ways in, the
 * constructor and the scene-field reader, sort the keys, and AddKey inserts in order, because
 * Evaluate finds its segment by binary search. Evaluate first brings the time into the keyed span
 * by the wrap modes, then hands the two neighbouring keys to HermiteSegment. The JSON side goes
 * through FieldCodec, which turns the wrap modes into text with the name lookup at the end.
 */
#include "engine/anim/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Fields.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

// Indexed by the enum's value, so the order here must match ECurveWrap.
constexpr std::string_view kWrapNames[] = {"Clamp", "Loop", "PingPong"};

// Brings `time` into [first, first + span] by the wrap mode (span > 0).
float Wrap(float time, float first, float span, ECurveWrap wrap) {
  const float u = time - first;
  switch (wrap) {
    case ECurveWrap::Clamp: return std::clamp(time, first, first + span);
    case ECurveWrap::Loop: {
      // fmod keeps the sign of its first argument, so times before the first key need one span
      // added. With keys from 0 to 2, time 5 gives 1, and time -0.5 gives -0.5 + 2 = 1.5.
      float m = std::fmod(u, span);
      if (m < 0.0f) m += span;
      return first + m;
    }
    case ECurveWrap::PingPong: {
      // A full period is there and back, twice the span; the second half is mirrored. With keys
      // from 0 to 2, time 3 lies past the span and becomes 4 - 3 = 1.
      float m = std::fmod(u, 2.0f * span);
      if (m < 0.0f) m += 2.0f * span;
      return first + (m > span ? 2.0f * span - m : m);
    }
  }
  return time;
}
}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, ECurveWrap pre, ECurveWrap post)
    : PreWrap(pre), PostWrap(post), Keys_(std::move(keys)) {
  SortKeys();
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  // Equal times would divide by zero; the slope is then 0 and the two keys form a step.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return AnimationCurve({{t0, v0, slope, slope}, {t1, v1, slope, slope}});
}

void AnimationCurve::SortKeys() {
  // Stability matters for keys at one time: the earlier one ends the segment on the left and the
  // later one starts the segment on the right.
  std::stable_sort(Keys_.begin(), Keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.Time < b.Time; });
}

size_t AnimationCurve::AddKey(const Keyframe& key) {
  // upper_bound places the new key after those already at its time, so nothing is replaced and the
  // new key's value holds from that time on.
  auto it = std::upper_bound(Keys_.begin(), Keys_.end(), key.Time,
                             [](float t, const Keyframe& k) { return t < k.Time; });
  it = Keys_.insert(it, key);
  return static_cast<size_t>(it - Keys_.begin());
}

float AnimationCurve::Span() const { return Keys_.size() < 2 ? 0.0f : Keys_.back().Time - Keys_.front().Time; }

float HermiteSegment(const Keyframe& a, const Keyframe& b, float time) {
  const float dt = b.Time - a.Time;
  // Written as a negation so that a NaN width also returns here, before the division below.
  if (!(dt > 0.0f)) return b.Value;
  if (!std::isfinite(a.OutTangent) || !std::isfinite(b.InTangent)) return a.Value;
  // s runs from 0 at the left key to 1 at the right one. The tangents are slopes per second, so
  // they are scaled by dt to fit it. With flat tangents and values 0 and 1, s = 0.25 gives h01 =
  // -0.03125 + 0.1875 = 0.15625.
  const float s = (time - a.Time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * a.Value + h10 * dt * a.OutTangent + h01 * b.Value + h11 * dt * b.InTangent;
}

float AnimationCurve::Evaluate(float time) const {
  if (Keys_.empty()) return 0.0f;
  // A NaN or infinite time cannot be wrapped or searched for, so it takes the first key's value.
  if (Keys_.size() == 1 || !std::isfinite(time)) return Keys_.front().Value;
  const float first = Keys_.front().Time;
  const float last = Keys_.back().Time;
  const float span = last - first;
  // All keys share one time: the curve is a single step there, and the wrap modes are not used, as
  // a zero span has no remainder.
  if (!(span > 0.0f)) return time < first ? Keys_.front().Value : Keys_.back().Value;
  if (time < first) time = Wrap(time, first, span, PreWrap);
  if (time > last) time = Wrap(time, first, span, PostWrap);
  // Also guarantees that the search below finds a key to the right, so `right` can be
  // dereferenced. A time exactly on the last key gets its value even under Loop, whereas one whole
  // span later wraps to the first key.
  if (time >= last) return Keys_.back().Value;
  // The segment whose right key is the first one after `time`; a key with
  // another at the same time starts its segment from the later of the two.
  auto right = std::upper_bound(Keys_.begin(), Keys_.end(), time,
                                [](float t, const Keyframe& k) { return t < k.Time; });
  if (right == Keys_.begin()) return Keys_.front().Value;
  return HermiteSegment(*(right - 1), *right, time);
}

std::optional<AnimationCurve> AnimationCurve::FromJson(const nlohmann::json& j, std::string* error) {
  if (!j.is_object()) {
    if (error) *error = "A curve must be a JSON object";
    return std::nullopt;
  }
  // The scene-field reader does the work, so curve files and curve fields
  // cannot drift; what it would log becomes the refusal.
  AnimationCurve curve;
  NoReferences context;
  LogCapture capture;
  const bool bRead = FieldCodec<AnimationCurve>::Read(j, curve, context);
  // The reader can log an error and still report success, so both are checked; the first error
  // logged becomes the message.
  if (!bRead || capture.CountLevel(LogLevel::Error) > 0) {
    if (error) {
      *error = "Bad curve";
      for (const LogEntry& e : capture.Entries())
        if (e.Level == LogLevel::Error) {
          *error = "Bad curve: " + e.Message;
          break;
        }
    }
    return std::nullopt;
  }
  for (const Keyframe& k : curve.Keys_)
    if (!std::isfinite(k.Time) || !std::isfinite(k.Value)) {
      if (error) *error = "A curve key needs a finite time and value";
      return std::nullopt;
    }
  return curve;
}

std::optional<AnimationCurve> AnimationCurve::Parse(std::string_view text, std::string* error) {
  // The last argument turns parse exceptions off; bad text comes back as a discarded value
  // instead.
  nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    if (error) *error = "A curve must be JSON";
    return std::nullopt;
  }
  return FromJson(j, error);
}

nlohmann::json AnimationCurve::ToJson() const {
  NoReferences context;
  return FieldCodec<AnimationCurve>::Write(*this, context);
}

std::optional<ECurveWrap> EnumFieldNames<ECurveWrap>::Parse(std::string_view name) {
  // The match is exact, including case; an unknown name gives nullopt and leaves the choice to the
  // caller.
  for (size_t i = 0; i < std::size(kWrapNames); ++i)
    if (kWrapNames[i] == name) return static_cast<ECurveWrap>(i);
  return std::nullopt;
}

std::string_view EnumFieldNames<ECurveWrap>::Name(ECurveWrap value) {
  const auto i = static_cast<size_t>(value);
  // A value outside the enum is written as "Clamp", so the table is not read past its end.
  return i < std::size(kWrapNames) ? kWrapNames[i] : kWrapNames[0];
}

}  // namespace engine
