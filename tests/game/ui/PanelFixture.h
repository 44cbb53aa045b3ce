#pragma once
// A main canvas with a popup container, the UI manager on its own object,
// popup templates read from the general bundle, a recording URL opener and
// exit action, and frames stepped at a fixed 1/60 s (the tweens' clock).
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ContentLibrary.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Constants.h"
#include "game/framework/Utils.h"
#include "game/ui/AndroidBackButtonHandler.h"
#include "game/ui/BigPanel.h"
#include "game/ui/InfoPanel.h"
#include "game/ui/NoInternetPanel.h"
#include "game/ui/Panel.h"
#include "game/ui/TermsPanel.h"
#include "game/ui/UIManager.h"
#include "game/ui/UIShowHidePanel.h"
#include "game/ui/YesNoPanel.h"
#include "tests/engine/ui/UiTestDriver.h"

namespace game::uitest {

// A panel whose animations end when the test says so.
class ScriptedPanel : public Panel {
 public:
  bool bAllowBack = true;
  bool IsCanCloseByBack() const override { return bAllowBack; }
  void FinishShow() { OnShowFinish(); }
  void FinishClose() { OnCloseFinish(); }
};

// A full-screen panel whose disappearance ends when the test says so.
class ScriptedBigPanel : public BigPanel {
 public:
  void FinishShow() { OnShowFinish(); }
  void FinishClose() { OnCloseFinish(); }
};

// A full-screen panel with the usual fade of its own group.
class FadingBigPanel : public BigPanel {
 protected:
  void OnShowStart() override {
    BigPanel::OnShowStart();
    FadeInGroup(GetComponent<engine::CanvasGroup>());
  }
  void OnCloseStart() override {
    FadeOutGroup(GetComponent<engine::CanvasGroup>());
    BigPanel::OnCloseStart();
  }
};

class PanelTest : public engine::uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::RectTransform* canvas = MakeCanvas("Canvas");
    canvas->GetGameObject().SetTag(std::string(Constants::Tags::MainCanvas));
    Popups = Node("Popups", canvas, {0, 0}, {0, 0});
    Popups->Stretch();
    UI = engine::GameObject::Create("UI")->AddComponent<UIManager>();
    UI->Init();
    UI->PopupPanelsContainer = Popups;
    UI->SetTemplateResolver([this](std::string_view name) { return Resolve(name); });
    Back = UI->GetGameObject().AddComponent<AndroidBackButtonHandler>();
    Back->Init(UI);
    Back->SetExitGameAction([this] { ++Exits; });
    Utils::SetUrlOpener([this](const std::string& url) {
      Opened.push_back(url);
      return true;
    });
  }
  void TearDown() override {
    Utils::SetUrlOpener({});
    engine::TemplateLibrary().ClearMemory();
    UiTest::TearDown();
  }

  // "general/<name>" from the bundle's file, unless the test replaced it.
  std::string Resolve(std::string_view name) {
    const std::string engineName = "general/" + std::string(name);
    if (engine::TemplateLibrary().Exists(engineName)) return engineName;
    std::ifstream in(std::string(TEST_GENERAL_TEMPLATES) + "/" + std::string(name) + ".json");
    if (!in) return {};
    std::stringstream text;
    text << in.rdbuf();
    engine::TemplateLibrary().RegisterFromMemory(engineName, text.str());
    return engineName;
  }

  template <class T = ScriptedPanel>
  T* MakePanel(const std::string& name) {
    engine::RectTransform* rt = Node(name, Popups, {0, 0}, {100, 100});
    return rt->GetGameObject().AddComponent<T>();
  }

  // The live panels, bottom first.
  std::vector<IPanel*> Stack() { return UI->OpenPanels(); }
  template <class T>
  T* Top() {
    std::vector<IPanel*> s = Stack();
    return s.empty() ? nullptr : dynamic_cast<T*>(s.back());
  }

  // Seconds of frames at 1/60 s.
  void Wait(float seconds) { Frame(static_cast<int>(seconds * 60.0f + 0.5f) + 1); }
  void Press(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    if (engine::Canvas* c = b->Rt()->GetCanvas()) c->Refresh();
    const engine::Vec2 p = b->Rt()->ScreenCenter();
    Down(engine::MousePointerId, p);
    Up(engine::MousePointerId, p);
  }

  engine::RectTransform* Popups = nullptr;
  UIManager* UI = nullptr;
  AndroidBackButtonHandler* Back = nullptr;
  int Exits = 0;
  std::vector<std::string> Opened;
};

}  // namespace game::uitest
