/*
 * Opens popups from named templates and keeps the open panels in one ordered stack. A factory
 * resolves the template name, instantiates it under the canvas or popup container, finds the panel
 * component, initialises it and hands it to ShowPanel, directly or through Push. ShowPanel
 * installs two close callbacks that lead back here, which is how a panel leaves the stack once its
 * close finishes. The canvas and safe area are cached in handles until ResetForNewScene. The same
 * object also launches the flying resource icons and hands out loader tip indices and boost
 * colours.
 */
#include "game/ui/UIManager.h"

#include <algorithm>

#include "engine/anim/Tween.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/SceneManager.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTemplate.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/UIBrawlController.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/data/Persistence.h"
#include "game/services/AssetsStorage.h"
#include "game/services/Locale.h"
#include "game/ui/AndroidBackButtonHandler.h"
#include "game/ui/InfoPanel.h"
#include "game/ui/NoInternetPanel.h"
#include "game/ui/Panel.h"
#include "game/ui/RateUsPanel.h"
#include "game/ui/TermsPanel.h"
#include "game/ui/YesNoPanel.h"
#include "game/ui/widgets/BoostInfoPanel.h"
#include "game/ui/widgets/ResVFX.h"
#include "game/ui/widgets/UISafeArea.h"

namespace game {

namespace {
// The panel types are named by templates; UIManager.cpp is always linked
// with the root, so registering from here keeps them in the program.
[[maybe_unused]] const bool kPanelsRegistered = (RegisterPanelComponents(), true);
// The back button's handler sits with the manager in every scene that has one.
ENGINE_REGISTER_COMPONENT(AndroidBackButtonHandler)
ENGINE_REGISTER_COMPONENT(RateUsPanel)

std::string Text(std::string_view key) { return Locale::Lookup(key); }

// Replaces the whole local position, not just the depth: a popup placed at kBattleZ ends up at (0,
// 0, -700) whatever x and y its template had.
void PlaceAt(engine::GameObject& go, float z) {
  engine::Transform& t = go.GetTransform();
  t.SetLocalPosition({0.0f, 0.0f, z});
}
}  // namespace

// ---- set-up -----------------------------------------------------------------------

RarityColorsArray* UIManager::RColors() {
  // An empty handle triggers a new search, so a table that was missing or has been destroyed is
  // looked for again on the next call.
  if (!RarityColors_) RarityColors_ = GetComponentInChildren<RarityColorsArray>(true);
  return RarityColors_.Get();
}

// Clears the stack only; the cached canvas and safe area stay, unlike in ResetForNewScene.
void UIManager::Init() { Panels.clear(); }

// PopupPanelsContainer and UIUpperResources are not touched here. They are handles, so they read
// as empty once the old scene's objects are destroyed.
void UIManager::ResetForNewScene() {
  Panels.clear();
  MainCanvas_.Reset();
  SafeArea_.Reset();
}

engine::Canvas* UIManager::MainCanvas() {
  if (MainCanvas_) return MainCanvas_.Get();
  engine::GameObject* tagged = engine::GameObject::FindWithTag(Constants::Tags::MainCanvas);
  engine::Canvas* canvas = tagged ? tagged->GetComponent<engine::Canvas>() : nullptr;
  // A failed lookup is not remembered, so a canvas that appears later is still found.
  if (!canvas) return nullptr;
  // Must be set before the SafeArea call below. SafeArea falls back to MainCanvas when this handle
  // is empty, and the two would otherwise call each other without end.
  MainCanvas_ = canvas;
  SafeArea();
  return canvas;
}

engine::RectTransform* UIManager::MainCanvasRect() {
  engine::Canvas* canvas = MainCanvas();
  return canvas ? canvas->GetComponent<engine::RectTransform>() : nullptr;
}

engine::RectTransform* UIManager::PopupParent() {
  // A popup outside every canvas would be invisible yet hold the stack.
  if (engine::RectTransform* container = PopupPanelsContainer.Get()) return container;
  return MainCanvasRect();
}

engine::RectTransform* UIManager::SafeArea() {
  if (SafeArea_) return SafeArea_.Get();
  // Reads the handle directly because MainCanvas itself calls this method while filling its cache.
  // If the canvas has no UISafeArea below it, the result is null and the search is repeated on
  // each call.
  engine::Canvas* canvas = MainCanvas_.Get();
  if (!canvas) canvas = MainCanvas();
  if (!canvas) return nullptr;
  if (UISafeArea* safe = canvas->GetComponentInChildren<UISafeArea>(true))
    SafeArea_ = safe->GetComponent<engine::RectTransform>();
  return SafeArea_.Get();
}

// ---- the stack ----------------------------------------------------------------------

IPanel* UIManager::PanelAt(size_t i) const { return dynamic_cast<IPanel*>(Panels[i].Get()); }

// The methods that judge the stack by its last entry or its size call this first, since a
// destroyed panel left in the list would count as open or hide the live one below it.
void UIManager::PruneDead() {
  std::erase_if(Panels, [](const engine::Handle<engine::Component>& h) { return !h; });
}

std::vector<IPanel*> UIManager::OpenPanels() {
  PruneDead();
  std::vector<IPanel*> out;
  for (size_t i = 0; i < Panels.size(); ++i)
    if (IPanel* p = PanelAt(i)) out.push_back(p);
  return out;
}

void UIManager::ShowPanel(IPanel& P) {
  engine::Component* c = &P.PanelComponent();
  // Once on the stack, however often it is shown: a second entry would
  // outlive the panel's one close and block the stack.
  std::erase_if(Panels, [c](const engine::Handle<engine::Component>& h) { return !h || h.Get() == c; });
  // Showing a listed panel again moves it: with A below B, showing A leaves B below A.
  Panels.emplace_back(c);
  engine::Handle<UIManager> self(this);
  // The callbacks and the stack entry are in place before Show, so a panel that starts closing or
  // asks for its position while being shown is already handled. They hold a handle instead of a
  // raw pointer because a panel may finish closing after the manager is gone.
  P.InitCloseCallbacksInUIManager(
      [self](IPanel& p) {
        if (UIManager* m = self.Get()) m->OnPanelClosingStart(p);
      },
      [self](IPanel& p, bool bDelete) {
        if (UIManager* m = self.Get()) m->OnPanelClosingFinish(p, bDelete);
      });
  P.Show();
  PanelStartShowEvent.Invoke(P);
}

void UIManager::OnPanelClosingStart(IPanel& P) { PanelStartCloseEvent.Invoke(P); }

// The entry is removed before the event fires, so listeners that query the stack no longer find
// this panel. Without IsDeleteOnClose the object is kept and can be passed to ShowPanel again.
void UIManager::OnPanelClosingFinish(IPanel& P, bool IsDeleteOnClose) {
  engine::Component* c = &P.PanelComponent();
  std::erase_if(Panels, [c](const engine::Handle<engine::Component>& h) { return !h || h.Get() == c; });
  if (IsDeleteOnClose) engine::Destroy(&P.PanelObject());
  PanelFinishCloseEvent.Invoke(P);
}

bool UIManager::IsSomePanelOpened() {
  PruneDead();
  return !Panels.empty();
}

// With A, B and C on the stack and C closing, B counts as on top, while A does not because B is
// still open. An empty stack gives false for every argument.
bool UIManager::IsPanelOnTop(const IPanel* P) {
  PruneDead();
  if (Panels.empty()) return false;
  if (P && PanelAt(Panels.size() - 1) == P) return true;
  // Walk down from the top to P: everything above it must be closing.
  for (size_t i = Panels.size(); i-- > 0;) {
    IPanel* entry = PanelAt(i);
    if (entry == P) return true;
    if (entry && !entry->IsClosing()) return false;
  }
  // Reached when P is not listed and no open panel was met on the way down. A null P or an
  // unlisted panel therefore gets true while the remaining entries are all closing.
  return true;
}

// Does nothing unless the request comes from the back button. Only the last entry is asked: if it
// refuses, the panels below it are not tried.
void UIManager::CloseTopPanel(bool IsByBackButton) {
  PruneDead();
  if (Panels.empty() || !IsByBackButton) return;
  IPanel* top = PanelAt(Panels.size() - 1);
  if (top && top->IsCanCloseByBack()) top->Close();
}

// ---- making popups ------------------------------------------------------------------

engine::GameObject* UIManager::MakePopup(std::string_view name, engine::RectTransform* parent) {
  std::string engineName;
  // An installed resolver replaces the asset storage completely. If it returns an empty name there
  // is no second lookup and the popup counts as missing.
  if (Resolver_) {
    engineName = Resolver_(name);
  } else if (Game::Exist()) {
    if (AssetsStorage* assets = Game::I()->GameAssets())
      engineName = assets->GetTemplate(name, Constants::AssetBundleNames::General).Name;
  }
  if (engineName.empty()) return nullptr;
  return engine::InstantiateUi(engineName, parent);
}

// Tries the root of the copy first and then its children. T is often a contract interface that
// says nothing about IPanel, so the second cast checks that the object found can also go on the
// stack. On failure the copy is destroyed, so callers only have to test for null.
template <class T>
T* UIManager::PopupOf(std::string_view name, engine::RectTransform* parent) {
  engine::GameObject* go = MakePopup(name, parent);
  if (!go) return nullptr;
  T* found = go->GetComponent<T>();
  if (!found) found = go->GetComponentInChildren<T>(true);
  if (!found || !dynamic_cast<IPanel*>(found)) {
    // Not a popup the factory can open: leave nothing behind.
    engine::Destroy(go);
    return nullptr;
  }
  return found;
}

// Factories that hold their popup through a contract interface come through here. The cast crosses
// from the component to its IPanel side, and ShowPanel does the rest.
bool UIManager::Push(engine::Component& c) {
  IPanel* p = dynamic_cast<IPanel*>(&c);
  if (!p) return false;
  ShowPanel(*p);
  return true;
}

YesNoPanel* UIManager::ShowYesNoPanel(const std::string& Title, const std::string& Desc,
                                      std::function<void()> YesCallback, bool IsInBattle, int FontSize) {
  // Outside every canvas the question would be invisible yet hold the stack.
  engine::RectTransform* canvas = MainCanvasRect();
  YesNoPanel* panel = canvas ? PopupOf<YesNoPanel>(Templates::YesNoPanel, canvas) : nullptr;
  if (!panel) return nullptr;
  if (IsInBattle) PlaceAt(panel->GetGameObject(), kBattleZ);
  // Initialised before ShowPanel, as in the other factories, so the panel already has its content
  // and callback when its Show runs.
  panel->Init(Title, Desc, std::move(YesCallback));
  // Zero or a negative size keeps the template's own. The give-up question passes -1 for this,
  // while the exit question passes 70.
  if (FontSize > 0) panel->SetFontSize(static_cast<float>(FontSize));
  ShowPanel(*panel);
  return panel;
}

YesNoPanel* UIManager::ShowExitPanel(std::function<void()> YesCallback) {
  return ShowYesNoPanel(Text("SID_EXITP_T"), Text("SID_EXITP_D"), std::move(YesCallback), false,
                 static_cast<int>(kExitFontSize));
}

YesNoPanel* UIManager::ShowGiveUpYesNoPanel(std::function<void()> YesCallback) {
  return ShowYesNoPanel(Text("SID_GIVEUP"), Text("SID_GIVEUP_D"), std::move(YesCallback), true, -1);
}

void UIManager::ShowInfoPanel(const std::string& text) {
  InfoPanel* panel = PopupOf<InfoPanel>(Templates::InfoPanel, PopupParent());
  if (!panel) return;
  panel->Init(text);
  ShowPanel(*panel);
}

void UIManager::ShowNoInternetPanel() { ShowInfoPanel(Text("SID_NO_INTERNET")); }

void UIManager::ShowNoAdsPanel() { ShowInfoPanel(Text("SID_NO_ADS")); }

void UIManager::ShowTermsPanel(std::function<void()> AcceptCallback) {
  TermsPanel* panel = PopupOf<TermsPanel>(Templates::TermsPanel, MainCanvasRect());
  if (!panel) return;
  panel->Init(std::move(AcceptCallback));
  ShowPanel(*panel);
}

void UIManager::ShowNoInternetBigPanel(std::function<void()> OkCallback) {
  NoInternetPanel* panel = PopupOf<NoInternetPanel>(Templates::NoInternetPanel, MainCanvasRect());
  if (!panel) return;
  panel->Init(std::move(OkCallback));
  ShowPanel(*panel);
}

// ---- the popups of the other screens -------------------------------------------------

void UIManager::ShowSettingsPanel(float Z, bool IsBattle, std::function<void()> GiveUpCallback) {
  ISettingsPopup* popup = PopupOf<ISettingsPopup>(Templates::SettingsPanel, PopupParent());
  if (!popup) return;
  // A reference cast throws std::bad_cast instead of giving null. It can succeed here because
  // PopupOf found the object by searching the copy's components.
  engine::Component& c = dynamic_cast<engine::Component&>(*popup);
  popup->Init(IsBattle, std::move(GiveUpCallback));
  PlaceAt(c.GetGameObject(), Z);
  Push(c);
}

IPanel* UIManager::ShowNewRewardPanel(const Reward* CurrentReward, const std::string& TitleText, const GunInfo* Gun,
                                      const HeroInfo* Hero, const HatInfo* Hat,
                                      std::function<void()> StartCloseCallback,
                                      std::function<void()> FinishCloseCallback) {
  // Works with the test below. A null reward needs at least one item, so a hero alone opens the
  // popup and three null items return null. A reward that reports itself empty gets past the test
  // only when an item is given too.
  const bool bItems = Gun || Hero || Hat;
  // The popup shows no chests: a reward of chests alone opens nothing.
  if (CurrentReward ? (CurrentReward->IsEmpty() && !bItems) : !bItems) return nullptr;
  INewRewardPopup* popup = PopupOf<INewRewardPopup>(Templates::NewRewardPanel, MainCanvasRect());
  if (!popup) return nullptr;
  // A reward takes precedence: the popup is then set up from it and the title, and the item
  // pointers are not passed on. The title is used only on this path.
  if (CurrentReward)
    popup->Init(*CurrentReward, TitleText, std::move(StartCloseCallback));
  else
    popup->Init(Gun, Hero, Hat, std::move(StartCloseCallback));
  // An empty callback is not forwarded, so the popup keeps whatever it has. This must precede
  // Push, which shows the popup.
  if (FinishCloseCallback) popup->SetFinishCloseCallback(std::move(FinishCloseCallback));
  engine::Component& c = dynamic_cast<engine::Component&>(*popup);
  Push(c);
  return dynamic_cast<IPanel*>(&c);
}

// Gathers several rewards into one popup by appending their lists in order. Nothing is summed: two
// rewards with one resource entry each give two entries, even if the type is the same.
IPanel* UIManager::ShowNewRewardPanel(const std::vector<Reward>& Rewards) {
  Reward merged;
  for (const Reward& r : Rewards) {
    merged.Ress.insert(merged.Ress.end(), r.Ress.begin(), r.Ress.end());
    merged.Heroes.insert(merged.Heroes.end(), r.Heroes.begin(), r.Heroes.end());
    merged.Guns.insert(merged.Guns.end(), r.Guns.begin(), r.Guns.end());
    merged.Hats.insert(merged.Hats.end(), r.Hats.begin(), r.Hats.end());
    merged.Boxes.insert(merged.Boxes.end(), r.Boxes.begin(), r.Boxes.end());
  }
  // The merged reward is a local that dies when this method returns, so a popup that needs it
  // later must hold its own copy.
  return ShowNewRewardPanel(&merged, "", nullptr, nullptr, nullptr, {}, {});
}

void UIManager::ShowNewChapterPanel(std::function<void()> CloseCallback) {
  // Uses the reward template but skips ShowNewRewardPanel, whose emptiness test would turn down a
  // call without reward or items.
  INewRewardPopup* popup = PopupOf<INewRewardPopup>(Templates::NewRewardPanel, MainCanvasRect());
  if (!popup) return;
  popup->InitNewChapter(std::move(CloseCallback));
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowGiftRewardPanel(const Reward& Rew) {
  IPanel* panel = ShowNewRewardPanel(&Rew, Text("SID_GIFTP_T"), nullptr, nullptr, nullptr, {}, {});
  // The popup is already on the stack and shown at this point, so the header changes afterwards.
  // If nothing opened, the cast of a null panel gives null and this step is skipped.
  if (auto* popup = dynamic_cast<INewRewardPopup*>(panel)) popup->SetOfferHeader();
}

// This and the next two methods pass a null reward, so a null item makes ShowNewRewardPanel return
// without opening anything.
void UIManager::ShowNewHeroPanel(const HeroInfo* Hero) { ShowNewRewardPanel(nullptr, "", nullptr, Hero, nullptr, {}, {}); }
void UIManager::ShowNewGunPanel(const GunInfo* Gun) { ShowNewRewardPanel(nullptr, "", Gun, nullptr, nullptr, {}, {}); }
void UIManager::ShowNewHatPanel(const HatInfo* Hat) { ShowNewRewardPanel(nullptr, "", nullptr, nullptr, Hat, {}, {}); }

void UIManager::ShowAdFreeBoughtPanel(float DelaySecBefore) {
  // The opening may run after a delay, when the manager could be gone, so the lambda holds a
  // handle and checks it first.
  engine::Handle<UIManager> self(this);
  auto open = [self] {
    UIManager* m = self.Get();
    if (!m) return;
    // The canvas is looked up when the lambda runs, not when it is scheduled, so a delayed popup
    // goes to the canvas that is current by then.
    INewRewardPopup* popup = m->PopupOf<INewRewardPopup>(Templates::NewRewardPanel, m->MainCanvasRect());
    if (!popup) return;
    popup->InitForAdFree();
    m->Push(dynamic_cast<engine::Component&>(*popup));
  };
  if (DelaySecBefore > 0.0f)
    engine::Tweens::DelayedCall(DelaySecBefore, open, this);
  else
    open();
}

void UIManager::ShowNotEnoughResPanel(const Resource* Cost) {
  if (!Cost) return;
  INotEnoughResPopup* popup = PopupOf<INotEnoughResPopup>(Templates::NotEnoughResPanel, MainCanvasRect());
  if (!popup) return;
  popup->Init(*Cost);
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowUpgradePanel(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat) {
  IItemPopup* popup = PopupOf<IItemPopup>(Templates::UpgradePanel, MainCanvasRect());
  if (!popup) return;
  popup->Init(Gun, Hero, Hat, false);
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowGunHeroHatInfoPanel(const GunInfo* Gun, const HeroInfo* Hero, const HatInfo* Hat,
                                        bool IsMoveToDefaultPos) {
  if (!Gun && !Hero && !Hat) return;
  IItemPopup* popup = PopupOf<IItemPopup>(Templates::GunHeroHatPanel, PopupParent());
  if (!popup) return;
  popup->Init(Gun, Hero, Hat, IsMoveToDefaultPos);
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowRateUsPanel(bool IsInBattle) {
  // Calls MakePopup instead of PopupOf because the saved flag below depends only on the template
  // being there. A copy that lacks a usable panel still sets the flag before it is destroyed.
  engine::GameObject* go = MakePopup(Templates::RateUsPanel, PopupParent());
  if (!go) return;
  // Once the prompt is found, the sale popup may follow it later.
  if (Game::Exist())
    if (Persistence* persist = Game::I()->GamePersist()) persist->SetIsShowSalesPopup(true);
  IPlainPopup* popup = go->GetComponentInChildren<IPlainPopup>(true);
  if (!popup || !dynamic_cast<IPanel*>(popup)) {
    engine::Destroy(go);
    return;
  }
  if (IsInBattle) PlaceAt(*go, kBattleZ);
  popup->Init();
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowSaleInfoPanel(const SaleData* SData, std::function<void()> CloseCallback) {
  if (!SData) return;
  ISaleInfoPopup* popup = PopupOf<ISaleInfoPopup>(Templates::SaleInfoPanel, PopupParent());
  if (!popup) return;
  popup->Init(*SData, std::move(CloseCallback));
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowBoostInfoPanel(const BoostInfo* BInfo) {
  if (!BInfo) return;
  BoostInfoPanel* popup = PopupOf<BoostInfoPanel>(Templates::BoostInfoPanel, PopupParent());
  if (!popup) return;
  popup->Init(*BInfo);
  // BoostInfoPanel is a concrete component, so it needs no cross-cast as the contract interfaces
  // do.
  Push(*popup);
}

void UIManager::ShowRevivesPanel(std::function<void(bool)> CloseClickCallback) {
  IRevivesPopup* popup = PopupOf<IRevivesPopup>(Templates::BuyRevivesPanel, PopupParent());
  if (!popup) return;
  popup->Init(std::move(CloseClickCallback));
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowSafeIslandAds(std::function<void()> OnAdWatched, bool IsHeal, const Resource& NoAdsCost,
                                  std::function<void(bool)> OnPanelClosed, bool bReminder) {
  ISafeIslandAdsPopup* popup = PopupOf<ISafeIslandAdsPopup>(Templates::UISafeIslandAds, MainCanvasRect());
  if (!popup) return;
  popup->Init(std::move(OnAdWatched), IsHeal, NoAdsCost, std::move(OnPanelClosed), bReminder);
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowLanguagesPanel() {
  IPlainPopup* popup = PopupOf<IPlainPopup>(Templates::LanguagesPanel, PopupParent());
  if (!popup) return;
  popup->Init();
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowGachaChestInfoPanel(GachaBoxEType ChestType) {
  IGachaChestInfoPopup* popup =
      PopupOf<IGachaChestInfoPopup>(Templates::GachaChestInfoPanel, PopupParent());
  if (!popup) return;
  popup->Init(ChestType);
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowGachaHistoryPanel() {
  IGachaChestInfoPopup* popup =
      PopupOf<IGachaChestInfoPopup>(Templates::GachaChestInfoPanel, PopupParent());
  if (!popup) return;
  // Template and contract are the same as in ShowGachaChestInfoPanel; this call alone makes the
  // popup show the history instead of one chest type.
  popup->InitGachaHostory();
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowVipPanel() {
  IPlainPopup* popup = PopupOf<IPlainPopup>(Templates::VipPanel, MainCanvasRect());
  if (!popup) return;
  popup->Init();
  Push(dynamic_cast<engine::Component&>(*popup));
}

void UIManager::ShowVipBoughtPanel() {
  IPlainPopup* popup = PopupOf<IPlainPopup>(Templates::VipBoughtPanel, MainCanvasRect());
  if (!popup) return;
  popup->Init();
  Push(dynamic_cast<engine::Component&>(*popup));
}

// ---- shared helpers -----------------------------------------------------------------

void UIManager::SetParentToPopUp(engine::RectTransform& T) {
  // With neither a container nor a main canvas, T keeps the parent it has.
  if (engine::RectTransform* container = PopupParent()) T.SetParent(container);
}

void UIManager::ShowResourceVFX(const Resource* Res, engine::RectTransform* ResTransform, engine::RectTransform* Dest) {
  if (!Res || Res->Type == ResType::REVIVE) return;
  if (engine::SceneManager::ActiveScene().Name() != Constants::Scenes::Lobby) return;
  // Only a name that was found is kept, so a failed lookup is tried again on the next call. Once
  // filled, it also outlasts a later change of resolver.
  if (ResVFXTemplate_.empty()) {
    if (Resolver_)
      ResVFXTemplate_ = Resolver_(Templates::ResVFX);
    else if (Game::Exist())
      if (AssetsStorage* assets = Game::I()->GameAssets())
        ResVFXTemplate_ = assets->GetTemplate(Templates::ResVFX, Constants::AssetBundleNames::General).Name;
  }
  // The header is stored as a plain component and cast back on each use. When the handle is empty,
  // the search under the safe area fills it again, which also covers a header destroyed with its
  // scene.
  IUpperResources* header = dynamic_cast<IUpperResources*>(UIUpperResources.Get());
  if (!header)
    if (engine::RectTransform* safe = SafeArea())
      if ((header = safe->GetComponentInChildren<IUpperResources>(true)))
        UIUpperResources = dynamic_cast<engine::Component*>(header);
  engine::RectTransform* canvas = MainCanvasRect();
  if (ResVFXTemplate_.empty() || !header || !canvas) return;
  // Can still be null when the canvas has no safe area; the effect then keeps its template's
  // position.
  if (!ResTransform) ResTransform = SafeArea();
  // Only HARD goes to the hard counter; every other type that gets this far flies to the soft one.
  if (!Dest) Dest = Res->Type == ResType::HARD ? header->HardResIcon() : header->SoftResIcon();

  engine::GameObject* go = engine::InstantiateUi(ResVFXTemplate_, canvas);
  ResVFX* vfx = go ? go->GetComponentInChildren<ResVFX>(true) : nullptr;
  // A copy without the effect component is removed at once, since nothing else would drive it.
  if (!vfx) {
    if (go) engine::Destroy(go);
    return;
  }
  if (ResTransform)
    if (auto* rt = go->GetComponent<engine::RectTransform>()) {
      // Starts where the resource was shown, in the canvas's own units.
      if (engine::Canvas* c = canvas->GetCanvas()) c->Refresh();
      // The source's origin is taken into canvas units and then into the canvas rect's own space.
      // Subtracting the rect's centre turns it into an offset: with the centre at (960, 540), a
      // point at (1260, 740) gives (300, 200).
      const engine::Vec2 at = canvas->CanvasToLocal(ResTransform->LocalToCanvas({0.0f, 0.0f}));
      // The effect covers the canvas; its centre moves onto that point.
      rt->SetAnchoredPosition(at - canvas->Rect().Center());
    }
  // The effect may report back after the manager is destroyed; the handle then reads empty and the
  // counter update is dropped.
  engine::Handle<UIManager> self(this);
  vfx->Init(*Res, Dest, [self](ResType type) {
    if (UIManager* m = self.Get()) m->UpdateResourcePanel(type);
  });
}

// Uses only the header already stored and does not search for one, so it does nothing until
// ShowResourceVFX or other code has set the handle.
void UIManager::UpdateResourcePanel(ResType Type) {
  if (auto* header = dynamic_cast<IUpperResources*>(UIUpperResources.Get())) header->UpdateResource(Type);
}

engine::Color UIManager::GetBoostColor(BoostType BType) const {
  size_t index = 0;
  // The index is the enum value less one, which ties the order of BoostTypeColors to the numbering
  // of BoostType: a value of 3 reads entry 2. Renumbering the enum would shift the colours.
  if (BType == BoostType::B || BType == BoostType::C || BType == BoostType::D)
    index = static_cast<size_t>(static_cast<int>(BType) - 1);
  // BoostTypeColors is filled through Reflect and may be shorter than the defaults, so the index
  // is checked against its real size.
  if (index >= BoostTypeColors.size()) return {0.0f, 0.0f, 0.0f, 0.0f};
  return BoostTypeColors[index];
}

// Each call advances a counter, so calling it twice for one transition skips a tip;
// GetCurrentHelpIndex reads the value without moving it.
int UIManager::GetLoaderHelpIndex(bool bToBrawl) {
  if (bToBrawl) {
    // Starts at -1, so the first call gives 0 and the second 1; the third would reach 2, which is
    // above 1, and wraps to 0.
    LoaderHelplobbyIndex = LoaderHelplobbyIndex + 1 > 1 ? 0 : LoaderHelplobbyIndex + 1;
    return LoaderHelplobbyIndex;
  }
  // Starts at 1, so the first call gives 2 and the second 3; from then on 4 is cut back to 3, so
  // this counter stays at its end instead of wrapping.
  LoaderHelpBrawlIndex = LoaderHelpBrawlIndex + 1 > 3 ? 3 : LoaderHelpBrawlIndex + 1;
  return LoaderHelpBrawlIndex;
}

}  // namespace game
