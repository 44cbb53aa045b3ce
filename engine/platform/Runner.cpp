/*
 * Drives the game frame by frame, leaving to two subclasses where input comes from and how long a
 * frame lasts. Run installs the runner's input, renderer and clock, then repeats input, hook, step
 * and draw until a stop, a quit, a failed gather or the frame limit. WindowedRunner::Open must
 * succeed before Run, as without a window the first gather ends the run.
 */
#include "engine/platform/Runner.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"

namespace engine {

Runner::~Runner() {
  if (ActiveRenderer() == Renderer_) SetActiveRenderer(nullptr);
  if (&Input::Current() == &Input_) Input::Install(nullptr);
}

long Runner::Run() {
  return Run([](float dt) { Loop::Step(dt); });
}

long Runner::Run(const FrameStep& step) {
  // A Stop() made before the run is forgotten here. Frames_ is not cleared: with MaxFrames 10, a
  // second Run after a full first one steps nothing and returns 10.
  bStop_ = false;
  Input::Install(&Input_);
  SetActiveRenderer(Renderer_);
  Loop::SetClock(Clock_);
  BeginRun();
  while (!bStop_ && (MaxFrames_ < 0 || Frames_ < MaxFrames_)) {
    Input_.BeginFrame();
    if (!GatherInput()) break;
    if (OnFrameStart) OnFrameStart(Frames_);
    // Checked before BeginFrame, so a run never ends between a frame's begin and end. A Stop()
    // from within the step lets its frame finish and count.
    if (bStop_ || Input_.QuitRequested()) break;
    const float dt = FrameDt();
    Renderer_->BeginFrame(Clear_);
    if (step) step(dt);
    Renderer_->EndFrame();
    ++Frames_;
  }
  EndRun();
  return Frames_;
}

HeadlessRunner::HeadlessRunner(HeadlessDesc desc, Renderer* renderer, std::shared_ptr<Clock> clock) : Desc_(desc) {
  // Written as a negation so that NaN falls back to 1/60 as well.
  if (!(Desc_.FixedDt > 0.0f)) Desc_.FixedDt = 1.0f / 60.0f;
  if (!renderer) {
    OwnedRenderer_ = std::make_unique<NullRenderer>(Desc_.Width, Desc_.Height);
    renderer = OwnedRenderer_.get();
  }
  Renderer_ = renderer;
  Clock_ = clock ? std::move(clock) : std::make_shared<ManualClock>();
  MaxFrames_ = Desc_.MaxFrames;
}

HeadlessRunner::~HeadlessRunner() = default;

void HeadlessRunner::Script(long frame, std::function<void(InputState&)> apply) {
  ScriptedInput entry{frame, std::move(apply)};
  // The search skips entries already applied, so NextScript_ stays right. Equal frames keep call
  // order: queued as 5, 3, 5, they run as 3, 5, 5 with the first 5 still ahead.
  auto at = std::upper_bound(Script_.begin() + static_cast<long>(NextScript_), Script_.end(), frame,
                             [](long f, const ScriptedInput& s) { return f < s.Frame; });
  Script_.insert(at, std::move(entry));
}

bool HeadlessRunner::GatherInput() {
  // Entries for frames already past are applied now rather than lost.
  while (NextScript_ < Script_.size() && Script_[NextScript_].Frame <= Frame_) {
    if (Script_[NextScript_].Apply) Script_[NextScript_].Apply(Input_);
    ++NextScript_;
  }
  ++Frame_;
  return true;
}

void HeadlessRunner::BeginRun() {
  OuterFixedDt_ = engine::Time::FixedDeltaTime();
  engine::Time::SetFixedDeltaTime(Desc_.FixedDt);
}

void HeadlessRunner::EndRun() {
  // Unless the game chose another fixed step meanwhile.
  if (engine::Time::FixedDeltaTime() == Desc_.FixedDt) engine::Time::SetFixedDeltaTime(OuterFixedDt_);
}

// The frame loop advances the manual clock by the dt it is stepped with.
float HeadlessRunner::FrameDt() { return Desc_.FixedDt; }

WindowedRunner::WindowedRunner(WindowedDesc desc) : Desc_(std::move(desc)) {
  Clock_ = std::make_shared<SteadyClock>();
  MaxFrames_ = Desc_.MaxFrames;
  if (!(Desc_.MaxDt > 0.0f)) Desc_.MaxDt = 0.1f;
  // Until the window opens, frames go nowhere.
  OwnedRenderer_ = std::make_unique<NullRenderer>();
  Renderer_ = OwnedRenderer_.get();
}

WindowedRunner::~WindowedRunner() {
  if (ActiveRenderer() == Renderer_) SetActiveRenderer(nullptr);
  OwnedRenderer_.reset();  // textures go before their renderer
  Renderer_ = nullptr;
  Window_.Close();
}

bool WindowedRunner::Open() {
  // A second Open replaces the window: the old textures go with the old
  // renderer, before it does.
  if (ActiveRenderer() == Renderer_) SetActiveRenderer(nullptr);
  OwnedRenderer_ = std::make_unique<NullRenderer>();
  Renderer_ = OwnedRenderer_.get();
  // This closes the old window and its SDL renderer, hence the switch above. On failure the null
  // renderer stays in place.
  if (!Window_.Open(Desc_.Window)) return false;
  OwnedRenderer_ = std::make_unique<SdlRenderer>(Window_.NativeRenderer());
  Renderer_ = OwnedRenderer_.get();
  return true;
}

bool WindowedRunner::GatherInput() {
  if (!Window_.IsOpen()) {
    Log::Error("The window is not open.");
    return false;
  }
  PumpSdlEvents(Input_, &Window_);
  return true;
}

float WindowedRunner::FrameDt() {
  const double now = Clock_->Now();
  double dt = Last_ < 0.0 ? 1.0 / 60.0 : now - Last_;
  // Keeps the real time, not the clamped one: after a 2 s pause with MaxDt 0.1 the game steps 0.1
  // s and the other 1.9 s are dropped, not paid later.
  Last_ = now;
  dt = std::clamp(dt, 0.0, static_cast<double>(Desc_.MaxDt));
  return static_cast<float>(dt);
}

}  // namespace engine
