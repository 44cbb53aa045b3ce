/*
 * Indexes the emoji objects by type at Start, making a default set in code first when the list is
 * empty and bMakeDefaultSet is on, then passes each Show request to the object of that type.
 */
#include "game/battle/EmojiController.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

namespace {
// Above the heroes, their guns and hats.
constexpr int kEmojiSortingLayer = 20;
constexpr float kEmojiSize = 0.9f;
}  // namespace

void EmojiController::Start() {
  if (EmojiList.empty() && bMakeDefaultSet) MakeDefaultSet();
  // Emoji stays unset when there is nothing to index, and Show then returns at once.
  if (EmojiList.empty()) return;
  Emoji.emplace();
  for (const engine::Handle<HeroEmoji>& h : EmojiList)
    if (HeroEmoji* e = h.Get()) Emoji->emplace(e->EType, h);  // emplace keeps the first of a type
}

void EmojiController::MakeDefaultSet() {
  for (size_t i = 0; i < kEmojiNames.size(); ++i) {
    engine::GameObject* go = engine::GameObject::Create(std::string(kEmojiNames[i]));
    go->GetTransform().SetParent(&GetTransform(), false);
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    sprite->Sprite = std::string(kEmojiNames[i]);
    sprite->Size = {kEmojiSize, kEmojiSize};
    sprite->SortingLayer = kEmojiSortingLayer;
    auto* emoji = go->AddComponent<HeroEmoji>();
    // The index doubles as the type, so kEmojiNames must keep the enum's order: entry 2,
    // EmojiCool, becomes type 2.
    emoji->EType = static_cast<EEmojiType>(i);
    go->SetActive(false);
    EmojiList.emplace_back(emoji);
  }
}

void EmojiController::Show(EEmojiType Type, engine::Transform* Parent) {
  if (!Emoji) return;
  const auto it = Emoji->find(Type);
  HeroEmoji* e = it == Emoji->end() ? nullptr : it->second.Get();
  // A request for an emoji still above a living hero is dropped, neither queued nor moved to the
  // new one.
  if (e && e->IsAvailable()) e->Show(Parent);
}

}  // namespace game

ENGINE_REGISTER_COMPONENT(game::EmojiController)
