/*
 * Fills two profile rows for comparison and carries the player's choice to the user manager. Show
 * stores the server's user, compares levels, fills both entries and connects the buttons. The
 * server button hands that stored user over and hides the dialog at once; the other button first
 * waits for a migration run as a task. Both paths end in StartAfterRetrieveFromServer, through
 * Hide while the dialog exists, and bChosen_ lets only the first click through.
 */
#include "game/ui/UIUserMigration.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "game/core/Game.h"
#include "game/data/User.h"
#include "game/data/UserManager.h"
#include "game/services/Locale.h"
#include "game/ui/StartupErrorPanel.h"

ENGINE_REGISTER_COMPONENT(game::UIUserMigrationEntry)
ENGINE_REGISTER_COMPONENT(game::UIUserMigration)

namespace game {

namespace {

void Set(const engine::UiRef<engine::Text>& text, std::string value) {
  if (text) text->SetText(std::move(value));
}

// The white of the rows, and the green that marks the better profile.
constexpr engine::Color kPlain{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kBetter{0x64 / 255.0f, 0xE2 / 255.0f, 0x00 / 255.0f, 1.0f};

}  // namespace

void UIUserMigrationEntry::BindParts(engine::PartBinder& binder) {
  binder.Part("NameLvlText", NameLvlText, true);
  binder.Part("SoftText", SoftText, true);
  binder.Part("HardText", HardText, true);
  binder.Part("XPText", XPText, true);
  binder.Part("CharactersText", CharactersText, true);
  binder.Part("GunsText", GunsText, true);
  binder.Part("HatsText", HatsText, true);
  binder.Part("OutlineGO", Outline, true);
}

// A null user leaves the row as it was, texts and outline included.
void UIUserMigrationEntry::Init(const User* U, bool bIsCoolerProfile) {
  if (!U) return;
  EnsureBound();
  // The text widget has no inline colours: the better profile's whole name
  // line turns green instead of its level part alone.
  Set(NameLvlText, U->Name + ", " + Locale::Lookup("SID_LVL") + " " + std::to_string(U->Level()));
  if (NameLvlText) NameLvlText->Color = bIsCoolerProfile ? kBetter : kPlain;
  const UserInventory* inv = U->Inventory.get();
  // A missing inventory and a resource the inventory doesn't hold both read as "0".
  auto amount = [inv](ResType type) {
    const auto res = inv ? inv->GetRes(type) : std::nullopt;
    return std::to_string(res ? res->Amount : 0);
  };
  Set(SoftText, amount(ResType::SOFT));
  Set(HardText, amount(ResType::HARD));
  Set(XPText, amount(ResType::XP));
  const std::size_t heroes = inv && inv->Heroes ? inv->Heroes->size() : 0;
  const std::size_t guns = inv && inv->Guns ? inv->Guns->size() : 0;
  // Missing and empty hat lists are treated alike: 5 heroes without hats show 5 hats, while 5
  // heroes with 3 hats show 3.
  const bool bHasHats = inv && inv->Hats && !inv->Hats->empty();
  const std::size_t hats = bHasHats ? inv->Hats->size() : heroes;
  Set(CharactersText, Locale::Lookup("SID_HEROES") + ": " + std::to_string(heroes));
  Set(HatsText, Locale::Lookup("SID_HATS") + ": " + std::to_string(hats));
  Set(GunsText, Locale::Lookup("SID_WEAPONS") + ": " + std::to_string(guns));
  if (engine::GameObject* outline = OutlineGO()) outline->SetActive(bIsCoolerProfile);
}

void UIUserMigration::BindParts(engine::PartBinder& binder) {
  binder.Part("LocalEntry", LocalEntry, true);
  binder.Part("ServerEntry", ServerEntry, true);
  binder.Part("ServerUserButton", ServerUserButton, true);
  binder.Part("CurrentUserButton", CurrentUserButton, true);
}

void UIUserMigration::Show(std::shared_ptr<User> user) {
  engine::GameObject& go = GetGameObject();
  // The held user is part of the test, so an object that is already active but has no server user
  // yet is still filled.
  if (go.ActiveSelf() && go.ActiveInHierarchy() && userFromServer) return;
  EnsureBound();
  userFromServer = std::move(user);
  // Hide leaves the flag set after a choice, so it has to be cleared here or a reopened dialog
  // would ignore both buttons.
  bChosen_ = false;
  go.SetActive(true);
  LocaliseKeyTexts(go);
  const User* current = Game::Exist() ? Game::I()->User() : nullptr;
  const int serverLevel = userFromServer ? userFromServer->Level() : 0;
  // A tie goes to the server: 7 against 7 marks the server's row, 6 against 7 the device's.
  // Without a current user the server's row wins whatever its level.
  const bool bServerBetter = !current || serverLevel >= current->Level();
  if (LocalEntry) LocalEntry->Init(current, !bServerBetter);
  if (ServerEntry) ServerEntry->Init(userFromServer.get(), bServerBetter);
  if (ServerUserButton) ServerClick_ = Listen(ServerUserButton->OnClick, [this] { OnServerUserClick(); });
  if (CurrentUserButton) CurrentClick_ = Listen(CurrentUserButton->OnClick, [this] { OnCurrentUserClick(); });
  go.GetTransform().SetAsLastSibling();
}

void UIUserMigration::OnServerUserClick() {
  if (bChosen_) return;
  bChosen_ = true;
  if (UserManager* users = Game::Exist() ? Game::I()->UserManager() : nullptr)
    users->SetUserFromServer(userFromServer);
  Hide();
}

void UIUserMigration::OnCurrentUserClick() {
  if (bChosen_) return;
  // Set before the migration starts, so neither button can act while its answer is awaited.
  bChosen_ = true;
  // Run by the user manager, which outlives this dialog.
  if (UserManager* users = Game::Exist() ? Game::I()->UserManager() : nullptr) {
    users->StartTask(KeepCurrentUser());
    return;
  }
  Hide();
}

// Needs a live Game and user manager when it starts, which the click handler has checked. The
// dialog may be destroyed during the await, so it is reached through a handle afterwards. If it is
// gone, the start-up steps that Hide would have begun are started directly, with Game checked
// again because it may have gone too.
engine::Task UIUserMigration::KeepCurrentUser() {
  engine::Handle<UIUserMigration> self(this);
  UserManager* users = Game::I()->UserManager();
  engine::Task migrate = users->Migrate();
  co_await std::move(migrate);
  if (self) {
    self->Hide();
  } else if (Game::Exist() && Game::I()->UserManager()) {
    Game::I()->UserManager()->StartAfterRetrieveFromServer();
  }
}

void UIUserMigration::Hide() {
  // Called here for both choices, so the click handlers don't start these steps themselves.
  if (UserManager* users = Game::Exist() ? Game::I()->UserManager() : nullptr) users->StartAfterRetrieveFromServer();
  ServerClick_ = {};
  CurrentClick_ = {};
  userFromServer.reset();
  GetGameObject().SetActive(false);
}

}  // namespace game
