/*
 * Turns campaign, chapter and location positions into records through one shared bounds check;
 * each deeper lookup goes through the one above it and stops at the first nullptr.
 */
#include "game/data/CampaignConfig.h"

namespace game {
namespace {

template <class T>
const T* At(const std::vector<T>& v, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= v.size()) return nullptr;
  // Points into the vector itself, so the result dangles once the list reallocates or its owner is
  // destroyed.
  return &v[static_cast<std::size_t>(index)];
}

}  // namespace

const CampaignLocation* CampaignChapter::GetLocation(int index) const { return At(Locations, index); }

const CampaignChapter* Campaign::GetChapter(int index) const { return At(Chapters, index); }

const Campaign* CampaignConfig::GetCampaign(int index) const { return At(Campaigns, index); }

const CampaignChapter* CampaignConfig::GetChapter(int CampaignIndex, int ChapterIndex) const {
  const Campaign* c = GetCampaign(CampaignIndex);
  return c ? c->GetChapter(ChapterIndex) : nullptr;
}

const CampaignLocation* CampaignConfig::GetLocation(int CampaignIndex, int ChapterIndex, int LocationIndex) const {
  const CampaignChapter* ch = GetChapter(CampaignIndex, ChapterIndex);
  return ch ? ch->GetLocation(LocationIndex) : nullptr;
}

}  // namespace game
