/*
 * Drives the start-up load as one coroutine and then answers queries over what it loaded.
 * BeginPlay starts LoadRoutine, which waits for the sync, runs the compile-time list of load
 * steps, reads the text resources and ends in either OnAllConfigLoaded or Fail; State_ records how
 * far it got and decides whether BeginPlay may start again. Most queries turn an absent config
 * into a null pointer or a default and leave the actual rule to a config record or a free function
 * in game.
 */
#include "game/data/Configs.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"
#include "game/battle/BrawlDataGenerator.h"
#include "game/data/ConfigTable.h"
#include "game/data/ItemRules.h"
#include "game/data/User.h"
#include "game/data/UserInventory.h"
#include "game/data/UserOnboarding.h"
#include "game/framework/ExtensionMethods.h"
#include "game/framework/BinarySerializer.h"
#include "game/framework/SaveLoadData.h"

namespace game {

namespace {

// "v" followed by a whole decimal number, as that number.
bool ParseVersionFolder(const std::string& name, long long& version) {
  // A lone "v" has no digits to read and is turned down here.
  if (name.size() < 2 || name[0] != 'v') return false;
  const char* first = name.data() + 1;
  const char* last = name.data() + name.size();
  auto [end, ec] = std::from_chars(first, last, version);
  // Both checks are needed: "v21b" reads 21 without an error but stops before the "b", while a
  // number too large for long long fails through ec.
  return ec == std::errc() && end == last;
}

// NotAtStart is kept apart from Failed so that a row without a hub member does not end the load.
enum class EStepResult { Loaded, Failed, NotAtStart };
using LoadStep = EStepResult (*)(Configs&);

// Loads row I of the config table into its hub member and builds its
// derived tables.
template <std::size_t I>
EStepResult LoadRow(Configs& hub) {
  constexpr const auto& row = std::get<I>(kConfigTable);
  // Decided at compile time, so the branch that goes through the member pointer is not
  // instantiated for a row whose Member is nullptr, such as "Player".
  if constexpr (row.Member == nullptr) {
    return EStepResult::NotAtStart;
  } else {
    auto& ref = hub.*row.Member;
    if (!hub.InitConfig(ref, row.Name)) return EStepResult::Failed;
    // ref holds a value here because InitConfig returned true. Rows without derived tables carry
    // NothingAfterLoad, so the call needs no null check.
    row.AfterLoad(*ref);
    return EStepResult::Loaded;
  }
}

// Expands the indices 0 to kConfigCount - 1 into one LoadRow function per row. A row added to the
// table gets its step from this, in its place in the order.
template <std::size_t... I>
constexpr std::array<LoadStep, sizeof...(I)> MakeLoadSteps(std::index_sequence<I...>) {
  return {&LoadRow<I>...};
}

constexpr std::array<LoadStep, kConfigCount> kLoadSteps = MakeLoadSteps(std::make_index_sequence<kConfigCount>());

}  // namespace

void Configs::OnCreate() {
  RND.Seed(engine::Random::Global().NextU64());
  // Derived from RND's seed rather than drawn, so it costs the shared stream nothing more.
  NamesRND_.Seed(RND.SeedValue() ^ 0x4E414D45535EEDull);
}

void Configs::BeginPlay() {
  // A failed load may be tried again (the start-up's Retry); a running or
  // finished one is not started twice.
  if (State_ != EState::Idle && State_ != EState::Failed) return;
  // Set before StartTask because the routine may run up to its first wait inside that call.
  // Without a loader it gets as far as Loading, or even Failed, before it waits, and a later
  // assignment would overwrite that.
  State_ = EState::Syncing;
  StartTask(LoadRoutine());
}

void Configs::Fail() {
  engine::Log::Error(kUnableToLoadAll, this);
  // Set before the event is raised, so a handler that calls BeginPlay for a retry gets past its
  // state check.
  State_ = EState::Failed;
  // Start-up waits on this event; a failure must end the wait too.
  OnConfigsLoaded.Invoke(false);
}

engine::Task Configs::LoadRoutine() {
  // A missing editor table is logged but does not stop the load; only the config and resource
  // steps below can fail it.
  if (WTACTable)
    WTACTable->Init();
  else
    engine::Log::Error(kNoWeaponAnimTable, this);
  if (HTCTable) {
    auto placements = SaveLoadData::LoadObjectFromJSONRes<HatsCharactersTable>("HatsCharactersTable");
    // Init still runs when the placements resource cannot be loaded; it then receives a null
    // pointer.
    HTCTable->Init(placements ? std::make_shared<const HatsCharactersTable>(std::move(*placements)) : nullptr);
  } else {
    engine::Log::Error(kNoHatsCharTable, this);
  }

  DeleteOldVersionConfigDirs();

  // The sync runs as a task of the loader, which it works on: when the
  // loader goes away mid-sync its tasks stop with it, and this wait ends.
  if (game::ConfigLoader* loader = ConfigLoader.Get()) {
    engine::TaskHandle sync = loader->StartTask(loader->SyncWithServer());
    // A sync that asked nothing has ended already; loading still begins
    // in the next frame, as after any sync.
    if (sync.IsDone())
      co_await engine::NextFrame();
    else
      co_await sync;
  }
  State_ = EState::Loading;

  // One config per frame, in the table's order.
  for (const LoadStep step : kLoadSteps) {
    const EStepResult result = step(*this);
    // Nothing was loaded, so the step does not use up a frame.
    if (result == EStepResult::NotAtStart) continue;
    // Members filled by earlier steps stay set. A retry runs the whole list again from the first
    // row, and a member whose bytes are then missing keeps its earlier value.
    if (result == EStepResult::Failed) co_return Fail();
    co_await engine::NextFrame();
  }

  // "Task" and "Hats" are read straight from JSON resources, not through the loader, so the sync
  // does not replace them.
  auto tasks = SaveLoadData::LoadObjectFromJSONRes<TempTaskConfig>("Task");
  if (!tasks) co_return Fail();
  Task = tasks->GenerateTaskConfig();
  co_await engine::NextFrame();

  AllHats = SaveLoadData::LoadObjectFromJSONRes<HatsConfig>("Hats");
  if (!AllHats) co_return Fail();
  // Done before OnAllConfigLoaded hands the hats to the generator.
  AllHats->InitLookupTables(false);

  OnAllConfigLoaded();
}

// Lang is taken by value so the coroutine owns the text across its waits. Without a loader the
// task ends at once.
engine::Task Configs::SyncLocaleWithServer(std::string Lang) {
  // A task of the loader, as in LoadRoutine.
  if (game::ConfigLoader* loader = ConfigLoader.Get()) {
    engine::TaskHandle sync = loader->StartTask(loader->SyncLocaleWithServer(std::move(Lang)));
    co_await sync;
  }
}

void Configs::OnAllConfigLoaded() {
  // The definition points into this hub's own optional members. The pointers hold only while the
  // hub lives and those configs are not reset, so whatever the factory makes must not use them
  // beyond that.
  FBrawlDataGeneratorDef def;
  def.Heroes = AllHeroes ? &*AllHeroes : nullptr;
  def.Guns = AllGuns ? &*AllGuns : nullptr;
  def.Bullets = AllBullets ? &*AllBullets : nullptr;
  def.Hats = AllHats ? &*AllHats : nullptr;
  const IntInt players = Brawl ? Brawl->GetPlayerCount() : IntInt(3, 100);
  def.MinPlayers = players.I1;
  def.MaxPlayers = players.I2;
  if (Brawl) def.BotNames = Brawl->BotNames;
  // Stored before the factory is consulted, so GeneratorDef() gives the same answer with or
  // without one.
  GeneratorDef_ = def;
  BDGenerator_ = GeneratorFactory_ ? GeneratorFactory_(GeneratorDef_) : nullptr;
  if (BDGenerator_) {
    std::vector<std::string>& names = BDGenerator_->AvailableUserNames();
    names.insert(names.end(), PendingUserNames_.begin(), PendingUserNames_.end());
    // Cleared once handed over, so a second call does not add the same names again. Without a
    // generator they stay pending.
    PendingUserNames_.clear();
  }

  // Runs before the event so that subscribers already see the final haptics switch.
  SetupTapticValues();
  State_ = EState::Loaded;
  OnConfigsLoaded.Invoke(true);
}

void Configs::DeleteOldVersionConfigDirs() {
  namespace fs = std::filesystem;
  const fs::path root = Constants::DirectoryPath::CONFIG_PATH_WO_VERSION();
  std::error_code ec;
  if (!fs::is_directory(root, ec)) return;
  // Collected first and deleted afterwards, because the directory should not change while it is
  // being iterated.
  std::vector<fs::path> old;
  for (const auto& entry : fs::directory_iterator(root, ec)) {
    std::error_code typeEc;
    // A link is not followed: only real folders of ours are removed.
    if (!entry.is_directory(typeEc) || entry.is_symlink(typeEc)) continue;
    long long version = 0;
    // With version 21, "v20" is collected, "v21" is kept, and a folder such as "backup" does not
    // parse and is left alone.
    if (ParseVersionFolder(entry.path().filename().string(), version) && version != Constants::CONFIG_VERSION)
      old.push_back(entry.path());
  }
  for (const auto& dir : old) {
    fs::remove_all(dir, ec);
    // A folder that cannot be removed costs only a warning; the loop goes on with the next one and
    // the load is not failed.
    if (ec) engine::Log::Warning("Unable to delete old config folder: " + dir.string(), this);
  }
}

// --- queries ----------------------------------------------------------------------

HeroConfig::EntryPtr Configs::GetHeroByUID(std::string_view UID) const {
  return AllHeroes ? AllHeroes->Get(UID) : nullptr;
}
GunConfig::EntryPtr Configs::GetGunByUID(std::string_view UID) const { return AllGuns ? AllGuns->Get(UID) : nullptr; }
BulletConfig::EntryPtr Configs::GetBulletInfo(std::string_view UID) const {
  return AllBullets ? AllBullets->Get(UID) : nullptr;
}
HatsConfig::HatPtr Configs::GetHatByUID(std::string_view UID) const { return AllHats ? AllHats->Get(UID) : nullptr; }
BoostConfig::EntryPtr Configs::GetBoostByUID(std::string_view UID) const {
  BoostConfig::EntryPtr boost = Boosts ? Boosts->Get(UID) : nullptr;
  // Logged both for an unknown UID and for a boost config that is not loaded. The other UID
  // lookups here return null without a log of their own.
  if (!boost) engine::Log::Error(std::string(kNoBoost) + std::string(UID), this);
  return boost;
}

std::optional<std::vector<BoostConfig::EntryPtr>> Configs::GetBoostsForLevel(int Lvl, int ActiveSkillsCount,
                                                                            GunType GType,
                                                                            const OwnedSkills* BoostsTable) {
  if (!Boosts) return std::nullopt;
  // Draws from RND, so each call moves the hub's stream on and changes what later draws from it
  // give.
  return Boosts->GetRandomSkillsByWeight([this](int maxExclusive) { return RND.Range(0, maxExclusive); }, 3, Lvl,
                                         ActiveSkillsCount, GType, BoostsTable);
}

float Configs::GetDamageCoefForGun(std::string_view GunUID) const {
  // The game:: is required: inside the class the plain name finds this member, which hides the
  // free function. The same holds for the other forwarding queries below.
  return game::GetDamageCoefForGun(AllGuns ? &*AllGuns : nullptr, Boosts ? &*Boosts : nullptr, GunUID);
}

int Configs::GetBulletAmount(const GunInfo* GInfo) const {
  return game::GetBulletAmount(GInfo, Boosts ? &*Boosts : nullptr);
}

std::optional<std::string> Configs::GetDamageStrForGun(const GunInfo* GInfo, const UserInventory* Inventory) const {
  if (!GInfo) return std::nullopt;
  BulletConfig::EntryPtr bullet = GetBulletInfo(GInfo->BulletUID);
  if (!bullet) {
    engine::Log::Error(std::string(kNoBullet) + GInfo->BulletUID + std::string(kNoBulletTail), this);
    return std::nullopt;
  }
  const StrInt* owned = Inventory ? Inventory->GetGun(GInfo->UID) : nullptr;
  const int level = owned ? owned->I : 1;
  // The base comes from gun and bullet together, while the upgrade bonus is worked out from the
  // bullet's own Damage, the gun's rarity and the level. Without the upgrade config the label
  // shows the base alone.
  float value = ExtensionMethods::GetDamage(GInfo, bullet.get());
  if (Upgrade) value += static_cast<float>(Upgrade->GetGunStatForLevel(bullet->Damage, GInfo->Rarity, level));
  return FormatDamageLabel(value, GetBulletAmount(GInfo));
}

Resource Configs::GetUpgradeCost(HGH HeroGunHatIdx, Rarity R, int NewLevel) const {
  if (!Upgrade) return Resource(ResType::HARD, 6174, -1);
  return Upgrade->GetUpgradeCost(HeroGunHatIdx, R, NewLevel);
}

Resource Configs::GetLockedCost(const Resource* OriginalCost, int LevelDelta) const {
  return game::GetLockedCost(OriginalCost, LevelDelta, General ? General->SoftHardConvertionRate : 0.0f);
}

std::optional<ResourceList> Configs::GetRewardForBrawl(int WinTeamID, int PlayerHeroLevel) const {
  return game::GetRewardForBrawl(Brawl ? &*Brawl : nullptr, WinTeamID, PlayerHeroLevel, this);
}

std::optional<std::array<float, 3>> Configs::StepAmountTimeForExpPickups() const {
  return game::StepAmountTimeForExpPickups(Brawl ? &*Brawl : nullptr);
}

void Configs::UpdatePlayersNamesForBrawl(const std::vector<LeaderboardEntry>* Entries) {
  // Ten entries are still too few; eleven is the smallest answer that is used.
  if (!Entries || Entries->size() <= 10) return;
  std::vector<std::string> names;
  names.reserve(Entries->size());
  for (const LeaderboardEntry& e : *Entries) names.push_back(e.UserName);
  // Distinct positions, drawn as a partial shuffle: always exactly `count`.
  auto draw = [this](int count, int max) {
    std::vector<int> all(static_cast<std::size_t>(max));
    for (int i = 0; i < max; ++i) all[static_cast<std::size_t>(i)] = i;
    // Asking for more than there is gives all max positions. max itself must not be negative,
    // since it sizes the vector and is the upper bound of the clamp.
    count = std::clamp(count, 0, max);
    // Each pass fixes position i by a swap with one at or after it, so no index comes twice. For
    // count 2 and max 4, draws of 2 and then 3 turn {0,1,2,3} into {2,1,0,3} and {2,3,0,1}, and
    // the result is {2,3}.
    for (int i = 0; i < count; ++i)
      std::swap(all[static_cast<std::size_t>(i)], all[static_cast<std::size_t>(NamesRND_.Range(i, max))]);
    all.resize(static_cast<std::size_t>(count));
    return all;
  };
  const std::string self = PlayerName_ ? PlayerName_() : std::string();
  // A reference, so the names land directly in the generator's list or, before there is one, in
  // the list that OnAllConfigLoaded hands over.
  std::vector<std::string>& into = BDGenerator_ ? BDGenerator_->AvailableUserNames() : PendingUserNames_;
  game::UpdatePlayersNamesForBrawl(&names, into, self, draw);
}

bool Configs::GetBoolFromGeneralConfig(int Index) const {
  return game::GetBoolFromGeneralConfig(General ? &*General : nullptr, Index);
}

void Configs::SetupTapticValues() {
  // The setting is read only when this runs, so a later change of it shows in HapticsOn() only
  // after another call.
  const int setting = VibrationSetting_ ? VibrationSetting_() : 0;
  bHapticsOn_ = game::HapticsOn(setting, General ? &*General : nullptr);
}

float Configs::GetLoadAdsWaitTime() const { return game::GetLoadAdsWaitTime(AdsConfig ? &*AdsConfig : nullptr); }

ShopConfig::EntryPtr Configs::GetShopEntry(std::string_view SKU) const {
  return Shop ? Shop->GetShopEntry(SKU) : nullptr;
}

namespace {
// The returned check holds a plain pointer to the loaded config, so it must not outlive that
// config; the two callers below pass it straight on. An absent config gives an empty FHasItem, not
// one that answers false.
FHasItem HasIn(const auto& table) {
  if (!table) return {};
  return [t = &*table](const std::string& UID) { return t->Get(UID) != nullptr; };
}
}  // namespace

std::shared_ptr<UserInventory> Configs::GetOnboardingInventory() const {
  return game::GetOnboardingInventory(Onboarding ? &*Onboarding : nullptr, HasIn(AllHeroes), HasIn(AllGuns));
}

std::shared_ptr<User> Configs::GenerateNewUser() const {
  return game::GenerateNewUser(Onboarding ? &*Onboarding : nullptr, HasIn(AllHeroes), HasIn(AllGuns));
}

}  // namespace game
