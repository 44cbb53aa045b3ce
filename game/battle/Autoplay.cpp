/*
 * Plays the player's side of a match and turns its outcome into one text line. Install hooks the
 * driver into the root; each match set-up then stores the match and subscribes to its restart, and
 * each restart resets the per-match fields, gives the player's hero a brain and subscribes to the
 * end of the match. LateUpdate copies the heroes' figures into Heroes_ until the booking, and
 * OnBrawlOver builds Line_ from the last copy. bHasMatch_ and bBooked_ decide which of these steps
 * still run.
 */
#include "game/battle/Autoplay.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/loop/Time.h"
#include "engine/nav/NavMeshAgent.h"
#include "game/battle/AIAgent.h"
#include "game/battle/BrawlDataGenerator.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/BrawlState.h"
#include "game/battle/FBrawlData.h"
#include "game/battle/FreeMatch.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/Movement.h"
#include "game/battle/PlayerController.h"
#include "game/battle/UIBrawlController.h"
#include "game/core/Constants.h"
#include "game/core/Game.h"
#include "game/data/Configs.h"
#include "game/data/EnumText.h"
#include "game/data/User.h"
#include "game/data/UserInventory.h"
#include "game/services/AssetsStorage.h"
#include "game/ui/NoInternetPanel.h"
#include "game/ui/TermsPanel.h"
#include "game/ui/UIManager.h"

namespace game {

namespace {

// The player's move input in an autoplay run: the brain's navigation agent
// carries the hero (as it carries a bot), and its velocity turns the hero.
// The brain's states fire by themselves, so the input never does.
class BrainInput final : public IPlayerInput {
 public:
  explicit BrainInput(engine::Handle<Hero> Pawn) : Pawn_(Pawn) {}

  void Tick(float) override {
    // A revive starts the hero's movement as the player's again.
    Hero* pawn = Pawn_.Get();
    // Set again on every tick, so the flag follows the hero's navigation agent: it goes false as
    // soon as the hero has none.
    if (Movement* move = pawn ? pawn->MoveComp.Get() : nullptr) move->bAIAgent = static_cast<bool>(pawn->AIAgent);
  }
  // The agent's velocity is passed on unscaled; with the hero or its agent gone the input is zero
  // and the hero gets no direction.
  engine::Vec2 MoveInput() const override {
    const Hero* pawn = Pawn_.Get();
    const engine::NavMeshAgent* nav = pawn ? pawn->AIAgent.Get() : nullptr;
    return nav ? nav->Velocity() : engine::Vec2{};
  }
  bool FireInput() const override { return false; }

 private:
  engine::Handle<Hero> Pawn_;
};

// Team 0 counts as the player's side: 0 gives WIN, -1 gives DRAW and 2 gives DEFEAT.
const char* ResultName(int WinTeamID) { return WinTeamID == 0 ? "WIN" : WinTeamID < 0 ? "DRAW" : "DEFEAT"; }

// 64-bit FNV-1a: each byte is XORed in before the multiplication. The running hash is both
// argument and result, so calls can be chained over several values.
uint64_t Fnv1a(uint64_t h, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= p[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

// Hashes the value's raw bytes, so the digest depends on the type's width and the machine's byte
// order, and 0.0 and -0.0 differ. Pass plain scalars: a struct's padding bytes would make the
// result vary.
template <class T>
uint64_t Mix(uint64_t h, T value) {
  return Fnv1a(h, &value, sizeof value);
}

}  // namespace

// The player's card panel in an autoplay run: one card drawn at random from
// each offer with the match's random source.
class AutoplayCardPanel : public UIBrawlController {
 public:
  void ShowBoostSelect(const std::vector<BoostConfig::EntryPtr>& Cards,
                       std::function<void(const std::string&)> OnClick, std::function<void()> OnCheck) override;
};

void AutoplayCardPanel::ShowBoostSelect(const std::vector<BoostConfig::EntryPtr>& Cards,
                                        std::function<void(const std::string&)> OnClick,
                                        std::function<void()> OnCheck) {
  // One draw per real offer; an empty offer draws nothing.
  if (BrawlMode* brawl = Match(); brawl && !Cards.empty())
    BoostPick = brawl->Rnd.Range(0, static_cast<int>(Cards.size()));
  // Without a match or without cards BoostPick keeps its earlier value, yet the offer still
  // reaches the base class with both callbacks.
  UIBrawlController::ShowBoostSelect(Cards, std::move(OnClick), std::move(OnCheck));
}

// ---- the driver ---------------------------------------------------------------

Autoplay* Autoplay::Install(Game& Root, const FSettings& Settings) {
  // The settings are copied in after AddComponent returns, so nothing that runs inside that call
  // can rely on them.
  auto* driver = Root.GetGameObject().AddComponent<Autoplay>();
  driver->Settings = Settings;
  // On an inactive child of its own: whoever looks for the match's HUD by
  // type finds the scene's, never this panel.
  engine::GameObject* panel = engine::GameObject::Create("AutoplayCards");
  panel->GetTransform().SetParent(&Root.GetTransform(), false);
  panel->SetActive(false);
  driver->Cards_ = panel->AddComponent<AutoplayCardPanel>();
  Root.LaunchScene = Settings.Map;
  // The hook holds a handle rather than the raw pointer: once the driver is destroyed it answers
  // null instead of calling into a dead object.
  engine::Handle<Autoplay> self(driver);
  Root.OnBrawlSetUp = [self](BrawlMode& Brawl) -> std::shared_ptr<const FBrawlData> {
    return self ? self->OnBrawlSetUp(Brawl) : nullptr;
  };
  return driver;
}

void Autoplay::OnCreate() { SceneLoaded_ = engine::SceneManager::SceneLoaded().Add(this, &Autoplay::OnSceneLoaded); }

// The root may already be gone at shutdown, hence the check before its hook is cleared.
void Autoplay::OnDestroy() {
  SceneLoaded_.Disconnect();
  if (Game::Exist()) Game::I()->OnBrawlSetUp = nullptr;
}

void Autoplay::OnSceneLoaded(const std::string& Scene, engine::LoadSceneMode) {
  // A later start lands in the lobby: play on as its play button would,
  // from the next frame (not inside this load).
  if (Scene != Constants::Scenes::Lobby || bHasMatch_) return;
  // The callback captures nothing and looks the root up again when it fires, since the root may
  // have gone in between. Once a match has started, bHasMatch_ keeps a return to the lobby from
  // launching another.
  Invoke([] {
    if (Game::Exist()) Game::I()->LoadSceneBehindLoader(Game::SceneTypes::CAMPAIGN);
  }, 0.0f);
}

// Returns the data of a free match, or null to leave the set-up to the campaign.
std::shared_ptr<const FBrawlData> Autoplay::OnBrawlSetUp(BrawlMode& Brawl) {
  Brawl_ = engine::Handle<BrawlMode>(&Brawl);
  // Kept now because the result line needs the scene's name later, when another scene could be
  // active.
  MapName_ = engine::SceneManager::ActiveScene().Name();
  // After the root's own subscription: the root books first and pays.
  Brawl.OnBrawlRestart.Remove(this, &Autoplay::OnBrawlRestart);
  // The removal just before makes this repeatable: a second set-up of the same match still leaves
  // one subscription.
  Brawl.OnBrawlRestart.Add(this, &Autoplay::OnBrawlRestart);
  if (UIBrawlController* hud = Brawl.UIBrawl.Get()) hud->ReviveChoice = UIBrawlController::EReviveChoice::DECLINE;
  if (Settings.Map.empty()) return nullptr;  // the campaign's set-up

  std::shared_ptr<const FBrawlData> data = MakeFreeMatchData(Settings.Heroes);
  // A failed build is logged and its null is returned, the same answer the campaign case gives.
  if (!data) engine::Log::Error(kNoFreeMatch, this);
  return data;
}

// Starts the bookkeeping afresh for each start of a match, so a replay cannot show the line or
// reward of the one before.
void Autoplay::OnBrawlRestart(BrawlMode& Brawl) {
  bHasMatch_ = true;
  bBooked_ = false;
  Line_.clear();
  Reward_ = 0;
  // The balance before the match is the baseline: OnBrawlOver subtracts it to get what was paid.
  SoftAtStart_ = SoftCurrency();
  Brawl.OnBrawlOver.Remove(this, &Autoplay::OnBrawlOver);
  // Removed first because a match restarted before its end still holds the subscription from its
  // previous start.
  Brawl.OnBrawlOver.Add(this, &Autoplay::OnBrawlOver);
  DriveThePlayer(Brawl);
  // Taken at once, so Heroes_ is filled even if the match ends before the first LateUpdate.
  Snapshot();
}

// Runs at every restart. The brain is built once and reused while its handle still resolves; the
// card panel, the input and the brain's start are renewed each time, as the hero may be a
// different one.
void Autoplay::DriveThePlayer(BrawlMode& Brawl) {
  BrawlState* state = Brawl.BState.get();
  PlayerController* player = state ? state->GetPlayerController() : nullptr;
  Hero* pawn = player ? player->Pawn.Get() : nullptr;
  if (!pawn) return;
  if (AutoplayCardPanel* cards = Cards_.Get()) {
    cards->Brawl = engine::Handle<BrawlMode>(&Brawl);
    // Only the player controller's reference is redirected to the card panel; the match keeps its
    // own HUD.
    player->UIBrawl = engine::Handle<UIBrawlController>(cards);
  }
  AIAgent* brain = Brain_.Get();
  if (!brain) {
    AssetsStorage* assets = Game::Exist() ? Game::I()->GameAssets() : nullptr;
    const engine::TemplateRef t =
        assets ? assets->GetTemplate(Constants::AssetNames::BP_AIAGENT, BrawlPlayerSpawner::kGeneralBundle)
               : engine::TemplateRef{};
    engine::GameObject* go = t.Empty() ? nullptr : t.Instantiate();
    brain = go ? go->GetComponent<AIAgent>() : nullptr;
    if (!brain) {
      // An instance without the expected component is destroyed, so that no stray object stays
      // behind. The player then keeps the input it had.
      if (go) engine::Destroy(go);
      engine::Log::Error(kNoBrainTemplate, this);
      return;
    }
    Brain_ = engine::Handle<AIAgent>(brain);
    // Takes one draw from the match's source, and only when a brain is built. Moving it past other
    // draws would change what they yield, and so the line a seed gives.
    brain->Rnd.Seed(Brawl.Rnd.NextU64());
    // The medium bot's behaviour, set before the brain starts so that it
    // neither resizes the player's colliders nor hands out the bots' boosts.
    const Configs* configs = Game::Exist() ? Game::I()->GameConfigs() : nullptr;
    const AIInfo* medium = configs && configs->AI ? configs->AI->Get(AIInfo::EDifficulty::NORMAL) : nullptr;
    // A copy, so clearing the boosts below leaves the shared configuration untouched.
    AIInfo profile = medium ? *medium : AIAgent::FallbackProfile();
    profile.Boosts.clear();
    // Read while the profile is still whole, before the next line moves it away.
    brain->BehaviourUpdateDeltaTime = profile.BehaviourUpdateFrequency;
    brain->AIProps = std::move(profile);
    brain->InitialFreqOffset = 0.0f;
  }
  player->Input = std::make_shared<BrainInput>(engine::Handle<Hero>(pawn));
  // Comes last, when the behaviour profile and the player's input are both in place.
  brain->BeginPlay(pawn);
}

// A missing user, inventory or resource counts as 0, so the reward can still be computed.
int Autoplay::SoftCurrency() const {
  const game::User* user = Game::Exist() ? Game::I()->User() : nullptr;
  const UserInventory* inventory = user ? user->Inventory.get() : nullptr;
  const std::optional<Resource> soft = inventory ? inventory->GetRes(ResType::SOFT) : std::nullopt;
  return soft ? soft->Amount : 0;
}

// Called on every frame before the first match. It looks only at the topmost panel: the first
// frame that finds a question fully open sets a deadline, and a later frame presses the button.
void Autoplay::AnswerStartUpPanel() {
  UIManager* ui = Game::Exist() ? Game::I()->UI() : nullptr;
  if (!ui) return;
  const std::vector<IPanel*> open = ui->OpenPanels();
  engine::Component* top = open.empty() ? nullptr : &open.back()->PanelComponent();
  // A dynamic_cast of null gives null, so having no open panel and having one of another kind both
  // end at the reset below.
  auto* terms = dynamic_cast<TermsPanel*>(top);
  auto* offline = dynamic_cast<NoInternetPanel*>(top);
  const Panel* panel = terms ? static_cast<const Panel*>(terms) : offline;
  if (!panel) {
    Question_.Reset();
    return;
  }
  // A player reads it first: the wait starts once it has fully opened.
  if (!panel->IsPanelShown || panel->IsShowingAnim || panel->IsClosingAnim) return;
  // A question not seen before starts the wait: first seen at 2.0 seconds, it is answered on the
  // first frame at or after 2.5.
  if (Question_.Get() != top) {
    Question_ = engine::Handle<engine::Component>(top);
    AnswerAt_ = engine::Time::GameTime() + kAnswerDelay;
    return;
  }
  if (engine::Time::GameTime() < AnswerAt_) return;
  // Forgotten before the press, so whatever question the press brings up gets a full wait of its
  // own.
  Question_.Reset();
  if (terms) {
    engine::Log::Info(kAcceptedTerms, this);
    if (engine::Button* accept = terms->AcceptButton.Get())
      accept->Press();
    else
      terms->OnAcceptClick();
  } else {
    engine::Log::Info(kPlaysOffline, this);
    if (engine::Button* ok = offline->OkButton.Get())
      ok->Press();
    else
      offline->OnOkClick();
  }
}

void Autoplay::LateUpdate() {
  if (!bHasMatch_) AnswerStartUpPanel();
  const BrawlMode* brawl = Brawl_.Get();
  // Snapshots stop at the booking, which keeps Heroes_ as the line was made from it.
  if (!brawl || !brawl->BState || bBooked_) return;
  Snapshot();
}

void Autoplay::Snapshot() {
  const BrawlMode* brawl = Brawl_.Get();
  if (!brawl || !brawl->BState) return;
  const BrawlState& state = *brawl->BState;
  // Reused from frame to frame: a steady frame allocates nothing here.
  Heroes_.resize(state.HeroesInBrawl.size());
  // Counts the heroes that still exist and packs them at the front: of 10 handles with 2 dead,
  // entries 0 to 7 are filled and the list is cut to 8.
  size_t n = 0;
  for (const auto& handle : state.HeroesInBrawl) {
    Hero* hero = handle.Get();
    if (!hero) continue;
    // The entry may hold an earlier frame's hero, so every field has to be written here; a field
    // added to the snapshot and not set would keep a stale value.
    FHeroSnapshot& s = Heroes_[n++];
    s.PlayerID = hero->PlayerID();
    s.Position = hero->GetTransform().Position().XY();
    const Health* hp = hero->HPComp.Get();
    s.HP = hp ? hp->HP() : 0.0f;
    s.Level = hero->Level();
    s.Kills = hero->_killsEncryptor.Peek();
  }
  Heroes_.resize(n);
}

void Autoplay::OnBrawlOver(int WinTeamID, int) {
  BrawlMode* brawl = Brawl_.Get();
  if (brawl) brawl->OnBrawlOver.Remove(this, &Autoplay::OnBrawlOver);
  if (bBooked_) return;
  // Set before MakeLine runs, which then reads SecondsAtBooking_ instead of the running clock. The
  // reward and the seconds must be stored before it too.
  bBooked_ = true;
  // With 100 at the start and 120 now, the reward is 20.
  Reward_ = SoftCurrency() - SoftAtStart_;
  const BrawlState* state = brawl ? brawl->BState.get() : nullptr;
  SecondsAtBooking_ = state ? BrawlState::Now() - state->StartTime : 0.0;
  Line_ = MakeLine(ResultName(WinTeamID), WinTeamID);
}

std::string Autoplay::CurrentLine() const {
  if (bBooked_) return Line_;
  if (!bHasMatch_) return {};
  return MakeLine("NONE", -1);
}

std::string Autoplay::MakeLine(const char* Result, int WinTeamID) const {
  const BrawlMode* brawl = Brawl_.Get();
  const BrawlState* state = brawl ? brawl->BState.get() : nullptr;
  // Counts the players of the set-up data, not the heroes still present, so the kill list has a
  // slot for each of them.
  const int heroes = state ? static_cast<int>(state->BData->Players.size()) : 0;
  const double seconds = bBooked_ ? SecondsAtBooking_ : state ? BrawlState::Now() - state->StartTime : 0.0;
  const std::string mode = state ? EnumToString(state->BData->BType) : std::string("NONE");

  std::vector<int> kills(static_cast<size_t>(std::max(heroes, 0)), 0);
  // Kills are placed by player id, and ids outside the list are skipped. Three players with
  // snapshots of id 0 (2 kills) and id 2 (1 kill) give [2,0,1].
  for (const FHeroSnapshot& h : Heroes_)
    if (h.PlayerID >= 0 && static_cast<size_t>(h.PlayerID) < kills.size()) kills[static_cast<size_t>(h.PlayerID)] = h.Kills;
  std::string killText = "[";
  for (size_t i = 0; i < kills.size(); ++i) killText += (i ? "," : "") + std::to_string(kills[i]);
  killText += "]";

  char buffer[256];
  std::snprintf(buffer, sizeof buffer,
                "\"result\":\"%s\",\"winner\":%d,\"heroes\":%d,\"kills\":%s,\"seconds\":%.3f,\"frames\":%" PRIu64
                ",\"reward\":%d,\"hash\":\"%s\"}",
                Result, WinTeamID, heroes, "%s", seconds, engine::Time::FrameCount(), Reward_,
                HashHeroes(Heroes_).c_str());
  // The kill list can be long (99 heroes): spliced in rather than formatted.
  std::string tail(buffer);
  // The kill slot was printed as a literal "%s". Only the result name and numbers stand before it,
  // so the first match is the right one.
  tail.replace(tail.find("%s"), 2, killText);
  return std::string(kLinePrefix) + "{\"map\":\"" + MapName_ + "\",\"mode\":\"" + mode + "\"," + tail;
}

// Sorts pointers by player id, so the digest does not depend on the order in which the match lists
// its heroes; equal ids keep their given order.
std::string Autoplay::HashHeroes(const std::vector<FHeroSnapshot>& Heroes) {
  std::vector<const FHeroSnapshot*> order;
  order.reserve(Heroes.size());
  for (const FHeroSnapshot& h : Heroes) order.push_back(&h);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->PlayerID < b->PlayerID; });
  // The standard FNV-1a start value. With no heroes it is returned as it is, as cbf29ce484222325.
  uint64_t h = 0xcbf29ce484222325ull;
  for (const FHeroSnapshot* s : order) {
    // Fields are mixed one by one, which keeps padding out. Their order and types are part of the
    // digest: changing either changes every recorded hash.
    h = Mix(h, s->PlayerID);
    h = Mix(h, s->Position.x);
    h = Mix(h, s->Position.y);
    h = Mix(h, s->HP);
    h = Mix(h, s->Level);
    h = Mix(h, s->Kills);
  }
  // Sixteen digits and the terminator; the format pads with zeros, so the text has a fixed length.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, h);
  return hex;
}

}  // namespace game
