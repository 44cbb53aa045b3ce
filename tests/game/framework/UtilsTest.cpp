/*
 * Checks which addresses get opened and how lists turn into text. The fixture swaps the real
 * opener for one that records each address and returns a result the test controls, so no browser
 * starts. Settings and opener are shared static state, restored or cleared after each test.
 */
#include "game/framework/Utils.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"

namespace game {
namespace {

class UtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Saved = Utils::Settings();
    // The callback captures this, so TearDown must remove it before the fixture is destroyed.
    Utils::SetUrlOpener([this](const std::string& url) {
      Opened.push_back(url);
      return bOpenerWorks;
    });
  }
  void TearDown() override {
    Utils::SetUrlOpener({});
    Utils::SetSettings(Saved);
  }
  UtilsSettings Saved;
  std::vector<std::string> Opened;
  bool bOpenerWorks = true;
};

TEST_F(UtilsTest, OpensTheConfiguredPages) {
  UtilsSettings s;
  s.PrivacyPolicyUrl = "https://example.test/privacy";
  s.PrivacySectionUrl = "https://example.test/privacy#section";
  s.TermsOfUseUrl = "https://example.test/terms";
  s.InstagramUrl = "https://example.test/insta";
  s.ApplicationId = "io.example.game";
  Utils::SetSettings(s);
  // 2 opens the privacy section and 1 the terms; 0 and unknown numbers such as 7 fall back to the
  // privacy policy.
  Utils::OpenTermsAndPrivacyUrl(2);
  Utils::OpenTermsAndPrivacyUrl(1);
  Utils::OpenTermsAndPrivacyUrl(0);
  Utils::OpenTermsAndPrivacyUrl(7);
  Utils::OpenGameStoreUrl();
  Utils::OpenInstagramUrl();
  EXPECT_EQ(Opened, (std::vector<std::string>{"https://example.test/privacy#section", "https://example.test/terms",
                                               "https://example.test/privacy", "https://example.test/privacy",
                                               "market://details?id=io.example.game", "https://example.test/insta"}));
}

TEST_F(UtilsTest, RefusesAddressesThatAreNotUrlsAndReportsFailures) {
  engine::LogCapture log;
  for (const char* bad : {"", "--help", "no-scheme", "https:", "1http://x", "https://x\n--y", "ht tp://x"}) {
    EXPECT_FALSE(Utils::OpenUrl(bad)) << bad;
  }
  // Bad addresses are stopped before the opener is called, with one error each.
  EXPECT_TRUE(Opened.empty());
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 7);
  // Shell characters are harmless: the address is one argument, never a command line.
  EXPECT_TRUE(Utils::OpenUrl("https://x.test/?a=1&b=$(rm -rf ~);`x`"));
  bOpenerWorks = false;
  EXPECT_FALSE(Utils::OpenUrl("https://x.test/"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, std::string(Utils::kOpenFailed) + "https://x.test/"));
}

TEST(Utils, ListToString) {
  EXPECT_EQ(Utils::ListToString(std::vector<int>{}), "");
  // The cast selects the pointer overload; a null list reads like an empty one.
  EXPECT_EQ(Utils::ListToString(static_cast<const std::vector<int>*>(nullptr)), "");
  EXPECT_EQ(Utils::ListToString(std::vector<int>{1, 2}), "( 1\t2\t )");
  EXPECT_EQ(Utils::ListToString(std::vector<std::string>{"a"}), "( a\t )");
  struct T {
    std::string ToString() const { return "t"; }
  };
  // Null entries are skipped entirely, without leaving a tab behind.
  EXPECT_EQ(Utils::ListToString(std::vector<std::shared_ptr<T>>{nullptr, std::make_shared<T>()}), "( t\t )");
}

}  // namespace
}  // namespace game
