// The game's start-up through RunGame, headless: the first scene opens and
// draws, a missing one fails cleanly, a map boots through the root into a
// free match the player plays.
#include <unistd.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "app/Startup.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlState.h"
#include "game/battle/FBrawlData.h"
#include "game/battle/Hero.h"
#include "game/battle/PlayerController.h"
#include "game/battle/PlayerInput.h"
#include "game/core/Game.h"
#include "game/ui/TermsPanel.h"

namespace game::app {
namespace {

TEST(Startup, HeadlessLoadingSceneDrawsItsPicture) {
  std::string pattern = (std::filesystem::temp_directory_path() / "app-startup-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path dir = pattern;
  const std::string shot = (dir / "loading.png").string();
  AppOptions o;
  o.bHeadless = true;
  o.Frames = 3;
  o.Screenshot = shot;
  o.DataDir = dir.string();
  engine::LogCapture log;
  ASSERT_EQ(RunGame(o), 0);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0) << "every sprite of the scene exists";

  SDL_Surface* loaded = IMG_Load(shot.c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  auto px = [&](int x, int y) {
    const auto* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4;
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  // Top and bottom of the gradient background differ; the top is bluer.
  const auto top = px(20, 5), bottom = px(20, 715);
  EXPECT_GT(top[2], bottom[2] + 40);
  // The emblem's red centre sits a little above the middle.
  const auto centre = px(640, 295);
  EXPECT_GT(centre[0], 180);
  EXPECT_LT(centre[1], 100);
  SDL_FreeSurface(s);
  SDL_FreeSurface(loaded);
  std::filesystem::remove_all(dir);
}

TEST(Startup, MissingSceneFails) {
  AppOptions o;
  o.bHeadless = true;
  o.Frames = 1;
  o.Scene = "NoSuchScene";
  engine::LogCapture log;
  EXPECT_EQ(RunGame(o), 1);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, "The first scene could not be loaded: NoSuchScene"));
}

// What a map's run looked like at its last frame.
struct FSeenMatch {
  int Players = 0;     // in the match's set-up
  int OnTheField = 0;  // heroes spawned
  bool bKeyboard = false;
  bool bRunning = false;
};

// Put into the map when it loads; reads the match every frame.
class MatchProbe : public engine::Component {
 public:
  FSeenMatch* Seen = nullptr;

 protected:
  void LateUpdate() override {
    const BrawlMode* brawl = Game::Exist() ? Game::I()->Brawl() : nullptr;
    const BrawlState* state = brawl ? brawl->BState.get() : nullptr;
    if (!state || !Seen) return;
    Seen->Players = state->BData ? static_cast<int>(state->BData->Players.size()) : 0;
    Seen->OnTheField = 0;
    for (const auto& hero : state->HeroesInBrawl) Seen->OnTheField += hero ? 1 : 0;
    const PlayerController* player = state->GetPlayerController();
    Seen->bKeyboard = player && dynamic_cast<const KeyboardPlayerInput*>(player->Input.get());
    Seen->bRunning = state->bRunning;
  }
};

// Put into the loading scene: accepts the terms of use of a first start
// once the panel is fully open, as the player's click would.
class TermsAccepter : public engine::Component {
 protected:
  void LateUpdate() override {
    TermsPanel* terms = engine::FindFirstObjectOfType<TermsPanel>();
    if (terms && terms->IsPanelShown && !terms->IsShowingAnim && !terms->IsClosingAnim && terms->AcceptButton)
      terms->AcceptButton->Press();
  }
};

TEST(Startup, MapBootsThroughTheRootIntoAFreeMatchOnThePlayersKeys) {
  std::string pattern = (std::filesystem::temp_directory_path() / "app-startup-test-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  FSeenMatch seen;
  engine::ScopedConnection probe =
      engine::SceneManager::SceneLoaded().Add([&](const std::string& scene, engine::LoadSceneMode) {
        if (scene == "Map_Snow") engine::GameObject::Create("Probe")->AddComponent<MatchProbe>()->Seen = &seen;
        if (scene == "Loading") engine::GameObject::Create("Player")->AddComponent<TermsAccepter>();
      });
  AppOptions o;
  o.bHeadless = true;
  o.Frames = 240;
  o.Scene = "Map_Snow";
  o.Heroes = 5;
  o.DataDir = pattern;
  engine::LogCapture log;
  ASSERT_EQ(RunGame(o), 0);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
  EXPECT_TRUE(log.Has(engine::LogLevel::Info, "Start-up: launch: Map_Snow")) << "the root's own start-up ran";
  EXPECT_EQ(seen.Players, 5);
  EXPECT_EQ(seen.OnTheField, 5);
  EXPECT_TRUE(seen.bRunning);
  EXPECT_TRUE(seen.bKeyboard) << "the player plays with their own keys";
  std::filesystem::remove_all(pattern);
}

// Scenes without a match open as they are, without the root's start-up;
// --heroes cannot size a match they do not have.
TEST(Startup, OtherScenesOpenDirectly) {
  struct Case {
    std::string Scene;
    int Heroes;
    int Exit;
  };
  const Case cases[] = {{"UIGallery", 0, 0}, {"UIGallery", 4, 1}, {"Lobby", 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Scene + " " + std::to_string(c.Heroes));
    AppOptions o;
    o.bHeadless = true;
    o.Frames = 3;
    o.Scene = c.Scene;
    o.Heroes = c.Heroes;
    std::string pattern = (std::filesystem::temp_directory_path() / "app-startup-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    o.DataDir = pattern;
    engine::LogCapture log;
    EXPECT_EQ(RunGame(o), c.Exit);
    EXPECT_FALSE(log.Has(engine::LogLevel::Info, "Start-up: root initialised"));
    EXPECT_EQ(log.Has(engine::LogLevel::Error, "--heroes needs a map, not the scene " + c.Scene), c.Exit == 1);
    std::filesystem::remove_all(pattern);
  }
}

}  // namespace
}  // namespace game::app
