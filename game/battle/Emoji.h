#pragma once
// HeroEmoji: one emoji effect that pops up above a hero's head. The match
// has one object per emoji type, so a type shows above one hero at a time.
//
// Rules:
// - Free (inactive, following nobody) or showing (active, following a
//   hero). Show(parent) starts following and showing, plays the emoji's
//   sound through the root's sound manager, and, when Duration > 0, hides
//   again after Duration seconds (scaled time). Show without a parent does
//   nothing.
// - While showing, every frame: position = the followed hero's + Offset. The
//   object pops in and shrinks away at the end (its own scale only).
// - IsAvailable: true while it follows nobody, which includes a followed
//   hero that no longer exists.
// - The mood lists are fixed: PositiveEmoji, NeutralEmoji, NegativeEmoji.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace game {

enum class EEmojiType : std::int32_t {
  EmojiSmile = 0,
  EmojiAngry = 1,
  EmojiCool = 2,
  EmojiCry = 3,
  EmojiKiss = 4,
  EmojiLaughCry = 5,
  EmojiClenchTeeth = 6,
  EmojiHappy = 7,
  EmojiDisappointed = 8,
  EmojiPoop = 9,
  EmojiShocked = 10,
  EmojiSilly = 11,
};

// The member names, by value: also the names of the emoji sprites.
inline constexpr std::array<std::string_view, 12> kEmojiNames{
    "EmojiSmile", "EmojiAngry",      "EmojiCool",  "EmojiCry",          "EmojiKiss",  "EmojiLaughCry",
    "EmojiClenchTeeth", "EmojiHappy", "EmojiDisappointed", "EmojiPoop", "EmojiShocked", "EmojiSilly"};

class HeroEmoji : public engine::Component {
 public:
  using EEmojiType = game::EEmojiType;
  static constexpr std::string_view kDefaultSound = "SFX_B_Emoji_0";
  // Pop in and out, seconds.
  static constexpr float kPopTime = 0.15f;

  static const std::vector<EEmojiType> PositiveEmoji;
  static const std::vector<EEmojiType> NeutralEmoji;
  static const std::vector<EEmojiType> NegativeEmoji;

  // ---- editor-set
  EEmojiType EType = EEmojiType::EmojiSmile;
  // How long one showing lasts; 0 or less: until Hide.
  float Duration = 1.6f;
  engine::Vec3 Offset{0.0f, 1.3f, 0.0f};
  // The clip played when shown (an emoji sound); empty: none.
  std::string Sound{kDefaultSound};

  template <class A>
  void Reflect(A& a) {
    a.Field("EType", EType);
    a.Field("Duration", Duration);
    a.Field("Offset", Offset);
    a.Field("Sound", Sound);
  }

  // The followed hero's object; absent while free.
  engine::Handle<engine::GameObject> CurrentParent;

  bool IsAvailable() const { return !CurrentParent; }
  void Show(engine::Transform* Parent);
  void Hide();
  // Seconds since the current showing began.
  float ShownFor() const { return ShownFor_; }

 protected:
  void Update() override;

 private:
  void Follow();
  engine::InvokeId PendingHide_ = 0;
  float ShownFor_ = 0.0f;
};

}  // namespace game

template <>
struct engine::EnumFieldNames<game::EEmojiType> {
  static std::optional<game::EEmojiType> Parse(std::string_view s) {
    return engine::ParseEnumName<game::EEmojiType>(game::kEmojiNames, s);
  }
  static std::string_view Name(game::EEmojiType t) { return engine::EnumNameOf(game::kEmojiNames, t); }
};
