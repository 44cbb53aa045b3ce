/*
 * Pins what the constants helpers return: names of controllers and impact effects, config folders
 * built from a settable data path, and the mapping between languages and their codes in both
 * directions. The cases need no fixture, and the data path one of them sets is not put back
 * afterwards.
 */
#include <gtest/gtest.h>

#include "game/core/Constants.h"

using namespace game;
namespace C = game::Constants;

TEST(Constants, ControllerNameByPlayer) {
  EXPECT_EQ(C::AssetNames::ControllerName(0), "PlayerController");
  EXPECT_EQ(C::AssetNames::ControllerName(7), "AIController");
  // A negative index counts as an AI player and does not fall back to player 0.
  EXPECT_EQ(C::AssetNames::ControllerName(-1), "AIController");
}

TEST(Constants, ImpactNameHasNoSeparators) {
  EXPECT_EQ(C::VFX::GetImpactName("Rocket"), "VFX_RocketImpact");
  EXPECT_EQ(C::VFX::GetImpactName(""), "VFX_Impact");
}

TEST(Constants, ConfigPathsFollowTheDataPath) {
  C::DirectoryPath::SetPersistentDataPath("/tmp/arena-data");
  EXPECT_EQ(C::DirectoryPath::CONFIG_PATH_WO_VERSION(), "/tmp/arena-data/Config/");
  EXPECT_EQ(C::DirectoryPath::CONFIG_PATH(), "/tmp/arena-data/Config/v21/");
  // A second path must show up at once, so the folders may not be cached from the first call.
  C::DirectoryPath::SetPersistentDataPath("/srv/x");
  EXPECT_EQ(C::DirectoryPath::CONFIG_PATH(), "/srv/x/Config/v21/");
}

TEST(Constants, LanguageCodes) {
  struct Case {
    C::Lang lang;
    const char* code;
    int value;
  };
  const Case cases[] = {{C::Lang::en, "en", 0},       {C::Lang::es_latam, "es_latam", 5},
                        {C::Lang::pt_br, "pt_br", 8}, {C::Lang::zh_t, "zh_t", 10},
                        {C::Lang::ko, "ko", 11},      {C::Lang::NUM, "NUM", 12}};
  for (const auto& c : cases) {
    EXPECT_EQ(C::LangCode(c.lang), c.code);
    EXPECT_EQ(static_cast<int>(c.lang), c.value);
    C::Lang back = C::Lang::NUM;
    ASSERT_TRUE(C::LangFromCode(c.code, back)) << c.code;
    EXPECT_EQ(back, c.lang);
  }
  C::Lang l = C::Lang::ru;
  EXPECT_FALSE(C::LangFromCode("EN", l));
  EXPECT_FALSE(C::LangFromCode("1", l));
  // A failed lookup leaves the output as it was.
  EXPECT_EQ(l, C::Lang::ru);
}
