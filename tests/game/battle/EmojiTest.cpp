// Emoji above heroes: one object per type handed out by the controller, how
// long a showing lasts and what it follows, the bots' reaction rules and the
// HUD's emoji buttons.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/RecordingAudioBackend.h"
#include "engine/platform/Input.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlState.h"
#include "game/battle/Emoji.h"
#include "game/battle/EmojiController.h"
#include "game/battle/EmojiReactions.h"
#include "game/battle/UIBrawlController.h"
#include "tests/game/battle/MatchFxFixture.h"

namespace game::test {
namespace {

using T = EEmojiType;

class EmojiTest : public MatchFxTest {
 protected:
  void SetUp() override {
    MatchFxTest::SetUp();
    engine::LogCapture quiet;  // a match object without a set-up complains
    Brawl = engine::GameObject::Create("Brawl")->AddComponent<BrawlMode>();
    Controller = engine::GameObject::Create("Emoji")->AddComponent<EmojiController>();
    Brawl->Emoji = Controller;
  }
  void TearDown() override {
    MatchFxTest::TearDown();
    engine::Audio::ClearClips();
  }
  void HideAll() {
    for (const auto& [type, e] : *Controller->Emoji)
      if (HeroEmoji* x = e.Get()) x->Hide();
  }
  // An inactive emoji object of `type` lasting `duration` seconds.
  static HeroEmoji* MakeEmoji(T type, float duration = 1.0f) {
    engine::GameObject* go = engine::GameObject::Create("Emoji");
    auto* e = go->AddComponent<HeroEmoji>();
    e->EType = type;
    e->Duration = duration;
    go->SetActive(false);
    return e;
  }
  // A bot's reaction component, showing through this match.
  AIEmoji* MakeBot() {
    auto* ai = engine::GameObject::Create("Bot")->AddComponent<AIEmoji>();
    ai->Brawl = Brawl;
    return ai;
  }
  // The type showing above `hero`, if any.
  std::vector<T> ShownAbove(const Parts& hero) const {
    std::vector<T> out;
    for (const auto& [type, e] : *Controller->Emoji)
      if (e.Get() && e->CurrentParent.Get() == hero.Go()) out.push_back(type);
    return out;
  }
  BrawlMode* Brawl = nullptr;
  EmojiController* Controller = nullptr;
};

// The first object of a type wins; a type in use drops the next request.
TEST_F(EmojiTest, OneObjectPerTypeAndABusyTypeDropsTheRequest) {
  HeroEmoji* cool = MakeEmoji(T::EmojiCool);
  HeroEmoji* secondCool = MakeEmoji(T::EmojiCool);
  HeroEmoji* poop = MakeEmoji(T::EmojiPoop);
  Controller->EmojiList = {cool, nullptr, secondCool, poop};
  Frames(1);
  ASSERT_TRUE(Controller->Emoji);
  EXPECT_EQ(Controller->Emoji->size(), 2u);

  Parts a = MakeHero({1.0f, 0.0f}, "A");
  Parts b = MakeHero({-2.0f, 1.0f}, "B");
  Brawl->ShowEmoji(T::EmojiPoop, &a.Go()->GetTransform());
  Brawl->ShowEmoji(T::EmojiPoop, &b.Go()->GetTransform());
  Brawl->ShowEmoji(T::EmojiCool, &b.Go()->GetTransform());
  Brawl->ShowEmoji(T::EmojiKiss, &b.Go()->GetTransform());  // no object of that type
  Brawl->ShowEmoji(T::EmojiCool, nullptr);
  EXPECT_EQ(ShownAbove(a), std::vector<T>{T::EmojiPoop});
  EXPECT_EQ(ShownAbove(b), std::vector<T>{T::EmojiCool});
  EXPECT_TRUE(cool->GetGameObject().ActiveSelf());
  EXPECT_FALSE(secondCool->GetGameObject().ActiveSelf());
  EXPECT_TRUE(secondCool->IsAvailable());
}

// Shown for its duration above the moving hero, then free again; its sound
// goes to the match's emoji sound.
TEST_F(EmojiTest, ShowingFollowsTheHeroForItsDurationThenHides) {
  MakeRoot(true);
  engine::Audio::AddClip(engine::RecordingAudioBackend::MakeClip(std::string(HeroEmoji::kDefaultSound), 0.3f));
  HeroEmoji* smile = MakeEmoji(T::EmojiSmile, 0.5f);
  smile->Offset = {0.0f, 1.5f, 0.0f};
  Controller->EmojiList = {smile};
  Frames(1);
  Parts hero = MakeHero({1.0f, 2.0f});
  Controller->Show(T::EmojiSmile, &hero.Go()->GetTransform());
  EXPECT_FALSE(smile->IsAvailable());
  EXPECT_EQ(Sounds->Played, std::vector<std::string>{"emoji:" + std::string(HeroEmoji::kDefaultSound)});

  hero.Go()->GetTransform().SetPosition({4.0f, -1.0f, 0.0f});
  Frames(27);  // 0.45 s
  EXPECT_TRUE(smile->GetGameObject().ActiveSelf());
  EXPECT_FLOAT_EQ(smile->GetTransform().Position().x, 4.0f);
  EXPECT_FLOAT_EQ(smile->GetTransform().Position().y, 0.5f);
  Frames(6);  // 0.55 s
  EXPECT_TRUE(smile->IsAvailable());
  EXPECT_FALSE(smile->GetGameObject().ActiveSelf());

  // Free again: the next request shows it, for a full duration.
  Controller->Show(T::EmojiSmile, &hero.Go()->GetTransform());
  Frames(27);
  EXPECT_TRUE(smile->GetGameObject().ActiveSelf());
}

// The mood picks the list; the 50-in-101 draw and the pick come from the
// bot's random source, in that order.
TEST_F(EmojiTest, ReactionsFollowTheMoodAndTheBotsRandomSource) {
  struct Case {
    int Mood;
    const std::vector<T>* List;
  };
  const std::vector<T> poopOnly{T::EmojiPoop};
  Frames(181);  // past the first time-out of the scene
  for (const Case& c : {Case{1, &HeroEmoji::PositiveEmoji}, Case{0, &HeroEmoji::NeutralEmoji},
                        Case{-1, &HeroEmoji::NegativeEmoji}, Case{7, &poopOnly}}) {
    SCOPED_TRACE(c.Mood);
    for (uint64_t seed = 1; seed <= 12; ++seed) {
      Parts bot = MakeHero({0.0f, 0.0f}, "Bot");
      AIEmoji* ai = MakeBot();
      engine::Random rnd(seed), probe(seed);
      const bool bShows = probe.Range(0, AIEmoji::kChanceRange) < AIEmoji::kChanceBelow;
      ai->EmojiReaction(c.Mood, bot.H, rnd);
      const std::vector<T> shown = ShownAbove(bot);
      if (!bShows) {
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(ai->EmojiLastUseTime, 0.0f);
        continue;
      }
      const T expected = c.List->size() == 1 ? c.List->front()
                                             : (*c.List)[static_cast<size_t>(probe.Range(0, int(c.List->size())))];
      ASSERT_EQ(shown.size(), 1u);
      EXPECT_EQ(shown.front(), expected);
      EXPECT_GT(ai->EmojiLastUseTime, 0.0f);
      HideAll();
      engine::Destroy(bot.Go());
    }
  }
}

// Off screen, within the time-out (the scene's first 3 s included) or
// without a pawn: nothing, and the time-out is not restarted.
TEST_F(EmojiTest, ReactionsNeedThePawnOnScreenAndTheTimeOutElapsed) {
  Frames(1);
  Parts onScreen = MakeHero({1.0f, 1.0f}, "On");
  Parts offScreen = MakeHero({0.0f, 30.0f}, "Off");
  AIEmoji* ai = MakeBot();
  engine::Random rnd(3);
  // Any draw shows within 100 reactions; none may before the time-out.
  for (int i = 0; i < 100; ++i) ai->EmojiReaction(1, onScreen.H, rnd);
  EXPECT_TRUE(ShownAbove(onScreen).empty());
  Frames(180);
  for (int i = 0; i < 100; ++i) {
    ai->EmojiReaction(1, offScreen.H, rnd);
    ai->EmojiReaction(1, nullptr, rnd);
  }
  EXPECT_TRUE(ShownAbove(offScreen).empty());
  EXPECT_EQ(ai->EmojiLastUseTime, 0.0f);

  // On screen: one emoji, then none again until 3 s have passed.
  int shown = 0;
  for (int i = 0; i < 100; ++i) {
    ai->EmojiReaction(1, onScreen.H, rnd);
    shown = std::max(shown, static_cast<int>(ShownAbove(onScreen).size()));
    if (shown) break;
  }
  ASSERT_EQ(shown, 1);
  const float first = ai->EmojiLastUseTime;
  HideAll();
  Frames(170);  // 2.8 s later
  for (int i = 0; i < 100; ++i) ai->EmojiReaction(1, onScreen.H, rnd);
  EXPECT_TRUE(ShownAbove(onScreen).empty());
  EXPECT_EQ(ai->EmojiLastUseTime, first);
}

// The player's emoji buttons: the eight types of the panel, shown above the
// player's hero through the match.
TEST_F(EmojiTest, HudButtonsShowTheirEmojiAboveThePlayersHero) {
  auto* ui = engine::GameObject::Create("UI")->AddComponent<UIBrawlController>();
  ui->Brawl = Brawl;
  Frames(1);
  EXPECT_EQ(UIBrawlController::kEmojiButtons,
            (std::vector<T>{T::EmojiAngry, T::EmojiCool, T::EmojiCry, T::EmojiKiss, T::EmojiLaughCry, T::EmojiPoop,
                            T::EmojiShocked, T::EmojiSilly}));
  {
    engine::LogCapture log;
    ui->InitEmojiPanel(nullptr);
    EXPECT_TRUE(log.Has(engine::LogLevel::Error, UIBrawlController::kNoEmojiHero));
  }
  ui->OnEmojiClick(T::EmojiKiss);
  Parts player = MakeHero({0.0f, 0.0f}, "Player");
  EXPECT_TRUE(ShownAbove(player).empty());
  ui->InitEmojiPanel(player.H);
  ui->OnEmojiClick(T::EmojiKiss);
  EXPECT_EQ(ShownAbove(player), std::vector<T>{T::EmojiKiss});

  // The stand-in's buttons: key 6 is the sixth button.
  engine::InputState keys;
  keys.SetKey(engine::Key::Num6, true);
  engine::Input::Install(&keys);
  Frames(1);
  engine::Input::Install(nullptr);
  std::vector<T> shown = ShownAbove(player);
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(shown, (std::vector<T>{T::EmojiKiss, T::EmojiPoop}));
}

}  // namespace
}  // namespace game::test
