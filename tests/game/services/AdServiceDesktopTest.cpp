// The desktop ad service: what its settings script, what a person's close
// does, and that a run without a window never has an ad.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Time.h"
#include "engine/ui/Ui.h"
#include "game/services/AdServiceDesktop.h"
#include "game/ui/AdPanel.h"

namespace game {
namespace {

// Each test starts from a reset engine with the UI hooks installed. The service's notifications
// end up as text lines in Heard, so a test compares the whole sequence, order included.
class DesktopAds : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    engine::InstallUiHooks();
  }
  void TearDown() override { engine::ResetEngine(); }

  // A service as a window (or a headless run) would have it, every
  // notification written down as "<notification> <unit>".
  std::shared_ptr<DesktopAdService> Make(bool bWindowed, FAdsSettings settings) {
    auto s = std::make_shared<DesktopAdService>(bWindowed);
    s->ApplySettings(settings);
    FAdServiceEvents& e = s->Events();
    // Takes a label and returns the listener that writes it with the unit id. Only the label's
    // pointer is kept, which holds because the labels are string literals.
    auto note = [this](const char* what) {
      return [this, what](const std::string& unit) { Heard.push_back(std::string(what) + " " + unit); };
    };
    auto noteCode = [this](const char* what) {
      return [this, what](const std::string& unit, int code) {
        Heard.push_back(std::string(what) + " " + unit + " " + std::to_string(code));
      };
    };
    e.RewardedLoaded.Add(note("loaded"));
    e.RewardedLoadFailed.Add(noteCode("load-failed"));
    e.RewardedDisplayFailed.Add(noteCode("display-failed"));
    e.RewardReceived.Add(note("reward"));
    e.RewardedHidden.Add(note("hidden"));
    e.InterstitialLoaded.Add(note("inter-loaded"));
    e.InterstitialLoadFailed.Add(noteCode("inter-load-failed"));
    e.InterstitialHidden.Add(note("inter-hidden"));
    s->Initialize();
    return s;
  }
  // Adding 0.5 rounds to the nearest frame count, so a product a hair under 150 for 2.5 seconds
  // still gives 150 steps.
  static void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.0f + 0.5f); ++i) engine::Loop::Step(1.0f / 60.0f);
  }

  std::vector<std::string> Heard;
};

TEST_F(DesktopAds, SettingsScriptReadinessAndOutcome) {
  struct FCase {
    const char* Ready;
    bool bWindowed;
    const char* Outcome;
    bool bCloseEarly;
    std::vector<std::string> Heard;  // after the load and the show, once the card is done
  };
  // Readiness decides whether the load succeeds: auto needs a window, never refuses even with one,
  // always works without. The outcome then decides what follows the show; a failed load leaves the
  // show with nothing to report.
  const FCase cases[] = {
      {"auto", false, "player", false, {"load-failed R 204"}},
      {"never", true, "player", false, {"load-failed R 204"}},
      {"auto", true, "player", false, {"loaded R", "reward R", "hidden R"}},
      {"auto", true, "player", true, {"loaded R", "hidden R"}},
      {"always", false, "watch", false, {"loaded R", "reward R", "hidden R"}},
      {"always", false, "close", false, {"loaded R", "hidden R"}},
      {"always", false, "fail", false, {"loaded R", "display-failed R 31"}},
  };
  for (const FCase& c : cases) {
    // SetUp runs once per test, not per row, so each row resets the engine and the list itself.
    engine::ResetEngine();
    engine::InstallUiHooks();
    Heard.clear();
    FAdsSettings settings;
    settings.DesktopReady = c.Ready;
    settings.DesktopOutcome = c.Outcome;
    settings.DesktopFailCode = 31;
    settings.DesktopAdSeconds = 3.0f;
    auto ads = Make(c.bWindowed, settings);
    ads->LoadRewarded("R");
    ads->ShowRewarded("R");
    // There is no card when the load or the display failed, so those rows skip to the final
    // comparison.
    if (AdPanel* card = ads->OnScreen()) {
      EXPECT_FALSE(ads->IsRewardedReady("R")) << "one ad at a time";
      EXPECT_EQ(engine::Time::TimeScale(), 0.0f) << "the game stands still under the card";
      // The card lasts 3 seconds: at 2.5 only the load has been heard, and one more second takes
      // it past the end. The countdown runs although the time scale is 0, so it cannot depend on
      // scaled time.
      Seconds(2.5f);
      EXPECT_EQ(Heard.size(), 1u) << c.Outcome << ": still counting down";
      if (c.bCloseEarly) {
        ASSERT_TRUE(card->CloseButton() && card->CloseButton()->GetGameObject().ActiveInHierarchy());
        card->CloseButton()->Press();
      }
      Seconds(1.0f);
      EXPECT_EQ(ads->OnScreen(), nullptr);
      EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    }
    EXPECT_EQ(Heard, c.Heard) << c.Ready << " " << (c.bWindowed ? "window " : "headless ") << c.Outcome
                              << (c.bCloseEarly ? " closed early" : "");
  }
}

TEST_F(DesktopAds, AutoPlayedCardHasNoCloseAndInterstitialsEndEitherWay) {
  FAdsSettings settings;
  settings.DesktopOutcome = "watch";
  settings.DesktopAdSeconds = 1.0f;
  auto ads = Make(true, settings);
  ads->LoadRewarded("R");
  ads->ShowRewarded("R");
  ASSERT_NE(ads->OnScreen(), nullptr);
  EXPECT_FALSE(ads->OnScreen()->CloseButton()->GetGameObject().ActiveSelf());

  // The new outcome is meant for the interstitial; the card already up runs out its 1 second
  // during the 1.5 below, and its lines are cleared.
  settings.DesktopOutcome = "player";
  ads->ApplySettings(settings);
  Seconds(1.5f);
  Heard.clear();
  ads->LoadInterstitial("I");
  ads->ShowInterstitial("I");
  ASSERT_NE(ads->OnScreen(), nullptr);
  ads->OnScreen()->CloseButton()->Press();
  EXPECT_EQ(Heard, (std::vector<std::string>{"inter-loaded I", "inter-hidden I"}));
}

TEST_F(DesktopAds, ACardDestroyedUnderneathStillEnds) {
  FAdsSettings settings;
  auto ads = Make(true, settings);
  ads->LoadRewarded("R");
  ads->ShowRewarded("R");
  ASSERT_NE(ads->OnScreen(), nullptr);
  // No step follows, so the hidden line must come from the destruction itself; there is no reward,
  // as the card was not watched to its end.
  engine::DestroyImmediate(&ads->OnScreen()->GetGameObject());
  EXPECT_EQ(Heard, (std::vector<std::string>{"loaded R", "hidden R"}));
  EXPECT_EQ(ads->OnScreen(), nullptr);
}

TEST(AdsSettings, AFileInTheDataFolderOverridesWhatItNames) {
  namespace fs = std::filesystem;
  // mkdtemp writes the chosen name over the X characters in place, hence a string it can modify.
  std::string pattern = (fs::temp_directory_path() / "ads-settings-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  FAdsSettings base;
  base.RewardedID = "0123456789ABCDEF";
  EXPECT_EQ(ReadAdsSettingsOverride(base, dir.string()).DesktopReady, "auto") << "no file";

  // The temporary stream closes at the end of this statement, so the file is complete before it is
  // read.
  std::ofstream(dir / kAdsSettingsFile) << R"({"DesktopReady": "always", "DesktopAdSeconds": 2})";
  FAdsSettings read = ReadAdsSettingsOverride(base, dir.string());
  EXPECT_EQ(read.DesktopReady, "always");
  EXPECT_EQ(read.DesktopAdSeconds, 2.0f);
  EXPECT_EQ(read.RewardedID, base.RewardedID) << "what the file leaves out stays";

  // The closing brace is missing. An unreadable file overrides nothing: the settings fall back to
  // base, with one warning.
  std::ofstream(dir / kAdsSettingsFile) << R"({"DesktopReady": 5)";
  engine::LogCapture log;
  read = ReadAdsSettingsOverride(base, dir.string());
  EXPECT_EQ(read.DesktopReady, "auto");
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 1);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace game
