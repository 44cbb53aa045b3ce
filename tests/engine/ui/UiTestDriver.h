#pragma once
// Drives UI screens the way a player would: widgets by their path names,
// synthetic mouse and finger input through the real input state and frame
// loop, the null renderer for headless checks and the SDL offscreen
// renderer for screenshots a person can open.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/Loop.h"
#include "engine/platform/Input.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/SdlRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Ui.h"

namespace engine::uitest {

// Records the pointer events that reach its object, as "<object>:<event>".
class Recorder : public Component,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
 public:
  std::vector<std::string>* Log = nullptr;
  bool bDrag = true;  // off: no drag handlers (a plain button)
  PointerEventData Last;
  void Note(const char* what, PointerEventData& d) {
    Last = d;
    if (Log) Log->push_back(Name() + ":" + what);
  }
  void OnPointerEnter(PointerEventData& d) override { Note("enter", d); }
  void OnPointerExit(PointerEventData& d) override { Note("exit", d); }
  void OnPointerDown(PointerEventData& d) override { Note("down", d); }
  void OnPointerUp(PointerEventData& d) override { Note("up", d); }
  void OnPointerClick(PointerEventData& d) override { Note("click", d); }
  void OnInitializePotentialDrag(PointerEventData& d) override { Note("init", d); }
  void OnBeginDrag(PointerEventData& d) override { Note("begin", d); }
  void OnDrag(PointerEventData& d) override { Note("drag", d); }
  void OnEndDrag(PointerEventData& d) override { Note("end", d); }
};

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetEngine();
    InstallUiHooks();
    SetActiveRenderer(&Null);
    Input::Install(&In);
    Canvas::ClearScreenSize();
  }
  void TearDown() override {
    ResetEngine();
    Input::Install(nullptr);
    Input::SetTextInputWanted(false);
    SetActiveRenderer(nullptr);
    Canvas::ClearScreenSize();
  }

  // A root canvas over the whole screen.
  RectTransform* MakeCanvas(const std::string& name, Canvas::ERenderMode mode = Canvas::ERenderMode::ScreenSpaceOverlay,
                            int sortOrder = 0) {
    GameObject* go = GameObject::Create(name);
    RectTransform* rt = go->AddComponent<RectTransform>();
    Canvas* c = go->AddComponent<Canvas>();
    c->RenderMode = mode;
    c->SortOrder = sortOrder;
    return rt;
  }
  // An element whose lower-left corner is at `pos` in its parent (anchors
  // and pivot at the parent's lower-left), `size` big.
  static RectTransform* Node(const std::string& name, RectTransform* parent, Vec2 pos, Vec2 size) {
    GameObject* go = GameObject::Create(name);
    RectTransform* rt = go->AddComponent<RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(pos);
    rt->SetSizeDelta(size);
    if (parent) rt->SetParent(parent);
    return rt;
  }
  static Image* Box(const std::string& name, RectTransform* parent, Vec2 pos, Vec2 size, Color color = Color::White()) {
    Image* img = Node(name, parent, pos, size)->GetGameObject().AddComponent<Image>();
    img->Color = color;
    return img;
  }

  // "Canvas/Panel/Button": the root's name, then a path below it.
  static RectTransform* Find(const std::string& path) {
    const size_t slash = path.find('/');
    GameObject* root = GameObject::Find(path.substr(0, slash), true);
    if (!root) return nullptr;
    if (slash == std::string::npos) return root->GetComponent<RectTransform>();
    Transform* t = root->GetTransform().Find(path.substr(slash + 1));
    return t ? t->GetGameObject().GetComponent<RectTransform>() : nullptr;
  }
  // The screen point at the centre of the widget at `path`.
  static Vec2 At(const std::string& path) {
    RectTransform* rt = Find(path);
    EXPECT_NE(rt, nullptr) << path;
    if (!rt) return {};
    if (Canvas* c = rt->GetCanvas()) c->Refresh();
    return rt->ScreenCenter();
  }

  void Frame(int count = 1) {
    for (int i = 0; i < count; ++i) {
      Step();
      In.BeginFrame();
    }
  }
  // Input positions are top-left; screen points are lower-left.
  float Flip(float y) const { return Canvas::ScreenSize().y - y; }
  void Down(int64_t id, Vec2 p) {
    if (id == MousePointerId) {
      In.SetMousePosition(p.x, Flip(p.y));
      In.SetMouseButton(MouseButton::Left, true);
    } else {
      In.FingerDown(id, p.x, Flip(p.y));
    }
    Frame();
  }
  void Move(int64_t id, Vec2 p) {
    if (id == MousePointerId)
      In.SetMousePosition(p.x, Flip(p.y));
    else
      In.FingerMove(id, p.x, Flip(p.y));
    Frame();
  }
  void Up(int64_t id, Vec2 p) {
    if (id == MousePointerId) {
      In.SetMousePosition(p.x, Flip(p.y));
      In.SetMouseButton(MouseButton::Left, false);
    } else {
      In.FingerUp(id, p.x, Flip(p.y));
    }
    Frame();
  }
  void Click(const std::string& path) {
    const Vec2 p = At(path);
    Down(MousePointerId, p);
    Up(MousePointerId, p);
  }
  // Presses at `from`, moves to `to` in `steps` frames, releases there.
  void Drag(int64_t id, Vec2 from, Vec2 to, int steps = 5) {
    Down(id, from);
    for (int i = 1; i <= steps; ++i) Move(id, Lerp(from, to, static_cast<float>(i) / steps));
    Up(id, to);
  }

  // Draws the current screen offscreen and saves it where a person can open
  // it: $UI_SCREENSHOT_DIR, else ui-screenshots/ next to the test program.
  std::string Screenshot(const std::string& name, int width = 1280, int height = 720) {
    auto sdl = SdlRenderer::CreateOffscreen(width, height);
    if (!sdl) return {};
    const char* env = std::getenv("UI_SCREENSHOT_DIR");
    const std::filesystem::path dir = env ? env : UI_SCREENSHOT_DIR_DEFAULT;
    std::filesystem::create_directories(dir);
    const std::string path = (dir / (name + ".png")).string();
    sdl->SetSpriteFolder(SpriteFolder);
    SetActiveRenderer(sdl.get());
    sdl->RequestScreenshot(path);
    sdl->BeginFrame(PixelColor{24, 28, 36, 255});
    Loop::Step(1.0f / 60.0f);
    sdl->EndFrame();
    Pixels.clear();
    sdl->ReadPixels(Pixels, ShotW, ShotH);
    const bool ok = sdl->LastScreenshotOk();
    SetActiveRenderer(&Null);
    return ok ? path : std::string();
  }
  // A pixel of the last screenshot, (x, y) from the top left.
  PixelColor Pixel(int x, int y) const { return Pixels[static_cast<size_t>(y) * ShotW + x]; }

  NullRenderer Null{1280, 720};
  InputState In;
  std::string SpriteFolder = "/nonexistent";
  std::vector<PixelColor> Pixels;
  int ShotW = 0, ShotH = 0;

 private:
  void Step() {
    Null.BeginFrame();
    Loop::Step(1.0f / 60.0f);
    Null.EndFrame();
  }
};

}  // namespace engine::uitest
