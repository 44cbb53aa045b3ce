#pragma once
// The starting inventory of a new user (heroes, guns, resources). The other
// members are carried by the config files and read by no rule.
#include <string>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/Resource.h"
#include "game/framework/GeneralTypes.h"

namespace game {

struct OnboardingConfig {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.OnboardingConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  bool ShowTutor = false;
  std::vector<std::string> Heroes;
  std::vector<std::string> Guns;
  std::vector<Resource> Resources;
  StrPair RecruitHeroGun;
  std::vector<std::string> RecruitBoosts;
  std::vector<std::string> EnemyHeroes;
  std::vector<std::string> EnemyGuns;
  std::vector<std::string> AIBoosts;
  std::vector<std::string> OnboardingSkills;

  template <class A>
  void Reflect(A& a) {
    a.Field("ShowTutor", ShowTutor);
    a.Field("Heroes", Heroes);
    a.Field("Guns", Guns);
    a.Field("Resources", Resources);
    a.Field("RecruitHeroGun", RecruitHeroGun);
    a.Field("RecruitBoosts", RecruitBoosts);
    a.Field("EnemyHeroes", EnemyHeroes);
    a.Field("EnemyGuns", EnemyGuns);
    a.Field("AIBoosts", AIBoosts);
    a.Field("OnboardingSkills", OnboardingSkills);
  }
};

}  // namespace game
