/*
 * Gives each object its id and shared life token, registers it with the world, and runs its death
 * callbacks.
 */
#include "engine/core/Object.h"

#include "engine/core/World.h"

namespace engine {
namespace {
uint64_t GNextInstanceId = 1;
}

Object::Object() : Life_(std::make_shared<LifeToken>()), Id_(GNextInstanceId++) {
  Life_->Ptr = this;
  World::Get().RegisterObject(*this);
}

Object::~Object() {
  Life_->bAlive = false;
  Life_->Ptr = nullptr;
  // Callbacks still listed here are dropped without being run; only MarkDead runs them.
  Life_->OnDeath.clear();
  World::Get().UnregisterObject(*this);
}

uint64_t Object::AddDeathCallback(std::function<void()> fn) {
  uint64_t id = Life_->NextCallbackId++;
  Life_->OnDeath.emplace_back(id, std::move(fn));
  return id;
}

void Object::RemoveDeathCallback(uint64_t id) {
  std::erase_if(Life_->OnDeath, [id](const auto& p) { return p.first == id; });
}

void Object::RestartInstanceIds() { GNextInstanceId = 1; }

Object* Object::FindByInstanceId(uint64_t id) { return World::Get().FindById(id); }

void Object::MarkDead() {
  if (!Life_->bAlive) return;
  Life_->bAlive = false;
  // Moved out first, so a callback can add or remove entries without disturbing this loop.
  auto callbacks = std::move(Life_->OnDeath);
  Life_->OnDeath.clear();
  for (auto& [id, fn] : callbacks) fn();
}

}  // namespace engine
