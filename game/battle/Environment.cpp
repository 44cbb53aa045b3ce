#include "game/battle/Environment.h"

#include "game/battle/Hero.h"

namespace game {

std::vector<engine::Vec3> Environment::Points() const {
  std::vector<engine::Vec3> out;
  if (const engine::GameObject* root = SpawnPoints.Get())
    for (const engine::Transform* t : root->GetTransform().Children()) out.push_back(t->Position());
  if (out.empty()) out = SpawnPositions;
  if (out.empty()) out.push_back({});
  return out;
}

void Environment::Restart() {
  ++Restarts;
  Used_.clear();
}

engine::Vec3 Environment::GetSpawnPos(engine::Vec3 PlayerPos) {
  const std::vector<engine::Vec3> points = Points();
  if (Used_.size() != points.size()) Used_.assign(points.size(), false);
  bool bAnyFree = false;
  for (bool used : Used_) bAnyFree |= !used;
  if (!bAnyFree) Used_.assign(points.size(), false);
  int best = -1;
  float bestSqr = -1.0f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (Used_[i]) continue;
    const engine::Vec3 d = points[i] - PlayerPos;
    const float sqr = d.x * d.x + d.y * d.y;
    if (sqr > bestSqr) {
      best = static_cast<int>(i);
      bestSqr = sqr;
    }
  }
  Used_[static_cast<std::size_t>(best)] = true;
  return points[static_cast<std::size_t>(best)];
}

void Environment::OnBrawlOver(Hero*, bool) { ++Overs; }

void Environment::TeleportToIsland(Hero* Player) {
  if (Player) Player->GetGameObject().SetActive(true);
}

}  // namespace game
