#pragma once
// The shared widgets on a main canvas, made from the real templates of the
// "general" pack through a scene AssetsStorage (no game root), driven with
// the engine's UI test driver.
#include <string>

#include "UiTestDriver.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiTemplate.h"
#include "game/core/Constants.h"
#include "game/services/AssetsStorage.h"
#include "game/ui/UIManager.h"
#include "game/ui/widgets/WidgetEnv.h"

namespace game::test {

class WidgetTest : public engine::uitest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    engine::EventSystem::Current().DragThreshold = 10.0f;
    engine::GameObject::Create("Assets")->AddComponent<AssetsStorage>();
    // The scene's UI manager (no game root) opens popups from that storage.
    Ui = engine::GameObject::Create("UI")->AddComponent<UIManager>();
    Ui->SetTemplateResolver(&widgets::GeneralTemplateName);
    Root = MakeCanvas("Canvas");
    Root->GetGameObject().SetTag(std::string(Constants::Tags::MainCanvas));
  }
  void TearDown() override {
    widgets::SetScreenMetricsOverride(std::nullopt);
    UiTest::TearDown();
  }

  // A copy of a "general" template on the canvas, its lower-left corner at `pos`.
  template <class T>
  T* Make(const std::string& name, engine::Vec2 pos = {100, 100}, engine::RectTransform* parent = nullptr) {
    engine::GameObject* go = widgets::InstantiateGeneralUi(name, parent ? parent : Root);
    EXPECT_NE(go, nullptr) << name;
    if (!go) return nullptr;
    auto* rt = go->GetComponent<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {0, 0});
    rt->SetPivot({0, 0});
    rt->SetAnchoredPosition(pos);
    return go->GetComponent<T>();
  }

  engine::RectTransform* Root = nullptr;
  UIManager* Ui = nullptr;
};

}  // namespace game::test
