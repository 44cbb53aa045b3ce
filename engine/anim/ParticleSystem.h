#pragma once
// ParticleSystem: bursts and streams of small sprites (muzzle flashes,
// sparks, footprints, puffs) drawn by the component itself.
//
// Rules:
// - Play starts the system's clock at 0; it emits Rate particles a second
//   and each burst's Count when the clock passes its Time (a burst at 0
//   fires at once). After Duration a looping system starts over, bursts
//   included; any other stops emitting, and its particles live out their
//   lifetimes. Stop ends the emission, Clear removes every particle.
// - Particles start at the object (within ShapeRadius), move along the
//   object's up turned by up to half of SpreadAngle either way, and fade
//   from StartColor to EndColor and from StartSize to StartSize * EndSize.
//   World-space particles stay where they were emitted; local ones move
//   with the object.
// - RateOverDistance emits that many particles per unit the object moves
//   while playing (footprints); a jump of more than kTeleport units in one
//   step (a respawn) emits nothing.
// - The start rotation is radians, counter-clockwise like every rotation in
//   the engine, added to the object's own turn when a particle is emitted.
// - At most MaxParticles live at once; the pool is reserved up front, so a
//   steady frame does not allocate.
// - When frames are not drawn (FramesAreDrawn false: headless, tests
//   without a renderer), nothing is emitted or moved: only the clock runs,
//   so IsPlaying and Duration mean the same.
// - The system draws from its own random source, seeded from Seed and the
//   number of plays: never the match's.
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/render/RenderComponent.h"

namespace engine {

struct ParticleBurst {
  float Time = 0.0f;
  int Count = 1;
  template <class A>
  void Reflect(A& a) {
    a.Field("Time", Time);
    a.Field("Count", Count);
  }
};

class ParticleSystem : public RenderComponent {
 public:
  static constexpr float kTeleport = 3.0f;

  std::string Sprite;  // none draws filled circles
  float Duration = 1.0f;
  bool bLooping = false;
  bool bPlayOnAwake = true;
  bool bWorldSpace = true;
  // Switches its object off once nothing is left to show (a pooled flash
  // costs nothing between shots; Play after switching it on again).
  bool bDisableWhenDone = false;
  Vec2 StartLifetime{0.5f, 0.5f};  // [min, max] seconds
  Vec2 StartSpeed{1.0f, 1.0f};     // [min, max] units a second
  Vec2 StartSize{0.2f, 0.2f};      // [min, max] units
  float StartRotation = 0.0f;      // radians
  float RandomRotation = 0.0f;     // degrees either way
  float EndSize = 1.0f;            // share of the start size at the end of life
  engine::Color StartColor = engine::Color::White();
  engine::Color EndColor{1.0f, 1.0f, 1.0f, 0.0f};
  float Rate = 0.0f;
  float RateOverDistance = 0.0f;
  std::vector<ParticleBurst> Bursts;
  float ShapeRadius = 0.0f;
  float SpreadAngle = 360.0f;
  float Drag = 0.0f;  // share of the speed lost a second
  int MaxParticles = 32;
  uint64_t Seed = 1;

  template <class A>
  void Reflect(A& a) {
    RenderComponent::Reflect(a);
    a.Field("Sprite", Sprite);
    a.Field("Duration", Duration);
    a.Field("bLooping", bLooping);
    a.Field("bPlayOnAwake", bPlayOnAwake);
    a.Field("bWorldSpace", bWorldSpace);
    a.Field("bDisableWhenDone", bDisableWhenDone);
    a.Field("StartLifetime", StartLifetime);
    a.Field("StartSpeed", StartSpeed);
    a.Field("StartSize", StartSize);
    a.Field("StartRotation", StartRotation);
    a.Field("RandomRotation", RandomRotation);
    a.Field("EndSize", EndSize);
    a.Field("StartColor", StartColor);
    a.Field("EndColor", EndColor);
    a.Field("Rate", Rate);
    a.Field("RateOverDistance", RateOverDistance);
    a.Field("Bursts", Bursts);
    a.Field("ShapeRadius", ShapeRadius);
    a.Field("SpreadAngle", SpreadAngle);
    a.Field("Drag", Drag);
    a.Field("MaxParticles", MaxParticles);
    a.Field("Seed", Seed);
  }

  void Play();
  void Stop();
  void Clear();
  // Emits now, whatever the clock (up to the free room).
  void Emit(int count);
  bool IsPlaying() const { return bPlaying_; }
  // Playing, or particles still live.
  bool IsAlive() const { return bPlaying_ || !Particles_.empty(); }
  int ParticleCount() const { return static_cast<int>(Particles_.size()); }
  double PlayTime() const { return Time_; }

  // One step of dt seconds (Update does it with the frame time).
  void Simulate(float dt);
  void Submit(Renderer& renderer) const override;

 protected:
  void OnEnable() override;
  void Update() override;

 private:
  struct Particle {
    Vec2 Position;  // world, or local to the object
    Vec2 Velocity;
    float Rotation = 0.0f;  // degrees
    float Size = 0.0f;
    float Age = 0.0f;
    float Life = 1.0f;
  };
  void EmitOne();
  void Advance(float dt, bool bDrawn);

  std::vector<Particle> Particles_;
  Random Rng_;
  double Time_ = 0.0;
  double RateCarry_ = 0.0;
  float DistanceCarry_ = 0.0f;
  Vec2 LastPosition_{0.0f, 0.0f};
  uint64_t Plays_ = 0;
  bool bPlaying_ = false;
  bool bFresh_ = false;  // just started: bursts at time 0 are due
};

}  // namespace engine
