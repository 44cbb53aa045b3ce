// A UI screen of 500 widgets (125 cards of a grid inside a masked scroll
// view: a button with its background, an icon, a label and a progress
// fill), the size of a busy shop or collection page.
//   Layout/Unchanged: a refresh of a tree nothing touched (dirty flags: ~0).
//   Layout/Full:      everything laid out again (a new window size).
//   Frame/Full:       full layout, then every draw queued to the null renderer.
//   Frame/Steady:     draws only (a frame where nothing moved).
//   Frame/Scrolling:  the content moved (placements only), then the draws.
//   HitTest:          the topmost target under a point.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/loop/Loop.h"
#include "engine/render/NullRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"

namespace {

using namespace engine;

RectTransform* Node(const std::string& name, RectTransform* parent) {
  GameObject* go = GameObject::Create(name);
  RectTransform* rt = go->AddComponent<RectTransform>();
  if (parent) rt->SetParent(parent);
  return rt;
}

struct Screen {
  NullRenderer Renderer{1280, 720};
  Canvas* Root = nullptr;
  RectTransform* Content = nullptr;
  int Widgets = 0;

  Screen() {
    ResetEngine();
    InstallUiHooks();
    SetActiveRenderer(&Renderer);
    Log::SetConsoleLevel(LogLevel::Error);  // the cards' sprites are not on disk: draws are what is measured
    RectTransform* root = Node("Canvas", nullptr);
    Root = root->GetGameObject().AddComponent<Canvas>();
    RectTransform* view = Node("View", root);
    view->Stretch();
    view->GetGameObject().AddComponent<Image>()->Color = Color{0.1f, 0.1f, 0.15f, 1};
    view->GetGameObject().AddComponent<Mask>();
    auto* scroll = view->GetGameObject().AddComponent<ScrollRect>();
    Content = Node("Content", view);
    Content->SetAnchors({0, 1}, {1, 1});
    Content->SetPivot({0.5f, 1});
    auto* grid = Content->GetGameObject().AddComponent<GridLayoutGroup>();
    grid->CellSize = {220, 140};
    grid->Spacing = {12, 12};
    grid->Padding = {12, 12, 12, 12};
    Content->GetGameObject().AddComponent<ContentSizeFitter>()->VerticalFit =
        ContentSizeFitter::EFitMode::PreferredSize;
    scroll->Content = Content;
    for (int i = 0; i < 125; ++i) {
      RectTransform* card = Node("Card" + std::to_string(i), Content);
      card->GetGameObject().AddComponent<Image>()->Sprite = "card";
      card->GetGameObject().AddComponent<Button>();
      RectTransform* icon = Node("Icon", card);
      icon->SetAnchors({0, 0.5f}, {0, 0.5f});
      icon->SetAnchoredPosition({50, 10});
      icon->SetSizeDelta({80, 80});
      icon->GetGameObject().AddComponent<Image>()->Sprite = "hero_" + std::to_string(i % 12);
      RectTransform* label = Node("Label", card);
      label->SetAnchors({0.45f, 0.3f}, {1, 1});
      label->SetSizeDelta({-8, -8});
      Text* t = label->GetGameObject().AddComponent<Text>();
      t->SetText("Hero " + std::to_string(i) + " level " + std::to_string(i % 30));
      t->SetFontSize(20);
      t->SetWrap(true);
      RectTransform* bar = Node("Progress", card);
      bar->SetAnchors({0.05f, 0.05f}, {0.95f, 0.15f});
      bar->SetSizeDelta({});
      Image* fill = bar->GetGameObject().AddComponent<Image>();
      fill->Type = Image::EType::Filled;
      fill->FillAmount = (i % 10) / 10.0f;
      Widgets += 4;
    }
    Root->Refresh();
  }
  ~Screen() {
    ResetEngine();
    SetActiveRenderer(nullptr);
  }
  void Draw() {
    Renderer.BeginFrame();
    SubmitUi(Renderer);
    Renderer.EndFrame();
  }
};

void BM_LayoutUnchanged(benchmark::State& state) {
  Screen s;
  for (auto _ : state) s.Root->Refresh();
  state.counters["widgets"] = s.Widgets;
}
BENCHMARK(BM_LayoutUnchanged);

void BM_LayoutFull(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.Root->MarkLayoutDirty();
    s.Root->Refresh();
  }
  state.counters["widgets"] = s.Widgets;
}
BENCHMARK(BM_LayoutFull)->Unit(benchmark::kMicrosecond);

void BM_FrameFull(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    s.Root->MarkLayoutDirty();
    s.Draw();
  }
  state.counters["draws"] = static_cast<double>(s.Renderer.Drawn().size());
}
BENCHMARK(BM_FrameFull)->Unit(benchmark::kMicrosecond);

void BM_FrameSteady(benchmark::State& state) {
  Screen s;
  for (auto _ : state) s.Draw();
  state.counters["draws"] = static_cast<double>(s.Renderer.Drawn().size());
}
BENCHMARK(BM_FrameSteady)->Unit(benchmark::kMicrosecond);

void BM_FrameScrolling(benchmark::State& state) {
  Screen s;
  float y = 0;
  for (auto _ : state) {
    y = y > 2000 ? 0 : y + 3;
    s.Content->SetAnchoredPosition({0, y});
    s.Draw();
  }
}
BENCHMARK(BM_FrameScrolling)->Unit(benchmark::kMicrosecond);

void BM_HitTest(benchmark::State& state) {
  Screen s;
  for (auto _ : state) benchmark::DoNotOptimize(EventSystem::Current().Raycast({640, 360}));
}
BENCHMARK(BM_HitTest);

}  // namespace
