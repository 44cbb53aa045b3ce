/*
 * Plays keyframe clips by writing curve values through setters that are looked up once per start.
 * Play selects a clip, Bind turns its tracks into setters found in a shared table of named
 * channels, and Update then advances the play time, writes the pose and fires the events that were
 * passed. Event handlers may stop or restart the player in the middle of an update, so PlayId_
 * changes on every Play and Stop, and the event loop gives up once it differs.
 */
#include "engine/anim/ClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/anim/Animator.h"
#include "engine/anim/Follower.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/loop/Time.h"

namespace engine {

namespace {
// In the order of EClipWrap, because Parse and Name convert between index and value by cast.
constexpr std::string_view kWrapNames[] = {"Once", "Loop", "PingPong"};
// Cycles whose events one frame may fire; a longer hitch skips the oldest.
constexpr int64_t kMaxCyclesPerFrame = 16;

namespace msg {
constexpr const char* kUnknownClip = "Unknown clip: ";
constexpr const char* kUnknownChannel = "Unknown clip property: ";
constexpr const char* kMissingPath = "Clip track path not found: ";
}  // namespace msg

// The accessors hold a raw Transform pointer, so they are valid only while the object lives; Apply
// checks the owner's life token before each write.
template <class Read, class Write>
FloatAccess TransformChannel(GameObject& go, Read read, Write write) {
  Transform* t = &go.GetTransform();
  return {&go, [t, read] { return read(*t); }, [t, write](float v) { write(*t, v); }};
}

// Works on a copy and returns it, so that one axis can be replaced while the other two keep their
// current values. Any axis other than 0 or 1 means z.
Vec3 WithAxis(Vec3 v, int axis, float value) {
  (axis == 0 ? v.x : axis == 1 ? v.y : v.z) = value;
  return v;
}

// Built on first use, so a module that registers a channel during static initialisation still
// finds the table ready, with the built-in entries already in it to add to or replace.
std::map<std::string, ClipChannel, std::less<>>& Channels() {
  static std::map<std::string, ClipChannel, std::less<>> channels = [] {
    std::map<std::string, ClipChannel, std::less<>> c;
    const char* axes[] = {"Position.x", "Position.y", "Position.z"};
    for (int axis = 0; axis < 3; ++axis)
      c[axes[axis]] = [axis](GameObject& go) {
        return TransformChannel(
            go, [axis](Transform& t) { const Vec3 p = t.LocalPosition(); return axis == 0 ? p.x : axis == 1 ? p.y : p.z; },
            [axis](Transform& t, float v) { t.SetLocalPosition(WithAxis(t.LocalPosition(), axis, v)); });
      };
    // Reads x alone but writes both axes, so a non-uniform scale becomes uniform at the first
    // write.
    c["Scale"] = [](GameObject& go) {
      return TransformChannel(
          go, [](Transform& t) { return t.LocalScale().x; }, [](Transform& t, float v) { t.SetLocalScale({v, v}); });
    };
    c["Scale.x"] = [](GameObject& go) {
      return TransformChannel(
          go, [](Transform& t) { return t.LocalScale().x; },
          [](Transform& t, float v) { t.SetLocalScale({v, t.LocalScale().y}); });
    };
    c["Scale.y"] = [](GameObject& go) {
      return TransformChannel(
          go, [](Transform& t) { return t.LocalScale().y; },
          [](Transform& t, float v) { t.SetLocalScale({t.LocalScale().x, v}); });
    };
    c["Rotation"] = [](GameObject& go) {
      return TransformChannel(
          go, [](Transform& t) { return t.LocalRotation(); }, [](Transform& t, float v) { t.SetLocalRotation(v); });
    };
    c["Alpha"] = [](GameObject& go) { return FindAlpha(go); };
    return c;
  }();
  return channels;
}
}  // namespace

// An empty function is ignored, so Bind can call whatever it finds in the table. Tracks that are
// already bound keep their old setter until their clip starts again.
void RegisterClipChannel(std::string name, ClipChannel channel) {
  if (channel) Channels()[std::move(name)] = std::move(channel);
}

// With Length 0, tracks whose final keys lie at 0.3 and 0.8 give 0.8; a clip without keys lasts 0
// seconds.
float AnimClip::Duration() const {
  if (Length > 0.0f) return Length;
  float last = 0.0f;
  for (const ClipTrack& t : Tracks)
    if (!t.Curve.Empty()) last = std::max(last, t.Curve.Keys().back().Time);
  return last;
}

// An unknown name leaves the current clip playing. If several clips share a name, the first one is
// used.
bool ClipPlayer::Play(std::string_view name) {
  auto it = std::find_if(Clips.begin(), Clips.end(), [&](const AnimClip& c) { return c.Name == name; });
  if (it == Clips.end()) {
    Log::Error(std::string(msg::kUnknownClip) + std::string(name), this);
    return false;
  }
  Clip_ = static_cast<size_t>(it - Clips.begin());
  Elapsed_ = 0.0;
  bFresh_ = true;
  // Changes even when the same clip restarts, which comparing Clip_ alone would not reveal to a
  // running FireEvents.
  ++PlayId_;
  Bind();
  // Shows the first pose at once instead of waiting for the next Update. Events at time 0 are left
  // to that Update, through bFresh_.
  Apply(0.0f);
  return true;
}

// Writes nothing, so the channels keep their last values, and PlayTime() still returns the time
// reached.
void ClipPlayer::Stop() {
  Clip_ = kNone;
  ++PlayId_;
  Bound_.clear();
}

const std::string& ClipPlayer::Current() const {
  static const std::string kEmpty;
  return Clip_ == kNone ? kEmpty : Clips[Clip_].Name;
}

void ClipPlayer::OnEnable() {
  if (!DefaultClip.empty()) Play(DefaultClip);
}

void ClipPlayer::OnDisable() { Stop(); }

// Needs Clip_ to be set. Each binding keeps its track's index, as skipped tracks make positions in
// Bound_ differ from those in Tracks.
void ClipPlayer::Bind() {
  Bound_.clear();
  const AnimClip& clip = Clips[Clip_];
  for (size_t i = 0; i < clip.Tracks.size(); ++i) {
    const ClipTrack& track = clip.Tracks[i];
    Transform* at = track.Path.empty() ? &GetTransform() : GetTransform().Find(track.Path);
    if (!at) {
      Log::Warning(std::string(msg::kMissingPath) + track.Path, this);
      continue;
    }
    auto channel = Channels().find(track.Property);
    FloatAccess access = channel != Channels().end() ? channel->second(at->GetGameObject()) : FloatAccess{};
    if (!access) {
      Log::Warning(std::string(msg::kUnknownChannel) + track.Property, this);
      continue;
    }
    Bound_.push_back({access.Owner->Life(), std::move(access.Set), i});
  }
}

void ClipPlayer::Apply(float t) {
  const AnimClip& clip = Clips[Clip_];
  for (const Bound& b : Bound_)
    if (b.Life->bAlive && b.Life->Ptr) b.Set(clip.Tracks[b.Track].Curve.Evaluate(t));
}

bool ClipPlayer::FireEvents(double from, double to, bool bIncludeFrom) {
  const AnimClip& clip = Clips[Clip_];
  if (clip.Events.empty()) return true;
  const double length = clip.Duration();
  // A ping-pong cycle is there and back, so an event at 0.5 in a clip of length 2 is due at 0.5,
  // 4.5, 8.5 and not on the way back at 3.5.
  const double cycle = clip.Wrap == EClipWrap::PingPong ? 2.0 * length : length;
  int64_t first = 0;
  int64_t last = 0;
  if (clip.Wrap != EClipWrap::Once && cycle > 0.0) {
    // Play times are unwrapped, so a frame may span several cycles. For a loop of length 2 going
    // from 1.9 to 4.1, cycles 0 to 2 are tried, and an event at 0.5 fires once, at 2.5.
    first = static_cast<int64_t>(std::floor(from / cycle));
    last = static_cast<int64_t>(std::floor(to / cycle));
    first = std::max(first, last - kMaxCyclesPerFrame);
  }
  // In time order, equal times in data order.
  std::vector<const ClipEvent*>& order = EventOrder_;
  order.clear();
  for (const ClipEvent& e : clip.Events) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const ClipEvent* a, const ClipEvent* b) { return a->Time < b->Time; });
  const uint64_t id = PlayId_;
  for (int64_t k = first; k <= last; ++k)
    for (const ClipEvent* e : order) {
      const double at = static_cast<double>(k) * cycle + e->Time;
      // The range excludes `from` and includes `to`, so an event that falls exactly on a frame's
      // end fires in that frame and not again in the next. Only the first frame of a clip includes
      // its start.
      if (!(at > from || (bIncludeFrom && at >= from)) || at > to) continue;
      // A copy, so the name stays valid whatever the handler does to the clip data.
      const std::string name = e->Name;
      OnClipEvent.Invoke(name);
      if (!IsAlive() || PlayId_ != id) return false;
    }
  return true;
}

void ClipPlayer::Update() {
  if (Clip_ == kNone) return;
  const float delta = (bUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()) * Speed;
  const double from = Elapsed_;
  // A negative Speed holds the clip still instead of running it backwards.
  Elapsed_ += std::max(0.0f, delta);
  const bool bIncludeFrom = bFresh_;
  // Cleared before any event fires, because a handler that calls Play sets it again for the new
  // clip.
  bFresh_ = false;
  const AnimClip& clip = Clips[Clip_];
  const double length = clip.Duration();
  if (clip.Wrap == EClipWrap::Once) {
    const bool bEnd = Elapsed_ >= length;
    // Clamped so that the last pose is the one at the exact end, and events beyond the length do
    // not fire.
    if (bEnd) Elapsed_ = length;
    Apply(static_cast<float>(Elapsed_));
    // If a handler stopped or replaced the clip, OnFinished is not raised for it, even at its end.
    if (!FireEvents(from, Elapsed_, bIncludeFrom) || !bEnd) return;
    const std::string name = clip.Name;
    // Stopping comes first so that an OnFinished handler can Play the next clip; stopping
    // afterwards would cancel it.
    Stop();
    OnFinished.Invoke(name);
    return;
  }
  double t = 0.0;
  if (length > 0.0) {
    if (clip.Wrap == EClipWrap::Loop) {
      t = std::fmod(Elapsed_, length);
    } else {
      t = std::fmod(Elapsed_, 2.0 * length);
      // Mirrors the second half: with length 2, a play time of 3.5 gives clip time 0.5.
      if (t > length) t = 2.0 * length - t;
    }
  }
  Apply(static_cast<float>(t));
  // Fired after the pose is written, so handlers see the object as it is in this frame.
  FireEvents(from, Elapsed_, bIncludeFrom);
}

void RegisterAnimComponents() {
  auto& registry = ComponentRegistry::Get();
  registry.Register<ClipPlayer>();
  registry.Register<Animator>();
  registry.Register<ParticleSystem>();
  registry.Register<Follower>();
}

std::optional<EClipWrap> EnumFieldNames<EClipWrap>::Parse(std::string_view name) {
  for (size_t i = 0; i < std::size(kWrapNames); ++i)
    if (kWrapNames[i] == name) return static_cast<EClipWrap>(i);
  return std::nullopt;
}

// A value outside the table is named "Once".
std::string_view EnumFieldNames<EClipWrap>::Name(EClipWrap value) {
  const auto i = static_cast<size_t>(value);
  return i < std::size(kWrapNames) ? kWrapNames[i] : kWrapNames[0];
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::ClipPlayer)
