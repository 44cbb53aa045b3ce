/*
 * Steps and draws particles, and places followers on their targets. Update passes the frame time
 * to Advance, which moves the play clock, emits what fell due through Emit and EmitOne, then ages
 * and moves the pool; Submit turns each live particle into a draw command without changing it.
 * Emission comes before movement, so a new particle is already aged by the step that made it. Play
 * resets the clock and carries, but leaves live particles alone.
 */
#include "engine/anim/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/Follower.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/render/Renderer.h"
#include "engine/render/Visibility.h"

namespace engine {

void ParticleSystem::OnEnable() {
  RenderComponent::OnEnable();
  if (bPlayOnAwake) Play();
}

void ParticleSystem::Play() {
  if (bPlaying_) return;  // playing already: as it was
  if (Particles_.capacity() < static_cast<size_t>(std::max(0, MaxParticles)))
    Particles_.reserve(static_cast<size_t>(std::max(0, MaxParticles)));
  // Plays_ goes up before use, so replays get different seeds, yet the same Seed and play number
  // repeat the same sequence.
  Rng_.Seed(Seed * 0x9E3779B97F4A7C15ull + ++Plays_);
  Time_ = 0.0;
  RateCarry_ = 0.0;
  DistanceCarry_ = 0.0f;
  // Distance emission measures from here, so movement made while stopped does not count.
  LastPosition_ = GetTransform().Position().XY();
  bPlaying_ = true;
  bFresh_ = true;
}

void ParticleSystem::Stop() { bPlaying_ = false; }

void ParticleSystem::Clear() { Particles_.clear(); }

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count && static_cast<int>(Particles_.size()) < MaxParticles; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  const Transform& t = GetTransform();
  Particle p;
  const float turn = t.Rotation();
  const float angle = turn + Rng_.Range(-0.5f, 0.5f) * SpreadAngle;
  const Vec2 dir = Rotate({0.0f, 1.0f}, angle);
  // A range given backwards collapses to its first value: 3 to 1 always gives 3.
  const float speed = Rng_.Range(StartSpeed.x, std::max(StartSpeed.x, StartSpeed.y));
  const Vec2 at = Rotate({ShapeRadius * Rng_.Value(), 0.0f}, Rng_.Range(0.0f, 360.0f));
  if (bWorldSpace) {
    p.Position = t.Position().XY() + at;
    p.Velocity = dir * speed;
  } else {
    // Local particles keep offsets in the object's unturned frame.
    p.Position = at;
    // Only the random part of the angle is kept, because Submit applies the object's transform
    // when drawing.
    p.Velocity = Rotate({0.0f, 1.0f}, angle - turn) * speed;
  }
  p.Rotation = StartRotation * Rad2Deg + (bWorldSpace ? turn : 0.0f) + Rng_.Range(-RandomRotation, RandomRotation);
  p.Size = Rng_.Range(StartSize.x, std::max(StartSize.x, StartSize.y));
  // The floor keeps Age / Life in Submit from dividing by zero.
  p.Life = std::max(0.01f, Rng_.Range(StartLifetime.x, std::max(StartLifetime.x, StartLifetime.y)));
  Particles_.push_back(p);
}

void ParticleSystem::Advance(float dt, bool bDrawn) {
  if (bPlaying_) {
    const double duration = Duration > 0.0f ? static_cast<double>(Duration) : 0.0;
    double from = Time_;
    double to = Time_ + static_cast<double>(dt);
    bool bInclude = bFresh_;
    bFresh_ = false;
    // A long step may pass the end of a loop more than once.
    for (int guard = 0; guard < 64; ++guard) {
      const double end = std::min(to, duration);
      if (bDrawn) {
        for (const ParticleBurst& b : Bursts) {
          const double at = static_cast<double>(b.Time);
          // A step covers the times after from, up to and including end, so a burst on the border
          // of two steps fires once. bInclude adds the start itself, which the first step of a
          // play needs for bursts at 0.
          if ((bInclude ? at >= from : at > from) && at <= end) Emit(b.Count);
        }
        if (Rate > 0.0f) {
          // A hair of slack, so a rate that fills a step exactly is not
          // lost to rounding.
          RateCarry_ += static_cast<double>(Rate) * (end - from);
          // At Rate 10 a step of 0.25 s carries 2.5: two are emitted and 0.5 waits, so the next
          // such step emits three. The slack can push n just above the carry, hence the clamp at
          // zero below.
          const int n = static_cast<int>(RateCarry_ + 1e-6);
          RateCarry_ = std::max(0.0, RateCarry_ - static_cast<double>(n));
          Emit(n);
        }
      }
      if (to < duration) break;
      // A zero duration stops here even when looping, after one pass that still fires bursts at 0.
      if (!bLooping || !(duration > 0.0)) {
        bPlaying_ = false;
        to = duration;
        break;
      }
      to -= duration;
      from = 0.0;
      bInclude = true;
      if (to <= 0.0) break;
    }
    Time_ = to;
    if (RateOverDistance > 0.0f) {
      const Vec2 now = GetTransform().Position().XY();
      const float moved = (now - LastPosition_).Length();
      // Updated for undrawn steps and jumps too, so that distance is not charged to a later step.
      LastPosition_ = now;
      if (bDrawn && moved <= kTeleport) {
        DistanceCarry_ += moved * RateOverDistance;
        const int n = static_cast<int>(DistanceCarry_);
        DistanceCarry_ -= static_cast<float>(n);
        Emit(n);
      }
    }
  }
  if (!bDrawn) {
    Particles_.clear();
    return;
  }
  // With Drag 2, a 0.1 s step keeps 0.8 of the speed; from 0.5 s on the clamp stops the particle
  // instead of reversing it.
  const float keep = std::max(0.0f, 1.0f - Drag * dt);
  size_t i = 0;
  while (i < Particles_.size()) {
    Particle& p = Particles_[i];
    p.Age += dt;
    if (p.Age >= p.Life) {
      // The last particle fills the gap and i stays put, so the moved one is still stepped this
      // frame. Pool order is not kept.
      p = Particles_.back();
      Particles_.pop_back();
      continue;
    }
    p.Position = p.Position + p.Velocity * dt;
    p.Velocity = p.Velocity * keep;
    ++i;
  }
}

void ParticleSystem::Simulate(float dt) { Advance(dt, true); }

void ParticleSystem::Update() {
  Advance(Time::DeltaTime(), FramesAreDrawn());
  // A system that was never played also counts as done.
  if (bDisableWhenDone && !IsAlive()) GetGameObject().SetActive(false);
}

void ParticleSystem::Submit(Renderer& renderer) const {
  if (Particles_.empty()) return;
  const Transform& t = GetTransform();
  for (const Particle& p : Particles_) {
    const float k = std::clamp(p.Age / p.Life, 0.0f, 1.0f);
    const float size = p.Size * Lerp(1.0f, EndSize, k);
    const Vec2 at = bWorldSpace ? p.Position : t.TransformPoint(Vec3(p.Position, 0.0f)).XY();
    DrawCommand c = Sprite.empty() ? Draw::Circle(at.x, at.y, size, ToPixelColor(Lerp(StartColor, EndColor, k)),
                                                  SortingLayer, Order)
                                   : Draw::Sprite(Sprite, at.x, at.y, size, size, SortingLayer, Order);
    c.Rotation = p.Rotation + (bWorldSpace ? 0.0f : t.Rotation());
    if (!Sprite.empty()) c.Tint = ToPixelColor(Lerp(StartColor, EndColor, k));
    renderer.Submit(std::move(c));
  }
}

void Follower::Place() {
  const GameObject* target = FollowMe.Get();
  if (!target) return;
  // Offset is added as it is, not turned with the target.
  GetTransform().SetPosition(target->GetTransform().Position() + Offset);
}

}  // namespace engine

ENGINE_REGISTER_COMPONENT(engine::ParticleSystem)
ENGINE_REGISTER_COMPONENT(engine::Follower)
