#pragma once
// AIEmoji: a bot's emoji reactions to what happens to it (a boost choice, a
// pickup, a kill, an active skill).
//
// Rules, for each reaction:
// - none without a pawn, within EmojiTimeout seconds of the last emoji this
//   bot asked for (EmojiLastUseTime, seconds since the scene was loaded; 0
//   at first, so none in a scene's first EmojiTimeout seconds), or when the
//   pawn is off the main camera's screen;
// - then an even chance: a draw in [0, 101) below 50;
// - the type: uniform from PositiveEmoji (mood 1), NeutralEmoji (0),
//   NegativeEmoji (-1); EmojiPoop for any other mood;
// - the time-out restarts and the match shows the type above the pawn (it
//   may still drop it when that type is already showing). A skipped
//   reaction does not restart the time-out.
// - Draws come from the random source the caller passes (the bot
//   controller's emoji source, seeded from the match), so a seeded match
//   replays its emoji and the emoji never shift the bot's own draws.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Random.h"

namespace game {

class BrawlMode;
class Hero;

class AIEmoji : public engine::Component {
 public:
  static constexpr int kChanceRange = 101;
  static constexpr int kChanceBelow = 50;

  float EmojiTimeout = 3.0f;
  float EmojiLastUseTime = 0.0f;

  template <class A>
  void Reflect(A& a) {
    a.Field("EmojiTimeout", EmojiTimeout);
  }

  // The match that shows the emoji; unset: the root's current match.
  engine::Handle<BrawlMode> Brawl;

  void EmojiReaction(int Mood, Hero* Pawn, engine::Random& Rnd);
  bool IsEmojitimeoutElapsed() const;
};

}  // namespace game
