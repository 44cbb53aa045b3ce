// The safe island between two campaign locations: its zones, the offers
// through the HUD, the exit's reminders, and the hero carried to the next
// location.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/render/TextRenderer.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/CampaignCarry.h"
#include "game/battle/SafeIsland.h"
#include "game/battle/SafeIslandFeature.h"
#include "game/battle/UIBrawlController.h"
#include "tests/game/battle/HeroTestFixture.h"

namespace game::test {
namespace {

class SafeIslandTest : public HeroTest {};

// A map's island as the scene file sets it: labels, effects, the landing
// point and the three zones pointing back at the island.
constexpr const char* kIslandScene = R"({"Objects": [
  {"Id": 1, "Name": "SafeIsland", "Active": false,
   "Components": [{"Type": "SafeIsland", "Id": 2, "Fields": {
       "ClaimedHPText": {"Ref": 11}, "ClaimedSkillText": {"Ref": 13}, "YellowColor": "#ffd700",
       "HealthVFX": {"Ref": 14}, "SkillVFX": {"Ref": 15}, "PlayerTeleportPosition": {"Ref": 16}}}],
   "Children": [
     {"Id": 10, "Name": "HealLabel", "Components": [{"Type": "TextRenderer", "Id": 11}]},
     {"Id": 12, "Name": "SkillLabel", "Components": [{"Type": "TextRenderer", "Id": 13}]},
     {"Id": 14, "Name": "HealthVFX"},
     {"Id": 15, "Name": "SkillVFX"},
     {"Id": 16, "Name": "Landing", "Position": [1, 2, 0]},
     {"Id": 20, "Name": "SkillZone", "Components": [{"Type": "CircleCollider2D", "Fields": {"Radius": 1}},
       {"Type": "SafeIslandFeature", "Fields": {"Type": 0, "SIsland": {"Ref": 2}}}]},
     {"Id": 21, "Name": "HealZone", "Components": [{"Type": "CircleCollider2D", "Fields": {"Radius": 1}},
       {"Type": "SafeIslandFeature", "Fields": {"Type": 1, "SIsland": {"Ref": 2}}}]},
     {"Id": 22, "Name": "ExitZone", "Components": [{"Type": "CircleCollider2D", "Fields": {"Radius": 1}},
       {"Type": "SafeIslandFeature", "Fields": {"Type": 2, "SIsland": {"Ref": 2}}}]}
   ]}
]})";

TEST_F(SafeIslandTest, SceneFileWiresTheIslandAndItsZones) {
  RegisterBrawlComponents();
  ASSERT_TRUE(engine::SceneManager::LoadSceneFromMemory("IslandScene", kIslandScene));
  SafeIsland* island = engine::FindFirstObjectOfType<SafeIsland>(true);
  ASSERT_NE(island, nullptr);
  ASSERT_NE(island->ClaimedHPText.Get(), nullptr);
  ASSERT_NE(island->ClaimedSkillText.Get(), nullptr);
  ASSERT_NE(island->HealthVFX.Get(), nullptr);
  EXPECT_EQ(island->TeleportPosition(), (engine::Vec3{1, 2, 0}));
  std::vector<SafeIslandFeature::ESafeIslandFeature> types;
  for (engine::Transform* child : island->GetTransform().Children())
    if (auto* zone = child->GetGameObject().GetComponent<SafeIslandFeature>()) {
      EXPECT_EQ(zone->SIsland.Get(), island);
      types.push_back(zone->Type);
    }
  EXPECT_EQ(types, (std::vector{SafeIslandFeature::ESafeIslandFeature::SKILL, SafeIslandFeature::ESafeIslandFeature::HEAL,
                                SafeIslandFeature::ESafeIslandFeature::EXIT}));
}

}  // namespace
}  // namespace game::test
