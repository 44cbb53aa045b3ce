// Flying resource icons into the lobby header, and how the popups look.
#include <filesystem>
#include <iostream>

#include "PanelFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "game/ui/widgets/ResVFX.h"
#include "game/ui/widgets/UISafeArea.h"
#include "game/ui/widgets/Widgets.h"

namespace game::uitest {
namespace {

// The lobby header as the flying icons see it.
class FakeHeader : public engine::Component, public IUpperResources {
 public:
  // Both icons stay null until EnterScene places them, so a header must be entered before the
  // flights ask for their targets.
  engine::RectTransform* Hard = nullptr;
  engine::RectTransform* Soft = nullptr;
  // Every refresh is kept in order, repeats included, so a test can check how often the header was
  // told as well as for what.
  std::vector<ResType> Updates;
  engine::RectTransform* HardResIcon() override { return Hard; }
  engine::RectTransform* SoftResIcon() override { return Soft; }
  void UpdateResource(ResType Type) override { Updates.push_back(Type); }
};

class LobbyEffectsTest : public PanelTest {
 protected:
  // A lobby scene whose main canvas holds the safe area and the header.
  void EnterScene(const std::string& name) {
    RegisterWidgetComponents();
    // Loading a scene destroys the objects of the old one. The fixture's UI pointer is used again
    // afterwards, so its object has to be kept across the load.
    engine::DontDestroyOnLoad(&UI->GetGameObject());
    ASSERT_TRUE(engine::SceneManager::LoadSceneFromMemory(name, R"({ "Objects": [] })"));
    // The manager caches its main canvas. The reset drops the old one before the new tagged canvas
    // is made.
    UI->ResetForNewScene();
    engine::RectTransform* canvas = MakeCanvas("Canvas");
    canvas->GetGameObject().SetTag(std::string(Constants::Tags::MainCanvas));
    engine::RectTransform* safe = Node("Safe", canvas, {0, 0}, {0, 0});
    safe->Stretch();
    safe->GetGameObject().AddComponent<UISafeArea>();
    engine::RectTransform* bar = Node("Header", safe, {0, 620}, {1280, 100});
    Header = bar->GetGameObject().AddComponent<FakeHeader>();
    Header->Soft = Node("Soft", bar, {900, 20}, {60, 60});
    Header->Hard = Node("Hard", bar, {1100, 20}, {60, 60});
    // Parented to the canvas and not to the header, so the icons have a distance to travel.
    Source = Node("Won", canvas, {600, 200}, {80, 80});
  }
  int Effects() const { return static_cast<int>(engine::FindObjectsOfType<ResVFX>(true).size()); }

  FakeHeader* Header = nullptr;
  engine::RectTransform* Source = nullptr;
};

TEST_F(LobbyEffectsTest, IconsFlyToTheHeaderOnlyInTheLobby) {
  EnterScene("Map01");
  const Resource soft{ResType::SOFT, 30, -1};
  UI->ShowResourceVFX(&soft, Source, nullptr);
  EXPECT_EQ(Effects(), 0) << "not in a match";

  EnterScene(std::string(Constants::Scenes::Lobby));
  const Resource revive{ResType::REVIVE, 3, -1};
  UI->ShowResourceVFX(&revive, Source, nullptr);
  UI->ShowResourceVFX(nullptr, Source, nullptr);
  EXPECT_EQ(Effects(), 0) << "never for revives or nothing";

  // The same resource and source opened nothing in Map01, so the scene is what makes the
  // difference.
  UI->ShowResourceVFX(&soft, Source, nullptr);
  std::vector<ResVFX*> flights = engine::FindObjectsOfType<ResVFX>(true);
  ASSERT_EQ(flights.size(), 1u);
  // The effect must hang from the main canvas itself, not from the source it starts at.
  EXPECT_EQ(&flights[0]->GetTransform().Parent()->GetGameObject(), &UI->MainCanvas()->GetGameObject());
  const engine::Vec2 start = flights[0]->ResImage->Rt()->ScreenCenter();
  const engine::Vec2 from = Source->LocalToScreen({0.0f, 0.0f});
  EXPECT_NEAR(start.x, from.x, 1.0f) << "the icons start where the resource was shown";
  EXPECT_NEAR(start.y, from.y, 1.0f);
  // Each icon bursts out a little longer than the one before: the last lands
  // after about 11 s.
  Wait(15.0f);
  // Comparing the whole list proves a single refresh for the whole amount of 30, not one per icon.
  EXPECT_EQ(Header->Updates, (std::vector<ResType>{ResType::SOFT})) << "the header counter is refreshed once";
  EXPECT_EQ(Effects(), 0) << "the effect ended";
}

TEST_F(PanelTest, PopupsDrawOverADimmedBackground) {
  UI->ShowTermsPanel({});
  Wait(PopupPanel::SCALE_IN_TIME);
  const std::string shot = Screenshot("TermsPanel");
  if (shot.empty()) GTEST_SKIP() << "no offscreen SDL renderer";
  std::cout << "screenshot: " << std::filesystem::absolute(shot) << "\n";
  // A point near the screen's corner, outside the window, shows only the dimmed background.
  const engine::PixelColor corner = Pixel(20, 20);
  EXPECT_LT(corner.R, 30);
  EXPECT_LT(corner.B, 40) << "the background is dimmed";
  // This is x = 260, 380 to the left of 640. The expected red 0x26 is 38 and blue 0x4A is 74, both
  // above the corner's limits of 30 and 40, so the background cannot pass for the window.
  const engine::PixelColor window = Pixel(640 - 380, 360);
  EXPECT_EQ(window.R, 0x26);
  EXPECT_EQ(window.B, 0x4A) << "the window is drawn over it";
}

}  // namespace
}  // namespace game::uitest
