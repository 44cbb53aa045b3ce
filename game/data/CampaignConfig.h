/*
 * Holds the campaign as lists nested by value, with one set of safe island settings beside them.
 * Lookups go by list position from the outermost list inwards, and the next-getters are the same
 * lookup one position further, so the end of a list shows as nullptr. Nothing rolls over from the
 * last location to the following chapter; a caller that gets nullptr has to ask for the next
 * chapter or campaign itself. Reflect hands every field to the archive under a fixed text name.
 */
#pragma once
// The campaign: campaigns of chapters of locations (one map each), and the
// safe island between two locations. Getters are index-safe: a position
// outside a list (or a negative one) gives nullptr.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/formats/Reflect.h"
#include "game/data/Enums.h"
#include "game/data/Resource.h"
#include "game/framework/GeneralTypes.h"

namespace game {

struct CampaignLocation {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.CampaignLocation";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  // Plain data here: GetLocation goes by position in Locations and does not look at this value.
  std::int32_t Index = 0;
  std::string SceneName;
  std::vector<std::int32_t> AIAmount;  // percent of easy and normal bots; the rest are hard
  std::vector<std::string> AvailableHeroes;
  std::vector<std::string> AvailableGuns;
  EBrawlType BType = EBrawlType::ROAYLE;
  IntInt BrawlTypeSettings;  // I1 players on the field at once, I2 in the whole match
  float BrawlTime = 0.0f;
  std::vector<std::string> AIBoosts;
  float AILevelModifier = 0.0f;

  template <class A>
  void Reflect(A& a) {
    // The archive gets these quoted names, not the C++ ones, so renaming a member does not change
    // them by itself.
    a.Field("Index", Index);
    a.Field("SceneName", SceneName);
    a.Field("AIAmount", AIAmount);
    a.Field("AvailableHeroes", AvailableHeroes);
    a.Field("AvailableGuns", AvailableGuns);
    a.Field("BType", BType);
    a.Field("BrawlTypeSettings", BrawlTypeSettings);
    a.Field("BrawlTime", BrawlTime);
    a.Field("AIBoosts", AIBoosts);
    a.Field("AILevelModifier", AILevelModifier);
  }
};

struct CampaignChapter {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.CampaignChapter";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::int32_t Index = 0;
  std::string ChapterIcon;
  std::vector<CampaignLocation> Locations;

  const CampaignLocation* GetLocation(int index) const;
  // With three locations, index 1 gives the third and 2 gives nullptr; -1 gives the first.
  const CampaignLocation* GetNextLocation(int index) const { return GetLocation(index + 1); }

  template <class A>
  void Reflect(A& a) {
    a.Field("Index", Index);
    a.Field("ChapterIcon", ChapterIcon);
    a.Field("Locations", Locations);
  }
};

struct Campaign {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.Campaign";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::int32_t Index = 0;
  std::vector<CampaignChapter> Chapters;

  const CampaignChapter* GetChapter(int index) const;
  // Looks only within this campaign; past the last chapter it gives nullptr.
  const CampaignChapter* GetNextChapter(int index) const { return GetChapter(index + 1); }

  template <class A>
  void Reflect(A& a) {
    a.Field("Index", Index);
    a.Field("Chapters", Chapters);
  }
};

// Held once by CampaignConfig, so the same limits and price serve every campaign in it rather than
// belonging to a location.
struct SafeIslandData {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.SafeIslandData";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::int32_t MaxHeals = 0;
  std::int32_t MaxBoosts = 0;
  Resource OfflineCost;  // price of a pick when no ad can be shown

  template <class A>
  void Reflect(A& a) {
    a.Field("MaxHeals", MaxHeals);
    a.Field("MaxBoosts", MaxBoosts);
    a.Field("OfflineCost", OfflineCost);
  }
};

struct CampaignConfig {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.CampaignConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::vector<game::Campaign> Campaigns;
  // The member has the same name as its type, so the type is written with game:: to keep the name
  // from changing meaning inside the struct.
  game::SafeIslandData SafeIslandData;

  const game::Campaign* GetCampaign(int index) const;
  const game::Campaign* GetNextCampaign(int index) const { return GetCampaign(index + 1); }
  const CampaignChapter* GetChapter(int CampaignIndex, int ChapterIndex) const;
  const CampaignChapter* GetNextChapter(int CampaignIndex, int ChapterIndex) const {
    return GetChapter(CampaignIndex, ChapterIndex + 1);
  }
  // nullptr when any of the three positions is outside its list; the result does not tell which
  // one failed.
  const CampaignLocation* GetLocation(int CampaignIndex, int ChapterIndex, int LocationIndex) const;
  const CampaignLocation* GetNextLocation(int CampaignIndex, int ChapterIndex, int LocationIndex) const {
    return GetLocation(CampaignIndex, ChapterIndex, LocationIndex + 1);
  }

  template <class A>
  void Reflect(A& a) {
    a.Field("Campaigns", Campaigns);
    a.Field("SafeIslandData", SafeIslandData);
  }
};

}  // namespace game
