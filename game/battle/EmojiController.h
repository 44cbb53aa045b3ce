#pragma once
// EmojiController: hands out the match's emoji objects, one per type.
//
// Rules:
// - Once, before its first frame: the type map is filled from EmojiList in
//   order, skipping absent entries; of two objects of one type the first
//   wins. Without objects no emoji ever shows.
// - A scene that lists no objects gets one per type made here when
//   bMakeDefaultSet is on (each a sprite named after its type), inactive
//   children of the controller's object.
// - Show(type, parent): shown when the type is in the map and its object is
//   free; otherwise dropped (no queue).
#include <map>
#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/battle/Emoji.h"

namespace game {

class EmojiController : public engine::Component {
 public:
  std::vector<engine::Handle<HeroEmoji>> EmojiList;
  bool bMakeDefaultSet = true;

  template <class A>
  void Reflect(A& a) {
    a.Field("EmojiList", EmojiList);
    a.Field("bMakeDefaultSet", bMakeDefaultSet);
  }

  std::optional<std::map<EEmojiType, engine::Handle<HeroEmoji>>> Emoji;

  void Show(EEmojiType Type, engine::Transform* Parent);

 protected:
  void Start() override;

 private:
  void MakeDefaultSet();
};

}  // namespace game
