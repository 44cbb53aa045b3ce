/*
 * Runs one emoji's showing from pop-in to hiding. Show sets the followed object, restarts the
 * clock and schedules Hide; Update then moves and scales the object from that clock, and Hide
 * frees it for the next hero. CurrentParent is the state the steps share.
 */
#include "game/battle/Emoji.h"

#include <algorithm>

#include "engine/audio/Audio.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/loop/Time.h"
#include "game/core/Game.h"
#include "game/services/SoundManager.h"

namespace game {

using T = EEmojiType;
const std::vector<EEmojiType> HeroEmoji::PositiveEmoji{T::EmojiSmile, T::EmojiCool,  T::EmojiKiss,
                                                       T::EmojiLaughCry, T::EmojiHappy, T::EmojiPoop};
const std::vector<EEmojiType> HeroEmoji::NeutralEmoji{T::EmojiSmile, T::EmojiCool, T::EmojiShocked, T::EmojiSilly,
                                                      T::EmojiPoop};
const std::vector<EEmojiType> HeroEmoji::NegativeEmoji{T::EmojiAngry,        T::EmojiCry,      T::EmojiClenchTeeth,
                                                       T::EmojiDisappointed, T::EmojiShocked, T::EmojiPoop};

void HeroEmoji::Show(engine::Transform* Parent) {
  if (!Parent) return;
  GetGameObject().SetActive(true);
  CurrentParent = &Parent->GetGameObject();
  ShownFor_ = 0.0f;
  Follow();
  // The pop begins from nothing, not from the scale the last showing left behind.
  GetTransform().SetLocalScale({0.0f, 0.0f});
  // A showing that outlived its hero may still have its hide pending.
  if (PendingHide_ != 0) CancelInvoke(PendingHide_);
  PendingHide_ = Duration > 0.0f ? Invoke(&HeroEmoji::Hide, Duration) : 0;
  if (SoundManager* sound = Game::Exist() ? Game::I()->SoundManager() : nullptr; sound && !Sound.empty())
    sound->PlayEmojiSound(engine::Audio::FindClip(Sound));
}

void HeroEmoji::Hide() {
  // Hide may also be called before its timer fires; a timer left pending would cut the next
  // showing short.
  if (PendingHide_ != 0) CancelInvoke(PendingHide_);
  PendingHide_ = 0;
  CurrentParent = nullptr;
  GetGameObject().SetActive(false);
}

void HeroEmoji::Follow() {
  if (const engine::GameObject* parent = CurrentParent.Get())
    GetTransform().SetPosition(parent->GetTransform().Position() + Offset);
}

void HeroEmoji::Update() {
  // Once the followed hero is gone the emoji stays where it is, and a pending Hide still turns it
  // off.
  if (!CurrentParent) return;
  ShownFor_ += engine::Time::DeltaTime();
  Follow();
  // Pop: overshoot a little on the way in, shrink over the last moment.
  const float in = std::min(1.0f, ShownFor_ / kPopTime);
  // The extra term is zero at both ends, so the scale meets 1 without a jump; halfway in, it gives
  // 0.65 instead of 0.5.
  float scale = in < 1.0f ? in * (1.0f + 0.3f * (1.0f - in) * 4.0f * in) : 1.0f;
  // With Duration 1.6 the shrink starts at 1.45 s and reaches 0.5 at 1.525 s. Taking the smaller
  // scale lets the shrink win when a short Duration overlaps the pop-in.
  if (Duration > 0.0f) scale = std::min(scale, std::max(0.0f, (Duration - ShownFor_) / kPopTime));
  GetTransform().SetLocalScale({scale, scale});
}

}  // namespace game

ENGINE_REGISTER_COMPONENT(game::HeroEmoji)
