// The hero's model and effects: the built-in models, guns and hats exist
// and sit on their slots, the animator follows the hero's state, fire,
// hurt and death, the two model tables keep their rules, the shadow circle
// colours one hero only, and footprints follow the hero's facing.
#include <nlohmann/json.hpp>

#include <set>

#include "engine/anim/ParticleSystem.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/battle/HeroVisuals.h"
#include "game/battle/MuzzleVFXByGunType.h"
#include "game/battle/ShadowCircle.h"
#include "game/battle/Trooper.h"
#include "game/battle/VFXHeroSteps.h"
#include "game/battle/Weapon.h"
#include "game/battle/WeaponToACTable.h"
#include "game/data/Configs.h"
#include "game/data/HatPlacement.h"
#include "game/framework/SaveLoadData.h"
#include "tests/game/battle/GunTestFixture.h"

namespace game::test {
namespace {

using nlohmann::json;

// A backend that is not the null one: frames count as seen.
class SeenRenderer : public engine::Renderer {
 public:
  void OutputSize(int& w, int& h) const override { w = 640, h = 360; }
  bool SaveScreenshot(const std::string&) override { return false; }

 protected:
  // Drawing is dropped: the tests look at component state and particle counts, not at pixels.
  void Clear(engine::PixelColor) override {}
  void Execute(const engine::DrawCommand&) override {}
  void Present() override {}
};

// Returns the UIDs in file order with duplicates kept. The file needs a "Data" array and a "UID"
// in each row, because indexing a const json does not create a missing key.
std::vector<std::string> UIDs(const std::filesystem::path& file) {
  std::vector<std::string> out;
  const json table = json::parse(ReadText(file));
  for (const json& row : table["Data"]) out.push_back(row["UID"].get<std::string>());
  return out;
}

// A template's component types and sprites, over its whole tree.
void Walk(const json& object, std::set<std::string>& types, std::set<std::string>& sprites) {
  // The empty-array defaults let an object leave out Components or Children, which also ends the
  // recursion at the leaves. Results are added to the caller's sets, so several root objects can
  // be gathered into one pair.
  for (const json& c : object.value("Components", json::array())) {
    types.insert(c["Type"].get<std::string>());
    if (c.contains("Fields") && c["Fields"].contains("Sprite")) sprites.insert(c["Fields"]["Sprite"].get<std::string>());
  }
  for (const json& child : object.value("Children", json::array())) Walk(child, types, sprites);
}

class TrooperTest : public GunTest {
 protected:
  void SetUp() override {
    GunTest::SetUp();
    // The resource folders are static state shared by all tests, so the old list is kept here and
    // put back in TearDown.
    Folders_ = SaveLoadData::ResourceFolders();
    SaveLoadData::SetResourceFolders({ContentDir() / "resources"});
    Hub = MakeRoot();
    // The model tables have to be in place before the cast below, which takes the muzzle table
    // from the hub.
    HeroVisuals::EnsureModelTables(*Hub);
    auto* muzzles = dynamic_cast<MuzzleVFXByGunType*>(Hub->MVFXTable.get());
    ASSERT_NE(muzzles, nullptr);
    muzzles->Templates = [this](std::string_view name, std::string_view bundle) { return Find(name, bundle); };
  }
  void TearDown() override {
    // Seen is a member of this fixture, so the global renderer pointer must be cleared before the
    // fixture goes, or it would dangle into the next test. This also makes each test start
    // headless unless it activates Seen itself.
    engine::SetActiveRenderer(nullptr);
    SaveLoadData::SetResourceFolders(Folders_);
    GunTest::TearDown();
  }

  // Loads a template on demand: a name already in Templates is used as it is, otherwise
  // LoadTemplate is tried. A failed load gives an empty reference, so the caller decides whether
  // that is an error.
  engine::TemplateRef Find(std::string_view name, std::string_view bundle) {
    const std::string n(name);
    if (std::find(Templates.begin(), Templates.end(), n) == Templates.end() && !LoadTemplate(n, std::string(bundle)))
      return {};
    return engine::TemplateRef{n};
  }

  // T and A stay null when the model did not spawn or has no animator, so tests assert them before
  // use.
  struct Shown {
    Parts P;
    Trooper* T = nullptr;
    engine::Animator* A = nullptr;
  };
  // A started hero with its visuals, after the model's first frame.
  Shown Spawned(int playerId, const std::string& gun = "Carbine", GunType type = GunType::RIFFLE,
                const std::string& hat = "RookieHat01", bool bLand = true) {
    Shown s;
    // Heroes stand three units apart by id, player 2 at x = 6, so several in one test do not start
    // on the same spot.
    s.P = MakeHero({static_cast<float>(playerId) * 3.0f, 0.0f}, ("Hero" + std::to_string(playerId)).c_str());
    engine::GameObject* visuals = engine::GameObject::Create("Visuals");
    visuals->GetTransform().SetParent(&s.P.Go()->GetTransform(), false);
    // The parent is set before the spawn, because the model is looked up below among the children
    // of this object.
    s.P.H->HeroVisualsParent = visuals;
    FBrawlHero d = Data(playerId, true);
    d.Gun->UID = gun;
    d.Gun->Type = type;
    d.Hat->UID = hat;
    s.P.H->BeginPlay(d, MakeController());
    // A fatal ASSERT needs a function returning void, so a failed spawn is only recorded here and
    // the null checks below keep the helper from crashing.
    EXPECT_TRUE(HeroVisuals::Spawn(*s.P.H, d, [this](std::string_view n, std::string_view b) { return Find(n, b); }));
    s.T = visuals->GetComponentInChildren<Trooper>();
    s.A = s.T ? s.T->TrooperAnimator.Get() : nullptr;
    Frames(1);
    if (bLand && s.T)
      if (Parachuting* fall = s.T->GetComponent<Parachuting>()) {
        engine::Destroy(fall);  // lands at once
        Frames(1);
      }
    return s;
  }
  static int Param(const engine::Animator& a, const char* name) { return a.GetInteger(engine::AnimatorHash(name)); }

  Configs* Hub = nullptr;
  // Has no effect until a test passes it to SetActiveRenderer; the effect tests depend on that
  // switch.
  SeenRenderer Seen;

 private:
  std::vector<std::filesystem::path> Folders_;
};

// The lists come from the content's own config files, so a new hero, gun or hat row without a
// model, a sprite or, for guns, an animator controller fails here.
TEST_F(TrooperTest, EveryHeroGunAndHatOfTheConfigsHasAModelWithItsParts) {
  const auto heroes = UIDs(ContentDir() / "configs" / "Hero.json");
  const auto guns = UIDs(ContentDir() / "configs" / "Gun.json");
  const auto hats = UIDs(ContentDir() / "resources" / "Hats.json");
  const auto* table = dynamic_cast<const WeaponToACTable*>(Hub->WeaponAnimTable());
  ASSERT_NE(table, nullptr);
  struct Kind {
    const std::vector<std::string>* Names;
    const char* Bundle;
    const char* Component;
  };
  for (const Kind& k : {Kind{&heroes, "heroes", "Trooper"}, Kind{&guns, "weapons", "Weapon"}, Kind{&hats, "hats", ""}})
    for (const std::string& uid : *k.Names) {
      SCOPED_TRACE(uid);
      const auto file = ContentDir() / "bundles" / k.Bundle / "templates" / (uid + ".json");
      // A missing template ends the whole test, since the parse below needs the file. The later
      // checks are EXPECTs, so one run reports all missing parts of the models it reaches.
      ASSERT_TRUE(std::filesystem::exists(file));
      std::set<std::string> types, sprites;
      const json parsed = json::parse(ReadText(file));
      for (const json& o : parsed["Objects"]) Walk(o, types, sprites);
      // A kind with an empty Component skips this check.
      if (*k.Component) EXPECT_TRUE(types.count(k.Component));
      EXPECT_FALSE(sprites.empty());
      for (const std::string& s : sprites)
        EXPECT_TRUE(std::filesystem::exists(ContentDir() / "bundles" / k.Bundle / "sprites" / (s + ".svg"))) << s;
    }
  for (const std::string& gun : guns) EXPECT_NE(table->GetAnimator(gun), nullptr) << gun;
}

TEST_F(TrooperTest, ModelCarriesGunAndHatOnItsSlotsAndGivesTheGunItsMuzzle) {
  // Opened before the spawn so that errors logged while the model is being built are counted too.
  engine::LogCapture log;
  Shown s = Spawned(0, "Carbine", GunType::RIFFLE, "RookieHat01", false);
  ASSERT_NE(s.T, nullptr);
  ASSERT_NE(s.A, nullptr);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);
  // The first spawn flies down, then stands.
  EXPECT_EQ(s.A->CurrentState(0), "Fly");
  // The cast cuts off a fraction of a frame; the three extra frames cover it and let the animator
  // move on from the fall.
  Frames(static_cast<int>(Parachuting::kFallTime / kDt) + 3);
  EXPECT_EQ(s.T->GetComponent<Parachuting>(), nullptr);
  const engine::GameObject* ammo = s.T->SlotAmmo.Get();
  const engine::GameObject* hatSlot = s.T->SlotHat.Get();
  ASSERT_TRUE(ammo && hatSlot);
  // Exactly one child is required, which makes GetChild(0) below certain to be the gun.
  ASSERT_EQ(ammo->GetTransform().ChildCount(), 1);
  const Weapon* weapon = ammo->GetTransform().GetChild(0)->GetGameObject().GetComponent<Weapon>();
  ASSERT_NE(weapon, nullptr);
  // The gun's muzzle is a point on the hero where the model's muzzle rests.
  ASSERT_NE(s.P.G->Muzzle.Get(), nullptr);
  // The point hangs on the hero itself, not on the gun model, so its local position is measured
  // from the hero.
  EXPECT_EQ(s.P.G->Muzzle->GetTransform().Parent(), &s.P.Go()->GetTransform());
  EXPECT_GT(s.P.G->Muzzle->GetTransform().LocalPosition().y, 0.5f);  // ahead of the hero
  EXPECT_NE(weapon->MuzzleVFX.Get(), nullptr);  // a rifle's own flash
  ASSERT_EQ(hatSlot->GetTransform().ChildCount(), 1);
  EXPECT_EQ(hatSlot->GetTransform().GetChild(0)->GetGameObject().Name(), "RookieHat01");
  EXPECT_EQ(s.A->Controller()->Name, "AC_Rifle");
  EXPECT_EQ(s.A->CurrentState(0), "Idle");
  ASSERT_NE(s.P.H->HeroSteps.Get(), nullptr);  // the footprints registered themselves
}

TEST_F(TrooperTest, HatSitsByItsHerosPlacementOrAtTheSlotWithoutOne) {
  auto placements = std::make_shared<HatsCharactersTable>();
  HatsCharactersTransform tilted;
  // The out-of-plane numbers, 7 in P and -8 and 3 in R, are nonzero, so letting them through would
  // break the z or rotation checks below.
  tilted.P = {0.1f, 0.45f, 7.0f};
  tilted.R = {-8.0f, 3.0f, -15.0f};
  tilted.S = {1.2f, 0.8f, 1.0f};
  // Data is optional-like and has to be given a value before it can be dereferenced and indexed.
  placements->Data.emplace();
  (*placements->Data)["A"]["RookieHat01"] = tilted;
  Hub->HTCTable = std::make_shared<HatToCharacterTable>();
  Hub->HTCTable->A_TypeTable = {"Rookie"};
  // The hero lists are filled before Init, and Init runs before the first spawn, because a hat is
  // placed when its model is built. Here group A holds Rookie, and the tilted row is stored under
  // A and then the hat's name.
  Hub->HTCTable->Init(placements);

  const auto hatOf = [](const Shown& s) -> const engine::Transform* {
    const engine::GameObject* slot = s.T ? s.T->SlotHat.Get() : nullptr;
    // Gives null unless the slot holds exactly one hat, so a missing or doubled hat fails the
    // ASSERT at the caller.
    return slot && slot->GetTransform().ChildCount() == 1 ? slot->GetTransform().GetChild(0) : nullptr;
  };
  const Shown listed = Spawned(0, "Carbine", GunType::RIFFLE, "RookieHat01");
  const engine::Transform* hat = hatOf(listed);
  ASSERT_NE(hat, nullptr);
  // Flat models: only the in-plane part of the placement applies.
  EXPECT_FLOAT_EQ(hat->LocalPosition().x, 0.1f);
  EXPECT_FLOAT_EQ(hat->LocalPosition().y, 0.45f);
  EXPECT_FLOAT_EQ(hat->LocalPosition().z, 0.0f);
  EXPECT_FLOAT_EQ(hat->LocalRotation(), -15.0f);
  EXPECT_FLOAT_EQ(hat->LocalScale().x, 1.2f);
  EXPECT_FLOAT_EQ(hat->LocalScale().y, 0.8f);

  // This hat has no row in the table, so it must keep the slot's own place: zero offset, no turn,
  // scale one.
  const Shown unlisted = Spawned(1, "Carbine", GunType::RIFFLE, "CowboyHat01");
  hat = hatOf(unlisted);
  ASSERT_NE(hat, nullptr);
  EXPECT_EQ(hat->LocalPosition(), (engine::Vec3{0.0f, 0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(hat->LocalRotation(), 0.0f);
  EXPECT_EQ(hat->LocalScale(), (engine::Vec2{1.0f, 1.0f}));
}

TEST_F(TrooperTest, SlotsAreFoundDepthFirstAndAMissingAmmoSlotOrStateIsReported) {
  engine::LogCapture log;
  // Slot_Hat only deep under a child; no ammunition slot at all.
  engine::GameObject* model = engine::GameObject::Create("Model");
  engine::GameObject* rig = engine::GameObject::Create("Rig");
  rig->GetTransform().SetParent(&model->GetTransform(), false);
  engine::GameObject* hat = engine::GameObject::Create(std::string(Trooper::kSlotHat));
  hat->GetTransform().SetParent(&rig->GetTransform(), false);
  model->AddComponent<engine::Animator>();
  // The slots are searched as soon as the component is added, with no frame in between, so the
  // child objects have to be in the tree already.
  Trooper* t = model->AddComponent<Trooper>();
  EXPECT_EQ(t->SlotHat.Get(), hat);
  EXPECT_EQ(t->SlotAmmo.Get(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, Trooper::kNoSlotAmmo), 1);
  // Init must cope with null arguments: it reports the missing hero state once and carries on.
  t->Init(nullptr, nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, Trooper::kNoHeroState), 1);
  // Without a controller the handlers stay silent.
  Frames(2);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Warning), 0);
}

TEST_F(TrooperTest, HeroStateDrivesTheStateParameter) {
  Shown s = Spawned(0);
  ASSERT_NE(s.A, nullptr);
  using E = HeroState::EState;
  // A state change writes the animator's parameter at once, as the checks without a frame further
  // down show. The frame here is needed only for the animator to move to the matching state.
  s.P.State->SetState(E::MOVING);
  Frames(1);
  EXPECT_EQ(Param(*s.A, "State"), 2);
  EXPECT_EQ(s.A->CurrentState(0), "Walk");
  // The walk blend is the move direction relative to the facing.
  EXPECT_FLOAT_EQ(s.A->GetFloat(s.T->YKey), s.P.Move->GetMoveXYDirection().y);
  // The 0.5 is a marker written by hand: DEAD has to leave it alone, while IDLE has to clear it to
  // zero.
  s.A->SetFloat(s.T->XKey, 0.5f);
  s.P.State->SetState(E::DEAD);  // the idle pose, the blend kept
  EXPECT_EQ(Param(*s.A, "State"), 1);
  EXPECT_FLOAT_EQ(s.A->GetFloat(s.T->XKey), 0.5f);
  s.P.State->SetState(E::IDLE);
  EXPECT_FLOAT_EQ(s.A->GetFloat(s.T->XKey), 0.0f);
  s.P.State->SetState(E::OTHER);
  EXPECT_EQ(Param(*s.A, "State"), 6);

  // Each win draws one of three animations. If they are equally likely, 60 draws miss one of them
  // with a chance of about 3 * (2/3)^60, below one in ten billion. Comparing whole sets also
  // rejects a number outside 1 to 3.
  std::set<int> wins;
  for (int i = 0; i < 60; ++i) {
    // Going back to IDLE makes each WIN a real change of state.
    s.P.State->SetState(E::IDLE);
    s.P.State->SetState(E::WIN);
    EXPECT_EQ(Param(*s.A, "State"), 5);
    wins.insert(Param(*s.A, "RndWinAnim"));
  }
  EXPECT_EQ(wins, (std::set<int>{1, 2, 3}));
  Frames(1);
  EXPECT_EQ(s.A->CurrentState(0), "Win" + std::to_string(Param(*s.A, "RndWinAnim")));
}

TEST_F(TrooperTest, FiringPlaysTheAttackWhoseEndResetsTheTrigger) {
  // Activated before the shot, because the particle count below is taken from a flash that counts
  // as seen.
  engine::SetActiveRenderer(&Seen);
  Pool("Bullet_Rifle");
  Shown s = Spawned(0);
  ASSERT_NE(s.A, nullptr);
  // The name has to match the pool made above, from which the shot takes its bullet.
  s.P.G->BulletData->UID = "Bullet_Rifle";
  s.P.G->BulletData->Radius = 0.2f;
  Frames(40);  // the gun's cooldown
  s.P.H->Fire();
  // Read before a frame runs: the trigger is still set because the animator has not used it yet.
  EXPECT_TRUE(s.A->GetBool(s.T->FireKey));
  Frames(1);
  // Layer 1 carries the attack, while layer 0 keeps the movement states the other tests read.
  EXPECT_EQ(s.A->CurrentState(1), "Attack");
  const Weapon* weapon = s.T->SlotAmmo->GetTransform().GetChild(0)->GetGameObject().GetComponent<Weapon>();
  EXPECT_GT(weapon->MuzzleVFX->ParticleCount(), 0);  // the flash at the shot
  // A trigger set again mid-attack is reset by the attack's end.
  s.A->SetTrigger(s.T->FireKey);
  Frames(30);
  EXPECT_EQ(s.A->CurrentState(1), "Empty");
  EXPECT_FALSE(s.A->GetBool(s.T->FireKey));
}

TEST_F(TrooperTest, HurtFlashesTheSpritesAndDeathLeavesAPuffOnlyWhenDrawn) {
  Shown s = Spawned(1);
  ASSERT_NE(s.T, nullptr);
  const auto* body = s.T->GetGameObject().GetComponentInChildren<engine::SpriteRenderer>();
  // A copy, not a reference, so it still holds the colour from before the hit.
  const engine::Color base = body->Color;

  s.P.HP->UpdateHP(-10.0f, 0);  // headless: nothing to see, nothing drawn
  Frames(1);
  EXPECT_EQ(body->Color, base);
  // The qualified call asks engine::Component's own Enabled, whatever a derived class declares
  // under that name.
  EXPECT_FALSE(body->engine::Component::Enabled());  // not even queued
  s.P.HP->UpdateHP(-1000.0f, 0);
  EXPECT_EQ(s.T->DeathPuff(), nullptr);

  // The first hero is dead by now, so the drawn case needs a fresh one. It spawns before the
  // renderer is switched on, and its sprites must still become enabled on the next frame.
  Shown seen = Spawned(2);
  engine::SetActiveRenderer(&Seen);
  const auto* sprite = seen.T->GetGameObject().GetComponentInChildren<engine::SpriteRenderer>();
  const engine::Color own = sprite->Color;
  seen.P.HP->UpdateHP(-10.0f, 0);
  Frames(1);
  EXPECT_TRUE(sprite->engine::Component::Enabled());
  EXPECT_NE(sprite->Color, own);
  Frames(30);
  EXPECT_EQ(sprite->Color, own);  // the flash is over
  seen.P.HP->UpdateHP(-1000.0f, 0);
  // Fatal on null, because the puff is dereferenced below. Its particles are counted only after a
  // frame has run.
  ASSERT_NE(seen.T->DeathPuff(), nullptr);
  Frames(1);
  EXPECT_GT(seen.T->DeathPuff()->ParticleCount(), 0);
  // Only the plane is compared; the puff's depth is left open.
  EXPECT_EQ(seen.T->DeathPuff()->GetTransform().Position().XY(), seen.P.Go()->GetTransform().Position().XY());
}

TEST_F(TrooperTest, AnimationSetSwappedAtRunTimeReturnsToIdle) {
  Shown s = Spawned(0);
  ASSERT_NE(s.A, nullptr);
  // Leaving idle first gives the check for State 1 below its meaning: without it the parameter
  // would already be 1 before the swap.
  s.P.State->SetState(HeroState::EState::MOVING);
  Frames(1);
  const auto* table = dynamic_cast<const WeaponToACTable*>(Hub->WeaponAnimTable());
  s.T->SetWeaponAnimCTR(table->GetAnimator("Bat"));
  EXPECT_EQ(s.A->Controller()->Name, "AC_Melee");
  EXPECT_EQ(Param(*s.A, "State"), 1);
  s.T->SetWeaponAnimCTR(nullptr);  // accepted: the model stands still
  EXPECT_EQ(s.A->Controller(), nullptr);
  // With no controller, state and sub-state changes still reach the model's handlers. There is
  // nothing to compare; the test passes by running through both frames.
  s.P.State->SetState(HeroState::EState::WIN);
  s.P.State->SetSubState(HeroState::ESubState::FIRING);
  Frames(2);
}

TEST_F(TrooperTest, WeaponToACTableKeepsTheFirstControllerOfAGun) {
  WeaponToACTable table;
  engine::LogCapture log;
  table.Init();
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, WeaponToACTable::kNoData));

  engine::AnimatorController a, b;
  a.Name = "A";
  b.Name = "B";
  table.Controllers = {a, b};
  // Traced through Init: A takes Bat and Carbine, the first B row lists no guns and adds nothing,
  // and the second B row finds Carbine taken, which is the single error counted below. Minigun
  // still goes to B, so a repeated gun does not stop the rest of its row.
  table.Data = {{"A", {"Bat", "", "Carbine"}}, {"B", {}}, {"B", {"Carbine", "Minigun"}}};
  // Drops the error from the empty table so that the count below belongs to the second Init alone.
  log.Clear();
  table.Init();
  EXPECT_EQ(log.Count(engine::LogLevel::Error, WeaponToACTable::kTwice), 1);
  EXPECT_EQ(table.GetAnimator("Carbine")->Name, "A");
  EXPECT_EQ(table.GetAnimator("Minigun")->Name, "B");
  EXPECT_EQ(table.GetAnimator(""), nullptr);
  EXPECT_EQ(table.GetAnimator("Nope"), nullptr);
}

TEST_F(TrooperTest, MuzzleFlashByGunTypeAndTheWeaponsErrors) {
  auto* muzzles = dynamic_cast<MuzzleVFXByGunType*>(Hub->MVFXTable.get());
  EXPECT_TRUE(muzzles->GetByGunType(GunType::NONE).Empty());
  EXPECT_TRUE(muzzles->GetByGunType(GunType::MELEE).Empty());
  EXPECT_FALSE(muzzles->GetByGunType(GunType::SNIPER).Empty());
  EXPECT_TRUE(muzzles->GetByGunType(GunType::OTHER).Empty());  // past the table

  engine::LogCapture log;
  // A melee gun has no flash template, yet its spawn must log no error. This is checked before the
  // bare weapon below fills the same log.
  Shown melee = Spawned(0, "Bat", GunType::MELEE);
  EXPECT_EQ(log.CountLevel(engine::LogLevel::Error), 0);

  // This object has no muzzle child and its type has no flash, so one Init has to report both.
  auto* bare = engine::GameObject::Create("Bare")->AddComponent<Weapon>();
  bare->Init(GunType::OTHER);
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, std::string(Weapon::kNoMuzzleVFX) + "OTHER"));
  EXPECT_TRUE(log.Has(engine::LogLevel::Error, Weapon::kNoMuzzle));
  bare->PlayMuzzleVFX();  // without a flash: nothing
}

TEST_F(TrooperTest, ShadowCircleColoursOneHeroAndHidesAtTheEnd) {
  // The three discs name the same material, so a colour written to the shared one instead of a
  // copy would show on the others.
  auto circle = [](const char* name) {
    engine::GameObject* go = engine::GameObject::Create(name);
    auto* disc = go->AddComponent<engine::DiscRenderer>();
    disc->MaterialName = "M_Test_Shadow";
    auto* sc = go->AddComponent<ShadowCircle>();
    sc->MRenderer = disc;
    return sc;
  };
  ShadowCircle* player = circle("Player");
  ShadowCircle* bot = circle("Bot");
  ShadowCircle* untouched = circle("Other");
  player->BeginPlay(false);  // before the first frame: the copy is made first
  bot->BeginPlay(true);
  Frames(1);
  auto centre = [](ShadowCircle* sc) {
    // An unset colour reads as Clear, so a circle that was never coloured does not pass by
    // accident.
    return sc->MRenderer->GetMaterial().GetColor(ShadowCircle::kCenterColor, engine::Color::Clear());
  };
  EXPECT_EQ(centre(player), player->FriendlyColor);
  EXPECT_EQ(centre(bot), bot->EnemyColor);
  // Read through SharedMaterial, the one the other two would have changed had they not coloured
  // their own copies.
  EXPECT_EQ(untouched->MRenderer->SharedMaterial()->HasColor(ShadowCircle::kCenterColor), false);
  bot->EndPlay();
  EXPECT_FALSE(bot->GetGameObject().ActiveSelf());
  // EndPlay only deactivates the object, so the same circle can be started again.
  bot->BeginPlay(true);
  EXPECT_TRUE(bot->GetGameObject().ActiveSelf());
}

TEST_F(TrooperTest, FootprintsAreLaidAsTheHeroMovesAndTurnedItsWay) {
  engine::SetActiveRenderer(&Seen);
  Shown s = Spawned(0);
  VFXHeroSteps* steps = s.P.H->HeroSteps.Get();
  ASSERT_NE(steps, nullptr);
  engine::ParticleSystem* ps = steps->PS.Get();
  ASSERT_NE(ps, nullptr);
  Frames(5);
  EXPECT_EQ(ps->ParticleCount(), 0);  // standing still
  s.P.Go()->GetTransform().SetRotation(90.0f);
  // Twenty steps of 0.1 cover two units. A frame after each step lets the footprints see a walk
  // rather than one jump.
  for (int i = 0; i < 20; ++i) {
    s.P.Go()->GetTransform().Translate({-0.1f, 0.0f, 0.0f});
    Frames(1);
  }
  EXPECT_GE(ps->ParticleCount(), 1);
  // The particle system takes radians and the transform gives degrees: 90 degrees would be about
  // 1.571.
  EXPECT_NEAR(ps->StartRotation, s.P.Go()->GetTransform().Rotation() * engine::Deg2Rad, 1e-5f);
  // 0.5 radians is about 29 degrees. Without this bound the comparison above would also pass for a
  // hero that had turned all the way back to zero.
  EXPECT_GT(ps->StartRotation, 0.5f);  // turning back towards its aim, still well round
  EXPECT_FLOAT_EQ(steps->GetTransform().Position().z, s.P.Go()->GetTransform().Position().z - VFXHeroSteps::kDepth);
  // A respawn far away lays no trail.
  const int before = ps->ParticleCount();
  s.P.Go()->GetTransform().SetPosition({40.0f, 40.0f, 0.0f});
  Frames(1);
  // At most as many as before, not equal, since older prints may fade during the frame.
  EXPECT_LE(ps->ParticleCount(), before);
  // Ending play must both hide the footprints and drop their link to the hero, so they no longer
  // follow it.
  s.P.H->EndPlay();
  EXPECT_FALSE(steps->GetGameObject().ActiveSelf());
  EXPECT_EQ(steps->Follow.Get(), nullptr);
}

}  // namespace
}  // namespace game::test
