// Scene changes behind the loader overlay on a root built in code: the tip
// counters, one change at a time, and a load that does not happen.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UILoaderBetween.h"
#include "tests/game/core/RootFixture.h"

namespace game::test {
namespace {

class SceneChange : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    MakeRoot();
    Root->InitFirst();
    engine::GameObject* go = engine::GameObject::Create("Loader");
    go->AddComponent<engine::RectTransform>();
    Loader = go->AddComponent<UILoaderBetween>();
    engine::GameObject* bcgr = engine::GameObject::Create("Bcgr");
    bcgr->AddComponent<engine::RectTransform>();
    bcgr->GetTransform().SetParent(&go->GetTransform());
    Loader->LoaderBcgrImages = {engine::Handle<engine::Image>(bcgr->AddComponent<engine::Image>())};
    go->SetActive(false);
  }
  UILoaderBetween* Loader = nullptr;
};

TEST_F(SceneChange, ALoadThatDoesNotHappenUncoversTheSceneAndAllowsTheNextTry) {
  // No map can be loaded for the campaign here: the load logs and loads nothing.
  engine::LogCapture log;
  Root->LoadSceneBehindLoader(Game::SceneTypes::CAMPAIGN);
  Root->LoadSceneBehindLoader(Game::SceneTypes::CAMPAIGN);  // a second press: ignored
  EXPECT_EQ(UI->LoaderHelplobbyIndex, 0) << "one tip taken";
  EXPECT_TRUE(Loader->GetGameObject().ActiveSelf());
  Step(40);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, Game::kSomethingWentWrong), 1);
  Step(40);
  EXPECT_FALSE(Loader->GetGameObject().ActiveSelf()) << "the player gets the scene back";

  Root->LoadSceneBehindLoader(Game::SceneTypes::CAMPAIGN);
  EXPECT_EQ(UI->LoaderHelplobbyIndex, 1) << "the next try takes the next tip";
  Step(40);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, Game::kSomethingWentWrong), 2);
}

}  // namespace
}  // namespace game::test
