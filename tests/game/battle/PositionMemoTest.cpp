// The memorised world position follows every change of the transform and
// of each ancestor, and gives the very bits of Transform::Position().
#include "game/battle/PositionMemo.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/loop/Loop.h"

namespace game::test {
namespace {

using engine::SameBits;

// Compares PositionMemo with Transform::Position() bit by bit while a chain of nested objects is
// moved, turned, scaled and reparented. The set-up builds kDepth + 1 levels, so one test can use
// the deepest chain the memo keeps and the other a chain one level too deep. One memo serves each
// whole test, so a value it failed to refresh would show up at the next comparison.
class PositionMemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    // A chain one deeper than the memo keeps, so both paths are walked.
    for (int i = 0; i <= PositionMemo::kDepth; ++i) {
      Chain.push_back(engine::GameObject::Create("Level" + std::to_string(i)));
      if (i > 0) Chain[i]->GetTransform().SetParent(&Chain[i - 1]->GetTransform(), false);
      // Each level gets its own offset, turn and uneven scale, so a change at one ancestor shows
      // in the leaf's world position.
      Chain[i]->GetTransform().SetLocalPosition({0.3f * i + 0.1f, -0.7f * i, 0.05f * i});
      Chain[i]->GetTransform().SetLocalRotation(17.0f * i);
      Chain[i]->GetTransform().SetLocalScale({1.0f + 0.1f * i, 0.9f});
    }
  }
  void TearDown() override { engine::ResetEngine(); }
  engine::Transform& T(int level) { return Chain[static_cast<size_t>(level)]->GetTransform(); }
  std::vector<engine::GameObject*> Chain;
};

TEST_F(PositionMemoTest, FollowsEveryChangeUpTheTree) {
  // Index kDepth - 1 has kDepth transforms from the root down to itself.
  const int leaf = PositionMemo::kDepth - 1;  // the deepest chain still memorised
  struct Change {
    const char* Name;
    std::function<void()> Apply;
  };
  // The order matters, as each change builds on the ones before: the old parent moves while the
  // leaf is detached, and the last turn of the root reaches the leaf because it was put back under
  // it.
  const std::vector<Change> changes = {
      {"nothing", [] {}},
      {"own position", [&] { T(leaf).SetLocalPosition({2.0f, 3.0f, 0.0f}); }},
      {"parent turns", [&] { T(leaf - 1).SetLocalRotation(95.0f); }},
      {"root moves", [&] { T(0).SetPosition({-4.0f, 1.5f, 0.0f}); }},
      {"grandparent scales", [&] { T(leaf - 2).SetLocalScale({2.0f, 0.5f}); }},
      {"world position set", [&] { T(leaf).SetPosition({7.25f, -1.0f, 0.0f}); }},
      {"moved to the root", [&] { T(leaf).SetParent(nullptr, false); }},
      {"old parent moves", [&] { T(leaf - 1).SetLocalPosition({9.0f, 9.0f, 0.0f}); }},
      {"back under the root", [&] { T(leaf).SetParent(&T(0), false); }},
      {"root turns", [&] { T(0).Rotate(33.0f); }},
  };
  PositionMemo memo;
  for (const Change& c : changes) {
    SCOPED_TRACE(c.Name);
    c.Apply();
    EXPECT_TRUE(SameBits(memo.Get(T(leaf)), T(leaf).Position()));
    EXPECT_TRUE(SameBits(memo.Get(T(leaf)), T(leaf).Position())) << "asked again unchanged";
  }
}

TEST_F(PositionMemoTest, ChainsDeeperThanItKeepsAreReadEachTime) {
  const int leaf = PositionMemo::kDepth;
  PositionMemo memo;
  EXPECT_TRUE(SameBits(memo.Get(T(leaf)), T(leaf).Position()));
  // Moves the far end of the chain, so an answer kept from the first call would now be wrong.
  T(0).SetLocalPosition({5.0f, 5.0f, 0.0f});
  EXPECT_TRUE(SameBits(memo.Get(T(leaf)), T(leaf).Position()));
  // The same memo then serves a shallow transform.
  EXPECT_TRUE(SameBits(memo.Get(T(1)), T(1).Position()));
  T(0).Rotate(10.0f);
  EXPECT_TRUE(SameBits(memo.Get(T(1)), T(1).Position()));
}

}  // namespace
}  // namespace game::test
