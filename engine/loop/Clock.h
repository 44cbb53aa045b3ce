#pragma once
// The source of real time. The loop reads it for `Step()` without an
// argument and for realtimeSinceStartup; headless runs install a
// ManualClock so a whole run is deterministic.
#include <chrono>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Seconds since an arbitrary, fixed origin; never decreases.
  virtual double Now() const = 0;
  // Called by the loop after each Step(dt).
  virtual void OnStep(double /*dt*/) {}
};

class SteadyClock final : public Clock {
 public:
  double Now() const override {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
  }
};

// Time moves only when told: by `Advance`, and by every Step(dt) unless
// `bAdvanceOnStep` is false.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(bool bAdvanceOnStep = true) : bAdvanceOnStep_(bAdvanceOnStep) {}
  double Now() const override { return Now_; }
  void Advance(double seconds) { Now_ += seconds; }
  void OnStep(double dt) override {
    if (bAdvanceOnStep_) Now_ += dt;
  }

 private:
  double Now_ = 0.0;
  bool bAdvanceOnStep_;
};

}  // namespace engine
