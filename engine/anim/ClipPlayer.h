#pragma once
// The clip player: a component that plays named keyframe clips over its
// object and its children (the small animators of the interface: a badge's
// wobble, a tile's entry, a flag's pop).
//
// Rules:
// - A clip is data: tracks, each a curve over time driving one float channel
//   ("Position.x", "Scale", "Rotation", "Alpha", ...) of the object at a
//   child path ("" for the player's own object), plus named events at times.
//   Its length is `Length`, or the time of its last key when 0.
// - Once clips stop at their end, holding the last values, and raise
//   OnFinished once; Loop clips repeat; PingPong clips play forward and back.
//   Events fire as the play time passes them (forward passes only).
// - Enabling the component plays `DefaultClip` from its start (when set);
//   disabling stops it where it is. Play names another clip at any time.
// - Tracks bind when a clip starts; a channel whose object dies stops being
//   written. An unknown channel or path is a warning and the track is skipped.
// - Modules add channels by name (RegisterClipChannel): a UI module adds its
//   anchored position, a canvas group's alpha comes through an alpha source.
//
//   {"Name": "Pop", "Wrap": "Once",
//    "Tracks": [{"Path": "Icon", "Property": "Scale",
//                "Curve": {"Keys": [{"Time": 0, "Value": 0}, {"Time": 0.3, "Value": 1}]}}],
//    "Events": [{"Time": 0.3, "Name": "Landed"}]}
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/anim/RenderTweens.h"
#include "engine/core/Component.h"
#include "engine/events/Event.h"

namespace engine {

enum class EClipWrap { Once, Loop, PingPong };

struct ClipTrack {
  std::string Path;
  std::string Property;
  AnimationCurve Curve;
  template <class A>
  void Reflect(A& a) {
    a.Field("Path", Path);
    a.Field("Property", Property);
    a.Field("Curve", Curve);
  }
};

struct ClipEvent {
  float Time = 0.0f;
  std::string Name;
  template <class A>
  void Reflect(A& a) {
    a.Field("Time", Time);
    a.Field("Name", Name);
  }
};

struct AnimClip {
  std::string Name;
  EClipWrap Wrap = EClipWrap::Once;
  float Length = 0.0f;
  std::vector<ClipTrack> Tracks;
  std::vector<ClipEvent> Events;
  template <class A>
  void Reflect(A& a) {
    a.Field("Name", Name);
    a.Field("Wrap", Wrap);
    a.Field("Length", Length);
    a.Field("Tracks", Tracks);
    a.Field("Events", Events);
  }
  // Length, or the last key's time when Length is 0.
  float Duration() const;
};

// Finds a float channel of an object by name; empty when it has none.
using ClipChannel = std::function<FloatAccess(GameObject&)>;
// Adds or replaces a channel. Built in: Position.x/.y/.z (local), Scale
// (both axes), Scale.x, Scale.y, Rotation (local degrees), Alpha (the
// object's alpha source, see RenderTweens.h).
void RegisterClipChannel(std::string name, ClipChannel channel);

class ClipPlayer : public Component {
 public:
  std::vector<AnimClip> Clips;
  std::string DefaultClip;
  float Speed = 1.0f;
  bool bUnscaledTime = false;

  template <class A>
  void Reflect(A& a) {
    a.Field("Clips", Clips);
    a.Field("DefaultClip", DefaultClip);
    a.Field("Speed", Speed);
    a.Field("bUnscaledTime", bUnscaledTime);
  }

  // Starts the named clip from its start; false (and an error) when unknown.
  bool Play(std::string_view name);
  void Stop();
  bool IsPlaying() const { return Clip_ != kNone; }
  // Name of the playing clip ("" when stopped).
  const std::string& Current() const;
  // Seconds since the clip started (speed applied).
  double PlayTime() const { return Elapsed_; }

  // A Once clip reached its end (the clip's name).
  Event<void(const std::string&)> OnFinished;
  // A clip event's time passed (the event's name).
  Event<void(const std::string&)> OnClipEvent;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  static constexpr size_t kNone = static_cast<size_t>(-1);
  struct Bound {
    std::shared_ptr<LifeToken> Life;
    std::function<void(float)> Set;
    size_t Track = 0;
  };
  void Bind();
  // Writes every track at clip time `t`.
  void Apply(float t);
  // Fires the events between play times `from` and `to`; false when the
  // player stopped, changed clip or died meanwhile.
  bool FireEvents(double from, double to, bool bIncludeFrom);

  size_t Clip_ = kNone;
  double Elapsed_ = 0.0;
  bool bFresh_ = false;  // nothing played yet: events at time 0 are due
  uint64_t PlayId_ = 0;
  std::vector<Bound> Bound_;
  std::vector<const ClipEvent*> EventOrder_;  // scratch, kept so a steady frame does not allocate
};

// Registers ClipPlayer, Animator, ParticleSystem and Follower with the
// component registry (by those names); safe to call more than once.
void RegisterAnimComponents();

template <class E>
struct EnumFieldNames;
template <>
struct EnumFieldNames<EClipWrap> {
  static std::optional<EClipWrap> Parse(std::string_view name);
  static std::string_view Name(EClipWrap value);
};

}  // namespace engine
