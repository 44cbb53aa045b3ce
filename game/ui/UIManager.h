#pragma once
// UIManager: the root's panel stack, popup factories, flying resource icons,
// loader-tip counters and the colours many views share.
//
// Rules:
// - The stack is a plain list in push order (the last entry is the top),
//   shared by popups and full-screen panels. A panel enters it only through
//   ShowPanel and leaves it only when its close finishes; while it closes it
//   stays, flagged as closing, and IsPanelOnTop looks through such panels.
//   A panel pushed while already on the stack is moved to the top, not
//   listed twice, so its one close removes it for good.
// - Entries are handles: a panel destroyed with its scene reads as absent
//   and is skipped. ResetForNewScene (every scene load) starts a new stack:
//   the old scene's panels are forgotten, not closed.
// - The back key is AndroidBackButtonHandler's: it closes the top panel
//   here (CloseTopPanel with IsByBackButton) or asks its own questions.
// - Every factory makes its template of bundle "general" under its parent,
//   takes the panel component, initialises it and pushes it. A missing
//   template, or a copy without its panel component, opens nothing and
//   reports nothing; the caller goes on.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/events/Event.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/data/BoostConfig.h"
#include "game/data/Resource.h"
#include "game/data/Reward.h"
#include "game/framework/GachaBoxType.h"
#include "game/ui/IPanel.h"
#include "game/ui/PopupContracts.h"
#include "game/ui/widgets/RarityColorsArray.h"

namespace game {

class YesNoPanel;

class UIManager : public engine::Component {
 public:
  // Template names, bundle "general".
  struct Templates {
    static constexpr std::string_view SettingsPanel = "SettingsPanel";
    static constexpr std::string_view YesNoPanel = "YesNoPanel";
    static constexpr std::string_view InfoPanel = "InfoPanel";
    static constexpr std::string_view TermsPanel = "TermsPanel";
    static constexpr std::string_view NoInternetPanel = "NoInternetPanel";
    static constexpr std::string_view NewRewardPanel = "NewRewardPanel";
    static constexpr std::string_view NotEnoughResPanel = "NotEnoughResPanel";
    static constexpr std::string_view UpgradePanel = "UpgradePanel";
    static constexpr std::string_view GunHeroHatPanel = "GunHeroHatPanel";
    static constexpr std::string_view RateUsPanel = "RateUsPanel";
    static constexpr std::string_view SaleInfoPanel = "SaleInfoPanel";
    static constexpr std::string_view BoostInfoPanel = "BoostInfoPanel";
    static constexpr std::string_view BuyRevivesPanel = "BuyRevivesPanel";
    static constexpr std::string_view UISafeIslandAds = "UISafeIslandAds";
    static constexpr std::string_view LanguagesPanel = "LanguagesPanel";
    static constexpr std::string_view GachaChestInfoPanel = "GachaChestInfoPanel";
    static constexpr std::string_view VipPanel = "VipPanel";
    static constexpr std::string_view VipBoughtPanel = "VipBoughtPanel";
    static constexpr std::string_view ResVFX = "ResVFX";
  };
  // Popups opened in a match sit in front of the HUD.
  static constexpr float kBattleZ = -700.0f;
  static constexpr float kExitFontSize = 70.0f;

  // The engine template name of a template of bundle "general", or empty
  // when the bundle lacks it. The default asks the root's asset storage.
  using TemplateResolver = std::function<std::string(std::string_view name)>;

  // Set by the scene's hub (the lobby screen, the match HUD).
  engine::Handle<engine::RectTransform> PopupPanelsContainer;
  // Open panels, bottom first.
  std::vector<engine::Handle<engine::Component>> Panels;
  engine::Handle<engine::Component> UIUpperResources;  // the lobby header, found lazily
  int LoaderHelplobbyIndex = -1;
  int LoaderHelpBrawlIndex = 1;

  // The rarity colour table on the manager's object or below it.
  RarityColorsArray* RColors();
  engine::Color BcgrColorAdFree{0.35f, 0.62f, 0.95f, 1.0f};
  engine::Color BcgrColorSoft{0.96f, 0.71f, 0.19f, 1.0f};
  engine::Color BcgrColorHard{0.52f, 0.36f, 0.88f, 1.0f};
  engine::Color BcgrColorRevive{0.30f, 0.74f, 0.42f, 1.0f};
  engine::Color WatchAdColor{0.93f, 0.36f, 0.45f, 1.0f};
  // Boost backgrounds: A and the others, B, C, D.
  std::vector<engine::Color> BoostTypeColors{
      {0.42f, 0.56f, 0.74f, 1.0f}, {0.30f, 0.70f, 0.45f, 1.0f}, {0.60f, 0.40f, 0.85f, 1.0f}, {0.95f, 0.60f, 0.20f, 1.0f}};
  engine::Color VipNicknameColor{1.0f, 0.82f, 0.25f, 1.0f};

  engine::Event<void(IPanel&)> PanelStartCloseEvent;
  engine::Event<void(IPanel&)> PanelFinishCloseEvent;
  engine::Event<void(IPanel&)> PanelStartShowEvent;

  template <class A>
  void Reflect(A& a) {
    a.Field("BcgrColorAdFree", BcgrColorAdFree);
    a.Field("BcgrColorSoft", BcgrColorSoft);
    a.Field("BcgrColorHard", BcgrColorHard);
    a.Field("BcgrColorRevive", BcgrColorRevive);
    a.Field("WatchAdColor", WatchAdColor);
    a.Field("BoostTypeColors", BoostTypeColors);
    a.Field("VipNicknameColor", VipNicknameColor);
  }

  // ---- the stack ----------------------------------------------------------------

  // A fresh, empty panel stack.
  void Init();
  // A fresh, empty stack; the main canvas and safe area are looked up again.
  void ResetForNewScene();
  void SetGameSceneUI(engine::RectTransform* PopupPContainer) { PopupPanelsContainer = PopupPContainer; }

  // The scene's canvas tagged "MainCanvas", found once per scene.
  engine::Canvas* MainCanvas();
  engine::RectTransform* MainCanvasRect();
  // The popup container, or the main canvas while no hub has set one.
  engine::RectTransform* PopupParent();
  // The safe-area frame among the main canvas's children, found once per scene.
  engine::RectTransform* SafeArea();

  void ShowPanel(IPanel& P);
  bool IsSomePanelOpened();
  bool IsPanelOnTop(const IPanel* P);
  void CloseTopPanel(bool IsByBackButton);
  // The live panels, bottom first.
  std::vector<IPanel*> OpenPanels();

  // ---- the small popups -----------------------------------------------------------

  YesNoPanel* ShowYesNoPanel(const std::string& Title, const std::string& Desc, std::function<void()> YesCallback,
                             bool IsInBattle, int FontSize);
  // Both give the popup, or null when it cannot open (no template or canvas).
  YesNoPanel* ShowExitPanel(std::function<void()> YesCallback);
  YesNoPanel* ShowGiveUpYesNoPanel(std::function<void()> YesCallback);
  void ShowInfoPanel(const std::string& text);
  void ShowNoInternetPanel();
  void ShowNoAdsPanel();
  void ShowTermsPanel(std::function<void()> AcceptCallback);
  void ShowNoInternetBigPanel(std::function<void()> OkCallback);

  // ---- the popups of the other screens -------------------------------------------------

  void ShowSettingsPanel(float Z, bool IsBattle, std::function<void()> GiveUpCallback);
  IPanel* ShowNewRewardPanel(const Reward* CurrentReward, const std::string& TitleText, const GunInfo* Gun,
                             const HeroInfo* Hero, const HatInfo* Hat, std::function<void()> StartCloseCallback,
                             std::function<void()> FinishCloseCallback);
  IPanel* ShowNewRewardPanel(const std::vector<Reward>& Rewards);
  void ShowNewChapterPanel(std::function<void()> CloseCallback);
  void ShowGiftRewardPanel(const Reward& Rew);
  void ShowNewHeroPanel(const HeroInfo* Hero);
  void ShowNewGunPanel(const GunInfo* Gun);
  void ShowNewHatPanel(const HatInfo* Hat);
  void ShowAdFreeBoughtPanel(float DelaySecBefore);
  void ShowNotEnoughResPanel(const Resource* Cost);
  void ShowUpgradePanel(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat);
  void ShowGunHeroHatInfoPanel(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat, bool IsMoveToDefaultPos);
  void ShowRateUsPanel(bool IsInBattle);
  void ShowSaleInfoPanel(const SaleData* SData, std::function<void()> CloseCallback);
  void ShowBoostInfoPanel(const BoostInfo* BInfo);
  void ShowRevivesPanel(std::function<void(bool)> CloseClickCallback);
  void ShowSafeIslandAds(std::function<void()> OnAdWatched, bool IsHeal, const Resource& NoAdsCost,
                         std::function<void(bool)> OnPanelClosed, bool bReminder);
  void ShowLanguagesPanel();
  void ShowGachaChestInfoPanel(GachaBoxEType ChestType);
  void ShowGachaHistoryPanel();
  void ShowVipPanel();
  void ShowVipBoughtPanel();

  // ---- shared helpers -----------------------------------------------------------

  void SetParentToPopUp(engine::RectTransform& T);
  // Icons of a won resource fly from `ResTransform` (the safe area when
  // none) to `Dest` (the header's counter of the kind when none). Only in
  // the lobby, never for revives; nothing without the effect's template or
  // the header.
  void ShowResourceVFX(const Resource* Res, engine::RectTransform* ResTransform, engine::RectTransform* Dest);
  void UpdateResourcePanel(ResType Type);

  // B, C, D take the second to fourth colour, every other type the first;
  // transparent black when the list is too short.
  engine::Color GetBoostColor(BoostType BType) const;
  // Into a match 0, 1, 0, 1, ...; to the lobby 2, 3, 3, ...
  int GetLoaderHelpIndex(bool bToBrawl);
  int GetCurrentHelpIndex(bool bToBrawl) const { return bToBrawl ? LoaderHelplobbyIndex : LoaderHelpBrawlIndex; }

  // Seam: where templates come from.
  void SetTemplateResolver(TemplateResolver resolver) { Resolver_ = std::move(resolver); }

 private:
  void OnPanelClosingStart(IPanel& P);
  void OnPanelClosingFinish(IPanel& P, bool IsDeleteOnClose);
  // A copy of the template under `parent`, or null when it is missing.
  engine::GameObject* MakePopup(std::string_view name, engine::RectTransform* parent);
  // The copy's component of type T, or null (the copy is then removed).
  template <class T>
  T* PopupOf(std::string_view name, engine::RectTransform* parent);
  // Pushes the component's panel; false when it is not one.
  bool Push(engine::Component& c);
  IPanel* PanelAt(size_t i) const;
  void PruneDead();

  engine::Handle<engine::Canvas> MainCanvas_;
  engine::Handle<engine::RectTransform> SafeArea_;
  engine::Handle<RarityColorsArray> RarityColors_;
  std::string ResVFXTemplate_;  // cached once found
  TemplateResolver Resolver_;
};

}  // namespace game
