#pragma once
// What the UI manager's popup factories need of the popups that other parts
// of the game build: the Init each factory calls. A popup component takes
// the contract of its factory; the factory makes the template, looks the
// contract up on the copy and opens nothing when it is not there (as for a
// missing template).
#include <functional>
#include <string>

#include "game/data/Resource.h"
#include "game/data/Reward.h"
#include "game/framework/GachaBoxType.h"

namespace engine {
class RectTransform;
}

namespace game {

struct GunInfo;
struct HeroInfo;
struct HatInfo;
struct SaleData;

class ISettingsPopup {
 public:
  virtual ~ISettingsPopup() = default;
  virtual void Init(bool IsBattle, std::function<void()> GiveUpCallback) = 0;
};

class INewRewardPopup {
 public:
  virtual ~INewRewardPopup() = default;
  virtual void Init(const Reward& CurrentReward, const std::string& TitleText, std::function<void()> StartCloseCallback) = 0;
  virtual void Init(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat,
                    std::function<void()> StartCloseCallback) = 0;
  virtual void InitNewChapter(std::function<void()> CloseCallback) = 0;
  virtual void InitForAdFree() = 0;
  virtual void SetOfferHeader() = 0;
  virtual void SetFinishCloseCallback(std::function<void()> FinishCloseCallback) = 0;
};

class INotEnoughResPopup {
 public:
  virtual ~INotEnoughResPopup() = default;
  virtual void Init(const Resource& Cost) = 0;
};

class IItemPopup {
 public:
  virtual ~IItemPopup() = default;
  // The upgrade popup ignores IsMoveToDefaultPos.
  virtual void Init(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat, bool IsMoveToDefaultPos) = 0;
};

class IPlainPopup {
 public:
  virtual ~IPlainPopup() = default;
  virtual void Init() = 0;
};

class ISaleInfoPopup {
 public:
  virtual ~ISaleInfoPopup() = default;
  virtual void Init(const SaleData& SData, std::function<void()> CloseCallback) = 0;
};

class IRevivesPopup {
 public:
  virtual ~IRevivesPopup() = default;
  virtual void Init(std::function<void(bool)> CloseClickCallback) = 0;
};

class ISafeIslandAdsPopup {
 public:
  virtual ~ISafeIslandAdsPopup() = default;
  virtual void Init(std::function<void()> OnAdWatched, bool IsHeal, const Resource& NoAdsCost,
                    std::function<void(bool)> OnPanelClosed, bool bReminder) = 0;
};

class IGachaChestInfoPopup {
 public:
  virtual ~IGachaChestInfoPopup() = default;
  virtual void Init(GachaBoxEType ChestType) = 0;
  virtual void InitGachaHostory() = 0;
};

// What the lobby header offers the flying resource icons: where they land
// and the refresh of a counter once they have landed.
class IUpperResources {
 public:
  virtual ~IUpperResources() = default;
  virtual engine::RectTransform* HardResIcon() = 0;
  virtual engine::RectTransform* SoftResIcon() = 0;
  virtual void UpdateResource(ResType Type) = 0;
};

}  // namespace game
