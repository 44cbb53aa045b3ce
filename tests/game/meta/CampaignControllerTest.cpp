// The campaign controller's map choice: the user's current location in the
// current chapter, location 0 in any other, the "C" name when the config
// has no such location.
#include <gtest/gtest.h>

#include "tests/game/core/RootFixture.h"

namespace game::test {
namespace {

class CampaignMaps : public RootTest {
 protected:
  void SetUp() override {
    RootTest::SetUp();
    MakeRoot();
    CampaignConfig config;
    game::Campaign campaign;
    for (int ch = 0; ch < 2; ++ch) {
      CampaignChapter chapter;
      chapter.Index = ch;
      for (int loc = 0; loc < 3; ++loc) {
        CampaignLocation location;
        location.Index = loc;
        location.SceneName = "Map_" + std::to_string(ch) + std::to_string(loc);
        chapter.Locations.push_back(location);
      }
      campaign.Chapters.push_back(chapter);
    }
    config.Campaigns.push_back(campaign);
    Hub->Campaign = config;
    Root->InitFirst();
    RestoreUser();
    *Root->User()->CampaignProgress = CampaignProgress{0, 1, 2};
  }
};

TEST_F(CampaignMaps, PicksTheScenesOfTheUsersProgress) {
  struct Case {
    int Campaign, Chapter;
    const char* Scene;
    bool bCurrent;
  };
  for (const Case& c : {Case{0, 1, "Map_12", true}, Case{0, 0, "Map_00", false}, Case{0, 5, "C050", false},
                        Case{3, 0, "C300", false}}) {
    SCOPED_TRACE(c.Scene);
    EXPECT_EQ(Campaign->GetCampaignMap(c.Campaign, c.Chapter), c.Scene);
    EXPECT_EQ(Campaign->IsCurrentChapter(), c.bCurrent);
    EXPECT_EQ(Campaign->CurrentProgress(), (CampaignProgress{0, 1, 2})) << "copied from the user each time";
  }
  // A current location past the chapter's end has no scene either.
  Root->User()->CampaignProgress->Location = 9;
  EXPECT_EQ(Campaign->GetCampaignMap(0, 1), "C019");
}

TEST_F(CampaignMaps, LobbyEntryClearsTheChapterReviveMarks) {
  Campaign->UseVipRevive();
  Campaign->UseAdsRevive();
  bool bShow = true;
  Campaign->LobbySceneLoaded(*Root->User()->CampaignProgress, bShow);
  EXPECT_FALSE(bShow);
  EXPECT_FALSE(Campaign->IsVipReviveUsed);
  EXPECT_FALSE(Campaign->IsAdsReviveUsed);
}

}  // namespace
}  // namespace game::test
