/*
 * Decides whether a bot answers an event with an emoji, and which one. EmojiReaction goes through
 * the refusals that need no draw first, then draws for the chance, and only then lets Pick draw
 * the type. EmojiLastUseTime links one call to the next through IsEmojitimeoutElapsed.
 */
#include "game/battle/EmojiReactions.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "engine/render/Camera.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/Emoji.h"
#include "game/battle/Hero.h"
#include "game/core/Game.h"
#include "game/framework/ExtensionMethods.h"

namespace game {

namespace {
float Now() { return static_cast<float>(engine::Time::TimeSinceLevelLoad()); }

EEmojiType Pick(int Mood, engine::Random& Rnd) {
  const std::vector<EEmojiType>* list = Mood == 1    ? &HeroEmoji::PositiveEmoji
                                        : Mood == 0  ? &HeroEmoji::NeutralEmoji
                                        : Mood == -1 ? &HeroEmoji::NegativeEmoji
                                                     : nullptr;
  if (!list) return EEmojiType::EmojiPoop;
  return (*list)[static_cast<size_t>(Rnd.Range(0, static_cast<int>(list->size())))];
}
}  // namespace

bool AIEmoji::IsEmojitimeoutElapsed() const { return Now() - EmojiLastUseTime >= EmojiTimeout; }

void AIEmoji::EmojiReaction(int Mood, Hero* Pawn, engine::Random& Rnd) {
  if (!Pawn || !IsEmojitimeoutElapsed()) return;
  if (!ExtensionMethods::IsOnScreen(engine::Camera::Main(), Pawn->GetTransform().Position())) return;
  // The upper end is exclusive, so 50 of 101 values pass, about 49.5 %.
  if (Rnd.Range(0, kChanceRange) >= kChanceBelow) return;
  const EEmojiType type = Pick(Mood, Rnd);
  // Set before the match is looked up, so the time-out runs even when there is no match to show
  // the emoji.
  EmojiLastUseTime = Now();
  BrawlMode* brawl = Brawl ? Brawl.Get() : (Game::Exist() ? Game::I()->Brawl() : nullptr);
  if (brawl) brawl->ShowEmoji(type, &Pawn->GetTransform());
}

}  // namespace game

ENGINE_REGISTER_COMPONENT(game::AIEmoji)
