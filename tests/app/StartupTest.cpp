// The game's start-up through RunGame, headless: the first scene opens and
// draws, a missing one fails cleanly.
#include <unistd.h>
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>

#include "app/Startup.h"
#include "engine/core/Log.h"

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

}  // namespace
}  // namespace game::app
