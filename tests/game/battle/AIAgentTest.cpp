// The bot's brain: its profile and the once-only collider scaling, the
// timed ticks and their end, missing parts, the no-mesh case, the skill
// conditions and the player priority.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Instantiate.h"

#include "tests/game/battle/AITestFixture.h"

namespace game::test {
namespace {

using S = AIAgent::EState;

// Starts a bot's agent, runs frames or calls its methods directly, and checks its fields, the
// components around it and the captured log. Tests that must change the bot first build it with
// bBegin false and call BeginPlay themselves. Those that call single decisions delay the first
// tick by 1000 seconds, so the brain adds nothing of its own. Without an AI config BeginPlay takes
// a fallback profile and logs an error, so where a LogCapture is opened decides which lines are
// counted.
class AIAgentTest : public AITest {};

TEST_F(AIAgentTest, FallbackProfileAndCollidersScaledOnlyOnce) {
  Bot b = MakeBot(1, {}, false);
  engine::LogCapture log;
  b.Agent->BeginPlay(b.P.H);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string(AIAgent::kBadProfile) + "0"), 1) << "no AI config";
  ASSERT_TRUE(b.Agent->AIProps);
  EXPECT_EQ(b.Agent->AIProps->BehaviourUpdateFrequency, 0.5f);
  EXPECT_EQ(b.Agent->AIProps->PlayerChaseChance.F2, 75.0f);
  EXPECT_EQ(b.Agent->BehaviourUpdateDeltaTime, 0.5f);
  // MakeArmedHero puts the body collider, radius 0.5, first in the list. The factor is drawn at
  // random, so only the range can be checked here; the value is kept to compare after the second
  // BeginPlay.
  const float radius = b.P.H->CollidersToAdjust[0]->Radius();
  EXPECT_GE(radius, 0.5f);
  EXPECT_LE(radius, 1.0f) << "0.5 times a factor in [1, 2]";

  b.Agent->BeginPlay(b.P.H);  // a respawn
  // Scaling again would multiply the already scaled radius: a factor of 1.5 would give 0.75, then
  // 1.125.
  EXPECT_EQ(b.P.H->CollidersToAdjust[0]->Radius(), radius);
  // The capture spans both calls, so a total of 1 means the respawn did not report the missing
  // config again.
  EXPECT_EQ(log.Count(engine::LogLevel::Error, std::string(AIAgent::kBadProfile) + "0"), 1);
  EXPECT_TRUE(b.Agent->bActive);
  EXPECT_EQ(b.P.H->P.Get(), b.Sight);
  EXPECT_EQ(b.Sight->AI.Get(), b.Agent);
}

TEST_F(AIAgentTest, ProfileBoostsAreGivenOncePerBoostSetNotAtEveryRespawn) {
  ExtensionServices services;
  // Answers for any UID with a fresh info under that same UID, so the profile's boost name
  // resolves without a boost table.
  services.BoostByUID = [](std::string_view uid) -> std::shared_ptr<BoostInfo> {
    auto info = std::make_shared<BoostInfo>();
    info->UID = std::string(uid);
    info->ImplUID = "BDMG";
    info->FVals = {-1, 1.2f};
    return info;
  };
  ExtensionMethods::SetServices(services);
  Bot b = MakeBot(1, {}, false);
  // The profile is set before BeginPlay, which must keep it: if the fallback replaced it, the
  // boost would never be applied.
  b.Agent->AIProps = AIInfo{};
  b.Agent->AIProps->Boosts = {"ProfileDamage"};
  // The cast is unchecked, so the bot's controller has to be a RecordingController, whose Applied
  // list is what gets counted.
  auto* controller = static_cast<RecordingController*>(b.P.H->Controller.Get());
  auto profileBoosts = [&] {
    int n = 0;
    for (const auto& applied : controller->Applied) n += applied->UID() == "ProfileDamage";
    return n;
  };
  b.Agent->BeginPlay(b.P.H);
  b.Agent->BeginPlay(b.P.H);  // a respawn keeps the boost set
  EXPECT_EQ(profileBoosts(), 1) << "a x1.2 profile stays x1.2";
  // The services are set through a static call and would outlive this test. Only EXPECTs come
  // before this line, so it is reached even after a failed check.
  ExtensionMethods::SetServices({});
}

TEST_F(AIAgentTest, ColliderFactorEdgeCases) {
  struct Case {
    FloatPair Range;
    bool bList;
    float Radius;
    std::string_view Error;
  };
  // Equal ends make the draw certain: {3, 3} turns the radius of 0.5 into 1.5. A negative factor
  // is refused and leaves 0.5. A zero factor is reported like an empty list, although the list is
  // filled in that row.
  const Case cases[] = {
      {{-2.0f, -1.0f}, true, 0.5f, AIAgent::kBadColliderFactor},
      {{0.0f, 0.0f}, true, 0.5f, AIAgent::kNoColliders},
      {{3.0f, 3.0f}, false, 0.5f, AIAgent::kNoColliders},
      {{3.0f, 3.0f}, true, 1.5f, {}},
  };
  for (const Case& c : cases) {
    Bot b = MakeBot(1, {}, false);
    // Only the list is emptied. The collider stays on the pawn, which is why the radius is read
    // below through GetComponent and not through the list.
    if (!c.bList) b.P.H->CollidersToAdjust.clear();
    // The profile comes from the AI config when the root has one.
    AIInfo profile = AIAgent::FallbackProfile();
    profile.ColliderSizeDelta = c.Range;
    // The root is created at most once and then shared by the rows, while the AI config is put in
    // afresh for each row, so no profile carries over.
    if (!Game::Exist()) MakeRoot();
    Game::I()->GameConfigs()->AI.emplace();
    Game::I()->GameConfigs()->AI->AIDifficulties = {profile};
    // Opened after the bot and the config are set up, so that only what BeginPlay logs is counted.
    engine::LogCapture log;
    b.Agent->BeginPlay(b.P.H);
    auto* body = b.P.Go()->GetComponent<engine::CircleCollider2D>();
    EXPECT_FLOAT_EQ(body->Radius(), c.Radius) << c.Range.F1;
    int errors = 0;
    for (const auto& e : log.Entries()) errors += e.Level == engine::LogLevel::Error;
    if (c.Error.empty()) {
      EXPECT_EQ(errors, 0);
    } else {
      ASSERT_EQ(errors, 1);
      // rfind with position 0 matches only at the start, so this is a prefix test. Entry 0 is the
      // first line of any level, so the error must also be the first thing logged.
      EXPECT_EQ(log.Entries()[0].Message.rfind(c.Error, 0), 0u) << log.Entries()[0].Message;
    }
  }
}

TEST_F(AIAgentTest, TicksAfterTheFirstDelayThenEveryPeriodAndStopWithThePawn) {
  Bot b = MakeBot(1, {}, false);
  b.Agent->InitialFreqOffset = 0.5f;
  int ticks = 0;
  // The agent asks for its skills once per tick, so this hook serves as the tick counter. The
  // empty list leaves nothing to use.
  b.Agent->ActiveSkills = [&ticks] {
    ++ticks;
    return std::vector<AIAgent::ActiveSkill>{};
  };
  b.Agent->UseSkill = [](const std::string&) {};
  {
    engine::LogCapture quiet;
    b.Agent->BeginPlay(b.P.H);
  }
  // Takes a time since level load, not a duration, and may overshoot by one Frames() step. The
  // checks therefore stand 0.05 s to either side of the ticks due at 0.5 and 1.0.
  auto until = [](double t) {
    while (engine::Time::TimeSinceLevelLoad() < t) Frames();
  };
  until(0.45);
  EXPECT_EQ(ticks, 0);
  until(0.55);
  EXPECT_EQ(ticks, 1) << "first tick after the offset";
  until(1.05);
  EXPECT_EQ(ticks, 2) << "then every 0.5 s";
  EXPECT_NE(b.Tree->CurrentState, S::NONE);
  EXPECT_NE(b.Runner->Current, nullptr) << "the decision's state runs";

  // The pawn dies just after the tick at 1.0. The next one, due at 1.5, finds it dead and ends the
  // task before asking for skills, so the count stays at 2.
  b.P.HP->HPChange(-1000.0f, -1);
  until(1.6);
  EXPECT_FALSE(b.Agent->BehaviourUpdateHandle.IsRunning()) << "ends once it sees the pawn dead";
  EXPECT_EQ(ticks, 2);
  // The end of the task does not clear bActive, so that flag alone does not tell whether the brain
  // is running.
  EXPECT_TRUE(b.Agent->bActive);

  b.P.H->Revive();
  {
    engine::LogCapture quiet;
    b.Agent->BeginPlay(b.P.H);
  }
  EXPECT_TRUE(b.Agent->BehaviourUpdateHandle.IsRunning()) << "a respawn starts a new brain";

  // The first Toogle(false) has a running task to stop and logs nothing; the second finds none and
  // logs the error, so the count goes from 0 to 1.
  engine::LogCapture log;
  b.Agent->Toogle(false);
  EXPECT_FALSE(b.Agent->BehaviourUpdateHandle.IsRunning());
  EXPECT_FALSE(b.Agent->Enabled());
  EXPECT_EQ(log.Count(engine::LogLevel::Error, AIAgent::kTaskNotRunning), 0);
  b.Agent->Toogle(false);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, AIAgent::kTaskNotRunning), 1);
}

TEST_F(AIAgentTest, MissingPartsDisableTheAgent) {
  Bot b = MakeBot(1, {}, false);
  // One missing reference is enough: BeginPlay logs it once, leaves the agent inactive and
  // disabled, and starts no task.
  b.Agent->N = nullptr;
  engine::LogCapture log;
  b.Agent->BeginPlay(b.P.H);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, AIAgent::kUnassigned), 1);
  EXPECT_FALSE(b.Agent->bActive);
  EXPECT_FALSE(b.Agent->Enabled());
  EXPECT_FALSE(b.Agent->BehaviourUpdateHandle.IsRunning());
}

TEST_F(AIAgentTest, WithoutANavMeshTheBotStandsAndThatIsLoggedOnce) {
  Bot b = MakeBot(1, {3, 4}, false);
  b.Nav->SetNavMesh(nullptr);
  // Both the agent's own mesh and the shared cache are emptied, so neither can supply one.
  engine::NavMeshCache::Global().Clear();
  engine::LogCapture log;
  b.Agent->BeginPlay(b.P.H);
  b.Agent->BeginPlay(b.P.H);
  for (int i = 0; i < 90; ++i) Frames();
  // One warning for two starts and 90 frames: neither a respawn nor the ticks repeat it.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning, AIAgent::kNoNavMesh), 1);
  EXPECT_EQ(b.P.Go()->GetTransform().Position(), (engine::Vec3{3, 4, 0}));
  EXPECT_EQ(b.Tree->AISafePointInRange(5, {}), engine::Vec3{}) << "no mesh point";
}

TEST_F(AIAgentTest, TheBotWalksWhereItsStateSendsIt) {
  Bot b = MakeBot(1, {}, true, 0.0f);
  EXPECT_EQ(b.Nav->Position(), (engine::Vec2{0, 0})) << "warped to the pawn";
  for (int i = 0; i < 60; ++i) Frames();
  EXPECT_EQ(b.Tree->CurrentState, S::MOVE_TO) << "nothing in sight: wander";
  EXPECT_NE(b.P.Go()->GetTransform().Position(), engine::Vec3{}) << "the pawn follows its agent";
  // The pawn takes over its agent's position, so the gap is at most one frame of travel, Speed x
  // kDt; 1e-4 allows for float rounding.
  EXPECT_LT(engine::Distance(b.P.Go()->GetTransform().Position().XY(), b.Nav->Position()), b.Nav->Speed * kDt + 1e-4f)
      << "at most a frame behind";
}

TEST_F(AIAgentTest, SkillConditions) {
  struct Case {
    const char* UID;
    float HP;
    bool bEnemy;
    float SpeedMF;
    bool Expected;
  };
  // The limits are strict: invincibility needs health below 0.5 and an enemy, the heal health
  // below 0.3. The dash needs a non-zero speed factor, the freeze grenade an enemy. A skill
  // without a rule, such as Sprint, never holds.
  const Case cases[] = {
      {"Invincible", 0.49f, true, 1, true},  {"Invincible", 0.5f, true, 1, false},
      {"Invincible", 0.1f, false, 1, false}, {"HDash", 1, false, 1, true},
      {"HDash", 1, false, 0, false},         {"BGrenadeFreeze", 1, true, 0, true},
      {"BGrenadeFreeze", 1, false, 1, false}, {"ActiveHeal", 0.29f, false, 0, true},
      {"ActiveHeal", 0.3f, false, 1, false}, {"Sprint", 0.1f, true, 1, false},
  };
  engine::GameObject* enemy = engine::GameObject::Create("Enemy");
  for (const Case& c : cases) {
    BlackBoard bb;
    bb.HPPercent = c.HP;
    if (c.bEnemy) bb.NearestEnemy = enemy;
    EXPECT_EQ(AIAgent::SkillConditionHolds(c.UID, bb, c.SpeedMF), c.Expected) << c.UID << " " << c.HP;
  }
}

TEST_F(AIAgentTest, OneRandomReadySkillIsUsedUnderItsCondition) {
  Bot b = MakeBot(1, {}, true, 1000.0f);
  std::vector<std::string> used;
  b.Agent->ActiveSkills = [] {
    // The number is the wait until the skill is ready: 0 is ready, 1e6 is not. Invincible is
    // ready, but its condition fails at full health.
    return std::vector<AIAgent::ActiveSkill>{{"HDash", 0.0f}, {"ActiveHeal", 1e6f}, {"Invincible", 0.0f}};
  };
  b.Agent->UseSkill = [&used](const std::string& uid) { used.push_back(uid); };
  b.BB().HPPercent = 1.0f;
  for (int i = 0; i < 40; ++i) b.Agent->UseActiveSkill();
  ASSERT_FALSE(used.empty());
  // A draw whose condition fails is not replaced by another skill, so the draws spent on
  // Invincible leave fewer than 40 uses.
  EXPECT_LT(used.size(), 40u) << "the invincibility is drawn too but never holds";
  for (const std::string& uid : used) EXPECT_EQ(uid, "HDash") << "the heal is not ready";

  used.clear();
  // With no speed the dash condition fails as well, so neither ready skill can be used.
  b.P.Move->SpeedMF = 0.0f;  // frozen
  for (int i = 0; i < 40; ++i) b.Agent->UseActiveSkill();
  EXPECT_TRUE(used.empty());
}

TEST_F(AIAgentTest, PlayerPriorityDraws) {
  Bot b = MakeBot(1, {}, true, 1000.0f);
  struct Case {
    FloatPair Chance;
    int Expected;
  };
  // The sign of the chance sets the sign of the result, and a size of 1 or more makes it certain;
  // zero gives 0.
  for (const Case& c : {Case{{25, 75}, 1}, Case{{-5, -2}, -1}, Case{{0, 0}, 0}}) {
    b.Agent->AIProps->PlayerChaseChance = c.Chance;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(b.Agent->GetPlayerHeroPriority(), c.Expected) << c.Chance.F1;
  }
  b.Agent->AIProps->PlayerChaseChance = {0.5f, 0.5f};
  int ones = 0;
  for (int i = 0; i < 400; ++i) ones += b.Agent->GetPlayerHeroPriority();
  // The mean is 200 and the standard deviation 10, so the band of 140 to 260 lies six deviations
  // to each side.
  EXPECT_GT(ones, 140);
  EXPECT_LT(ones, 260) << "about half of 400";
}

TEST_F(AIAgentTest, TheAgentTemplateWiresItsParts) {
  RegisterAIComponents();
  engine::RegisterNavComponents();
  // The path starts from this source file's location, so the test needs the source tree in place
  // at run time.
  const auto file = std::filesystem::path(__FILE__).parent_path() / "../../../content/bundles/general/templates/AIAgent.json";
  std::ifstream in(file);
  ASSERT_TRUE(in) << file;
  std::stringstream text;
  text << in.rdbuf();
  ASSERT_TRUE(engine::TemplateLibrary().RegisterFromMemory(std::string(Constants::AssetNames::BP_AIAGENT), text.str()));
  Templates.push_back(std::string(Constants::AssetNames::BP_AIAGENT));
  // Two copies are made because a reference shared between copies could still look right in the
  // first one.
  for (int copy = 0; copy < 2; ++copy) {
    engine::GameObject* go = engine::Instantiate(Constants::AssetNames::BP_AIAGENT);
    ASSERT_NE(go, nullptr);
    const AIAgent* agent = go->GetComponent<AIAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->BT.Get(), go->GetComponent<BehaviourTree>()) << "references point into each copy";
    EXPECT_EQ(agent->N.Get(), go->GetComponent<engine::NavMeshAgent>());
    EXPECT_EQ(agent->StateUpdater.Get(), go->GetComponent<AIStateUpdater>());
    EXPECT_NE(agent->StateUpdater->GetState(S::FIRE), nullptr);
  }
}

}  // namespace
}  // namespace game::test
