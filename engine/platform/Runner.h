#pragma once
// The two ways the game runs: headless (tests, simulation) and in a window.
//
// One frame of either runner, in this order:
//   1. input: the frame's edges are cleared, then new input arrives (window
//      events, or the headless script's entries for this frame);
//   2. a quit request (window closed) or `Stop()` ends the run here;
//   3. the renderer's frame begins, the caller's step runs with the frame's
//      dt (the frame loop's Step, whose render hook submits the draws), and
//      the frame is drawn and shown;
//   4. the frame counter advances; at `MaxFrames` the run ends.
//
// Both install their clock as the frame loop's clock and their input and
// renderer as the current ones while they run.
// Headless: a fixed dt, a manual clock that the frame loop advances by dt
// each step (it can be injected), a null renderer unless another is given,
// and no display. While it runs, the fixed step (Time::FixedDeltaTime) is
// the frame's dt, so every frame runs exactly one fixed step (physics never
// skips a frame); the previous fixed step comes back when the run ends. The
// same seed and the same script give the same run.
// Windowed: an SDL window, dt from the real clock, clamped so that a long
// pause (a dragged window, a breakpoint) does not become one huge step. The
// fixed step stays the game's: the frame loop pays it from the time owed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/loop/Clock.h"
#include "engine/platform/Input.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"

namespace engine {

// What a frame asks of the game: advance by `dt` seconds.
using FrameStep = std::function<void(float dt)>;

class Runner {
 public:
  virtual ~Runner();
  // Runs frames until stopped, quit or `MaxFrames`; gives the frames run.
  // Each frame steps the engine's frame loop (Loop::Step), or `step` when given.
  long Run();
  long Run(const FrameStep& step);
  void Stop() { bStop_ = true; }
  long Frames() const { return Frames_; }
  InputState& Input() { return Input_; }
  Renderer& Render() { return *Renderer_; }
  const Clock& Time() const { return *Clock_; }
  void SetClearColor(PixelColor c) { Clear_ = c; }
  // Per-frame hook after input arrives and before the step (e.g. a test's
  // driver); it may call Stop().
  std::function<void(long frame)> OnFrameStart;

 protected:
  Runner() = default;
  // Around a run: set up and put back what the runner holds while it runs.
  virtual void BeginRun() {}
  virtual void EndRun() {}
  // Fills the frame's input; false ends the run (no display, for instance).
  virtual bool GatherInput() = 0;
  // The frame's dt from the clock.
  virtual float FrameDt() = 0;

  InputState Input_;
  Renderer* Renderer_ = nullptr;
  std::shared_ptr<Clock> Clock_;
  long MaxFrames_ = -1;

 private:
  PixelColor Clear_{0, 0, 0, 255};
  long Frames_ = 0;
  bool bStop_ = false;
};

// One scripted input change, applied at the start of frame `Frame`.
struct ScriptedInput {
  long Frame = 0;
  std::function<void(InputState&)> Apply;
};

struct HeadlessDesc {
  float FixedDt = 1.0f / 60.0f;
  long MaxFrames = -1;          // below 0: until stopped
  int Width = 1920, Height = 1080;  // size the null renderer reports
};

class HeadlessRunner : public Runner {
 public:
  // `renderer` and `clock` are optional; without them the runner owns a null
  // renderer and a manual clock.
  explicit HeadlessRunner(HeadlessDesc desc = {}, Renderer* renderer = nullptr,
                          std::shared_ptr<Clock> clock = nullptr);
  ~HeadlessRunner() override;
  // Queues input for later frames (kept in frame order, stable).
  void Script(long frame, std::function<void(InputState&)> apply);

 protected:
  void BeginRun() override;
  void EndRun() override;
  bool GatherInput() override;
  float FrameDt() override;

 private:
  HeadlessDesc Desc_;
  float OuterFixedDt_ = 0.0f;  // the fixed step before the run
  std::unique_ptr<Renderer> OwnedRenderer_;
  std::vector<ScriptedInput> Script_;
  size_t NextScript_ = 0;
  long Frame_ = 0;
};

struct WindowedDesc {
  WindowDesc Window;
  float MaxDt = 0.1f;     // a longer frame steps only this much
  long MaxFrames = -1;
};

class WindowedRunner : public Runner {
 public:
  explicit WindowedRunner(WindowedDesc desc = {});
  ~WindowedRunner() override;
  // False (error logged) when no window could be opened.
  bool Open();
  engine::Window& GetWindow() { return Window_; }

 protected:
  bool GatherInput() override;
  float FrameDt() override;

 private:
  WindowedDesc Desc_;
  engine::Window Window_;
  std::unique_ptr<Renderer> OwnedRenderer_;
  double Last_ = -1.0;
};

}  // namespace engine
