// Analytics: the events the game reports, their parameters in order, and
// the desktop service's file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/loop/Loop.h"
#include "engine/platform/AnalyticsFake.h"
#include "game/battle/Hero.h"
#include "game/data/Configs.h"
#include "game/data/GunConfig.h"
#include "game/data/HeroConfig.h"
#include "game/services/AnalyticsActivation.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AttributionComp.h"
#include "tests/game/core/RootFixture.h"

namespace game::test {
namespace {

using engine::AnalyticsValue;
using Param = std::pair<std::string, AnalyticsValue>;
using Params = std::vector<Param>;

AnalyticsValue I(std::int64_t v) { return AnalyticsValue(v); }
// Wraps the literal as a std::string first, so that the expected value is of the text kind beyond
// doubt.
AnalyticsValue T(const char* v) { return AnalyticsValue(std::string(v)); }

// Copies the parameters in the order they were reported, so comparing with a Params list checks
// order, number and value type together.
Params Of(const engine::FakeAnalytics::FEvent& e) {
  Params out;
  for (const auto& p : e.Params) out.emplace_back(p.Key, p.Value);
  return out;
}

// Drives the root's analytics manager against a fake service whose events the tests read back
// through Events. InitFirst alone gives no user, so account_level is 0 until WithUser is called.
class AnalyticsTest : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    MakeRoot();
    Root->InitFirst();
  }
  // A user at `level` with `battles` finished wins, at campaign 1, chapter 2, location 3.
  void WithUser(int level, int battles) {
    RestoreUser(0);
    game::User* user = Root->User();
    user->SetLevel(level);
    user->Stats = std::make_shared<UserStats>();
    for (int i = 0; i < battles; ++i) user->Stats->BattleEnd(BattleStats{});
    user->CampaignProgress = std::make_shared<CampaignProgress>(CampaignProgress{1, 2, 3});
  }
  // A hero with just the data the events read. The levels 4, 2 and 7 and the 5 kills all differ,
  // so a mixed-up parameter shows; the weapon is reported as type and UID, RIFFLE_Pistol, and the
  // hero as rarity and UID, RARE_Rookie.
  Hero* PlayerHero() {
    Hero* hero = engine::GameObject::Create("Player")->AddComponent<Hero>();
    hero->BHeroData.Hero = std::make_shared<HeroInfo>();
    hero->BHeroData.Hero->UID = "Rookie";
    hero->BHeroData.Hero->Rarity = Rarity::RARE;
    hero->BHeroData.Gun = std::make_shared<GunInfo>();
    hero->BHeroData.Gun->UID = "Pistol";
    hero->BHeroData.Gun->Type = GunType::RIFFLE;
    hero->BHeroData.HeroLevel = 4;
    hero->BHeroData.GunLevel = 2;
    hero->_level = 7;
    hero->SetKills(5);
    return hero;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(1.0f / 60.0f);
  }
};

TEST_F(AnalyticsTest, MatchStartAndFinishCarryTheirParametersInOrder) {
  WithUser(6, 9);
  SetBrawlRewards();
  Hero* hero = PlayerHero();
  Analytics->SkillsForAds = 1;
  Frames(2);  // game time above 0
  Analytics->StartBrawl(hero);
  // 120 frames of a 60th of a second make the 2 seconds reported as time.
  Frames(120);
  // Set after the start, so the start event has heal_by_ads 0 and the finish has 2; SkillsForAds
  // was set before and appears as 1 in both.
  Analytics->HealthForAds = 2;
  // This raises the count to 10, yet the finish must carry the same 9 as the start: EndBrawl takes
  // the match just booked off again. A report before the booking would therefore come out one
  // short.
  Root->User()->Stats->BattleEnd(BattleStats{});  // the match books itself before it reports
  Analytics->EndBrawl(0, 2, hero, true);  // won, after one revive; the reward is 100 soft x (1 + match level 7)

  ASSERT_EQ(Events->Names(), (std::vector<std::string>{"player_battle_start", "player_battle_finish"}));
  EXPECT_EQ(Of(Events->Events[0]),
            (Params{{"battle_count", I(9)}, {"weapon", T("RIFFLE_Pistol")}, {"hero", T("RARE_Rookie")},
                    {"weapon_level", I(2)}, {"hero_level", I(4)}, {"campaign_id", I(1)}, {"arena_id", I(2)},
                    {"stage_id", I(3)}, {"skill_by_ads", I(1)}, {"heal_by_ads", I(0)}, {"account_level", I(6)}}));
  EXPECT_EQ(Of(Events->Events[1]),
            (Params{{"battle_count", I(9)}, {"weapon", T("RIFFLE_Pistol")}, {"hero", T("RARE_Rookie")},
                    {"weapon_level", I(2)}, {"hero_level", I(4)}, {"campaign_id", I(1)}, {"arena_id", I(2)},
                    {"stage_id", I(3)}, {"ingame_level", I(7)}, {"result", T("win")}, {"time", I(2)},
                    {"continue", I(1)}, {"reward_soft", I(800)}, {"exp", I(1)}, {"kills", I(5)},
                    {"skill_by_ads", I(1)}, {"heal_by_ads", I(2)}, {"autofire", I(1)}, {"account_level", I(6)}}));
  EXPECT_TRUE(Events->Events[0].bFlushed && Events->Events[1].bFlushed) << "match events go out at once";
  EXPECT_EQ(Analytics->SkillsForAds, 0);
  EXPECT_EQ(Analytics->HealthForAds, 0);

  Analytics->EndBrawl(0, 1, hero, false);
  EXPECT_EQ(Events->Events.size(), 2u) << "a second end without a new start is dropped";
}

TEST_F(AnalyticsTest, ResultTextByResultIdentifier) {
  struct FCase {
    int Result;
    const char* Text;
  };
  // 0 and -1 have texts of their own, as has 6174; 1 and 3 both give the plain lose.
  for (const FCase& c : {FCase{0, "win"}, FCase{6174, "lose_left"}, FCase{1, "lose"}, FCase{3, "lose"},
                         FCase{-1, "draw"}})
    EXPECT_EQ(AnalyticsManager::ResultText(c.Result), c.Text) << c.Result;
}

TEST_F(AnalyticsTest, EndWithoutStartOrHeroReportsNothing) {
  WithUser(1, 0);
  Hero* hero = PlayerHero();
  // With the clock past 0, the first end can only be dropped for want of a start.
  Frames(2);
  Analytics->EndBrawl(0, 1, hero, false);
  Analytics->StartBrawl(nullptr);  // the time is still taken
  // The start time is there now, so it is the null hero that stops this one.
  Analytics->EndBrawl(0, 1, nullptr, false);
  EXPECT_TRUE(Events->Events.empty());
}

// The flows of the design's examples, each against everything it reports.
struct FFlowCase {
  // Also becomes the last part of the test's name, so it must be unique and made of letters and
  // digits.
  const char* Name;
  std::function<void(AnalyticsManager&)> Run;
  // The complete list in order; an empty one means the call must report nothing.
  std::vector<std::pair<std::string, Params>> Expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the bytes of
// the struct.
void PrintTo(const FFlowCase& c, std::ostream* os) { *os << c.Name; }

// WithParamInterface adds the parameter without a second Test base, which AnalyticsTest already
// brings.
class AnalyticsFlows : public AnalyticsTest, public ::testing::WithParamInterface<FFlowCase> {};

// Runs one flow on a root without a user and compares every event with the expected ones, so one
// too many fails as surely as one missing.
TEST_P(AnalyticsFlows, ReportExactly) {
  GetParam().Run(*Analytics);
  std::vector<std::pair<std::string, Params>> got;
  for (const auto& e : Events->Events) got.emplace_back(e.Name, Of(e));
  EXPECT_EQ(got, GetParam().Expected);
}

Reward Soft(int amount) { return Reward(Resource(ResType::SOFT, amount, -1)); }
Reward Heroes(std::string uid) {
  Reward r;
  r.Heroes.push_back(std::move(uid));
  return r;
}

// Currency events are signed: what the player gains is positive, what is spent is negative, so a
// cost of 500 is reported as -500. The order of the events is fixed too: a soft daily bonus gives
// daily_login before soft_currency, while a hero gives item_flow before daily_login.
INSTANTIATE_TEST_SUITE_P(
    Analytics, AnalyticsFlows,
    ::testing::Values(
        FFlowCase{"DailyBonusOfSoftOnDay3",
                  [](AnalyticsManager& a) { a.DailyLogin(Soft(100), 3); },
                  {{"daily_login", {{"number", I(3)}, {"name", T("soft_currency")}, {"value", I(100)}, {"account_level", I(0)}}},
                   {"soft_currency",
                    {{"category", T("reward")}, {"item_id", T("daily_bonus")}, {"value", I(100)}, {"account_level", I(0)}}}}},
        FFlowCase{"DailyBonusOfAHeroOnly",
                  [](AnalyticsManager& a) { a.DailyLogin(Heroes("Ninja"), 5); },
                  {{"item_flow",
                    {{"category", T("reward")}, {"source", T("daily_bonus")}, {"item_id", T("hero/Ninja")}, {"value", I(1)},
                     {"account_level", I(0)}}},
                   {"daily_login", {{"number", I(5)}, {"name", T("hero_Ninja")}, {"value", I(1)}, {"account_level", I(0)}}}}},
        FFlowCase{"BuyingAGunInTheLobby",
                  [](AnalyticsManager& a) {
                    // The cost goes in by pointer and only has to live through the call. The flags
                    // make the item weapon/Shotgun and the spending buy_gun.
                    const Resource cost(ResType::SOFT, 500, -1);
                    a.GetHeroGunHat("buy", "shop", "Shotgun", &cost, true, false, false);
                  },
                  {{"item_flow",
                    {{"category", T("buy")}, {"source", T("shop")}, {"item_id", T("weapon/Shotgun")}, {"value", I(1)},
                     {"account_level", I(0)}}},
                   {"soft_currency",
                    {{"category", T("buy_gun")}, {"item_id", T("weapon/Shotgun")}, {"value", I(-500)}, {"account_level", I(0)}}}}},
        FFlowCase{"ExperienceIsNoCurrency",
                  [](AnalyticsManager& a) {
                    // XP is not among the currencies with an event, so the transaction passes
                    // without one.
                    a.InventoryTransaction(Reward(Resource(ResType::XP, 30, -1)), AnalyticsManager::CurrencyCat::reward, "x");
                  },
                  {}},
        FFlowCase{"ARevivePaidInHardCurrency",
                  [](AnalyticsManager& a) {
                    a.InventoryTransaction(Resource(ResType::HARD, 12, -1), AnalyticsManager::CurrencyCat::revive, "revive");
                  },
                  {{"hard_currency",
                    {{"category", T("revive")}, {"item_id", T("revive")}, {"value", I(-12)}, {"account_level", I(0)}}}}},
        FFlowCase{"UpgradeReportsItsCostAsSpentOnUpgrade",
                  [](AnalyticsManager& a) { a.UpgradeItem("weapon", 3, "Pistol", Resource(ResType::SOFT, 40, -1)); },
                  {{"item_upgrade", {{"level", I(3)}, {"type", T("weapon")}, {"item_id", T("Pistol")}, {"account_level", I(0)}}},
                   {"soft_currency",
                    {{"category", T("upgrade")}, {"item_id", T("Pistol")}, {"value", I(-40)}, {"account_level", I(0)}}}}},
        FFlowCase{"AnUncollectedAchievementIsOnlyReceived",
                  [](AnalyticsManager& a) { a.Achievement(false, "MAKE_KILLS", Resource(ResType::HARD, 5, -1), 2); },
                  {{"achievements",
                    {{"action", T("received")}, {"name", T("MAKE_KILLS")}, {"reward_type", T("HARD")}, {"reward_value", I(5)},
                     {"level", I(2)}, {"account_level", I(0)}}}}},
        FFlowCase{"ADailyQuestWithoutResourcesIsNotReported",
                  [](AnalyticsManager& a) { a.DailyTask(true, "Q1", Heroes("Ninja")); }, {}},
        FFlowCase{"OfferwallGiftsAreGiftsWithoutItem",
                  [](AnalyticsManager& a) { a.OfferwallReward(Soft(20)); },
                  {{"soft_currency", {{"category", T("gift")}, {"item_id", T("")}, {"value", I(20)}, {"account_level", I(0)}}},
                   {"get_offer_reward", {{"account_level", I(0)}}}}},
        FFlowCase{"ARouletteSpinNamesItsSource",
                  [](AnalyticsManager& a) { a.SpinRoulette(2, 1, AnalyticsManager::SpinSource::ad_button, ""); },
                  {{"spin_gacha",
                    {{"chest_id", I(2)}, {"amount", I(1)}, {"spin_source", T("ad_button")}, {"account_level", I(0)}}}}},
        FFlowCase{"AnInterstitialAfterTheFirstTellsTheGap",
                  [](AnalyticsManager& a) {
                    // The rewarded ad with gap -2 is reported without seconds_since_last, the
                    // interstitial with 40 carries it. The connection flag becomes 1 or 0.
                    a.AdStarted("rewarded", "revive", true, -2);
                    a.AdStarted("interstitial", "restart", false, 40);
                  },
                  {{"video_ads_started",
                    {{"ad_type", T("rewarded")}, {"placement", T("revive")}, {"connection", I(1)}, {"account_level", I(0)}}},
                   {"video_ads_started",
                    {{"ad_type", T("interstitial")}, {"placement", T("restart")}, {"connection", I(0)},
                     {"seconds_since_last", I(40)}, {"account_level", I(0)}}}}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(AnalyticsTest, EveryEventCarriesThePlayersLevel) {
  // The level is read when an event goes out: 0 with no user yet, 12 once WithUser has run.
  Analytics->RateUs(0);
  WithUser(12, 0);
  Analytics->RateUs(5);
  ASSERT_EQ(Events->Events.size(), 2u);
  EXPECT_EQ(Of(Events->Events[0]), (Params{{"rate_result", I(0)}, {"account_level", I(0)}})) << "before a user exists";
  EXPECT_EQ(Of(Events->Events[1]), (Params{{"rate_result", I(5)}, {"account_level", I(12)}}));
}

TEST_F(AnalyticsTest, WithoutTheEventsComponentOrAServiceNothingGoesOut) {
  engine::GameObject* bare = engine::GameObject::Create("Bare");
  auto* lone = bare->AddComponent<AnalyticsManager>();
  engine::LogCapture log;
  // The object has no AnalyticsEventsComp, so Init logs one error and the later calls do nothing.
  lone->Init();
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, AnalyticsManager::kNotInitialised));
  lone->RateUs(5);
  lone->PlayWithoutInternet();
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 1) << "later events are skipped silently";

  engine::SetAnalytics(nullptr);
  auto* events = bare->AddComponent<AnalyticsEventsComp>();
  // A second Init is needed to find the component just added. With no service installed the event
  // is lost, but the error names it, here rate_us.
  lone->Init();
  lone->RateUs(5);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, std::string(AnalyticsEventsComp::kNoInstance) + " (rate_us)"));
  EXPECT_FALSE(events->HasService());
  EXPECT_TRUE(Events->Events.empty());
}

TEST_F(AnalyticsTest, AttributionStartsOnceWithAWellFormedKey) {
  struct FCase {
    const char* Key;
    bool bStarted;
  };
  // The last key has the same 22 characters as the first, so it is the exclamation mark that rules
  // it out, not the length.
  for (const FCase& c : {FCase{"DesktopStandInKey00000", true}, FCase{"short", false}, FCase{"", false},
                         FCase{"DesktopStandInKey0000!", false}}) {
    engine::GameObject* go = engine::GameObject::Create("Attribution");
    auto* comp = go->AddComponent<AttributionComp>();
    comp->DevKey = c.Key;
    engine::LogCapture log;
    comp->Init();
    EXPECT_EQ(comp->bConversionReceived, c.bStarted) << c.Key;
    EXPECT_EQ(log.Has(engine::LogLevel::Info, "Attribution: Organic"), c.bStarted) << c.Key;
    // A search for an empty text succeeds at position 0 in any message, so the empty key has to
    // skip this check.
    if (c.Key[0])
      for (const engine::LogEntry& e : log.Entries())
        EXPECT_EQ(e.Message.find(c.Key), std::string::npos) << "the key is never logged: " << e.Message;
    // Destroy takes effect with the next frame, hence the step before the service is looked for.
    engine::Destroy(go);
    Frames(1);
    EXPECT_EQ(engine::AttributionInstance(), nullptr) << "the desktop service goes with it";
  }
}

// ---- the desktop service ------------------------------------------------------------

std::vector<nlohmann::json> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<nlohmann::json> out;
  // parse throws on a line that is not complete JSON, so a half-written line fails the test.
  for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
  return out;
}

TEST_F(AnalyticsTest, DesktopServiceAppendsOneClosedLinePerEvent) {
  const std::string path = (Dir / "analytics.jsonl").string();
  {
    // The clock is passed in, which makes the time predictable: 1798761600 seconds is
    // 2027-01-01T00:00:00Z.
    engine::JsonLinesAnalytics service(path, {}, [] { return std::int64_t{1798761600}; });
    service.ReportEvent("player_battle_start", {{"battle_count", std::int64_t{3}}, {"weapon", std::string("RIFLE_X")}});
    // Events are buffered, and the file's mode can only be read once a flush has created it.
    service.Flush();
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "readable by the player alone";
    // The keys auth_token and Password are left out, the capital letter notwithstanding, and value
    // stays. This event is not flushed here; leaving the block destroys the service, which writes
    // it.
    service.ReportEvent("offer", {{"auth_token", std::string("abc")}, {"Password", std::string("p")}, {"value", std::int64_t{1}}});
  }  // the rest goes out when the service does
  const auto lines = Lines(path);
  ASSERT_EQ(lines.size(), 2u);
  // dump gives object keys in alphabetical order, so this text says nothing about the order in the
  // file.
  EXPECT_EQ(lines[0].dump(),
            R"({"event":"player_battle_start","params":{"battle_count":3,"weapon":"RIFLE_X"},"time":"2027-01-01T00:00:00Z"})");
  EXPECT_EQ(lines[1]["params"].dump(), R"({"value":1})") << "no secret reaches the file";
}

TEST_F(AnalyticsTest, DesktopServiceSwitchedOffWritesNothingAndNeverTracksLocation) {
  const std::string path = (Dir / "off.jsonl").string();
  engine::FAnalyticsSettings settings;
  settings.bSendStatistics = false;
  settings.bLocationTracking = true;
  engine::LogCapture log;
  engine::JsonLinesAnalytics service(path, settings);
  // The settings asked for tracking; the service reports it as off all the same.
  EXPECT_FALSE(service.Settings().bLocationTracking);
  service.ReportEvent("rate_us", {});
  service.Flush();
  EXPECT_FALSE(std::filesystem::exists(path));
  service.SetSending(true);
  service.ReportEvent("rate_us", {});
  service.SetSending(false);  // what was buffered is dropped with it
  service.Flush();
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(AnalyticsTest, ActivationInstallsTheDesktopServiceInTheDataFolder) {
  // Takes out the fixture's fake, so the service found below can only be the one Activate
  // installed.
  engine::SetAnalytics(nullptr);
  engine::GameObject* go = engine::GameObject::Create("Analytics");
  auto* activation = go->AddComponent<AnalyticsActivation>();
  activation->Activate();
  auto* desktop = dynamic_cast<engine::JsonLinesAnalytics*>(engine::AnalyticsInstance().get());
  ASSERT_NE(desktop, nullptr);
  EXPECT_EQ(desktop->FilePath(), (Dir / "analytics.jsonl").string());
  engine::Destroy(go);
  Frames(1);
  EXPECT_EQ(engine::AnalyticsInstance(), nullptr) << "it goes with its start-up";
}

}  // namespace
}  // namespace game::test
