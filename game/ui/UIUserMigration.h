#pragma once
// UIUserMigration: the dialog that opens at start-up when the server holds
// another account for the player's games-service identity while this device
// has an account of its own. It shows both profiles side by side and lets
// the player take the server's profile or keep the device's one (the server
// then binds the identity to it); either way the start-up goes on.
//
// Rules:
// - Show does nothing while the dialog is open; otherwise it fills the
//   rows, activates the dialog and brings it in front of its siblings.
// - The server's profile is the better one when its level is at least the
//   device's; the better row shows its outline and a green name line.
// - A row lists name and level, soft and hard currency, experience, and the
//   numbers of heroes, hats and weapons; a profile without hats counts one
//   per hero (each hero brings its default hat when the profile is taken).
// - Each button works once; Hide starts the user manager's last start-up
//   steps and deactivates the dialog. The back key does not close it.
// - Its texts are localisation keys, looked up when it shows.
#include <memory>
#include <string>

#include "engine/core/Handle.h"
#include "engine/events/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiParts.h"

namespace game {

class User;

class UIUserMigrationEntry : public engine::UiWidget {
 public:
  static constexpr const char* kBetterColor = "#64E200";

  engine::UiRef<engine::Text> NameLvlText;
  engine::UiRef<engine::Text> SoftText;
  engine::UiRef<engine::Text> HardText;
  engine::UiRef<engine::Text> XPText;
  engine::UiRef<engine::Text> CharactersText;
  engine::UiRef<engine::Text> GunsText;
  engine::UiRef<engine::Text> HatsText;
  engine::UiRef<engine::Graphic> Outline;  // on OutlineGO, shown on the better profile

  template <class A>
  void Reflect(A& a) {
    a.Field("NameLvlText", NameLvlText);
    a.Field("SoftText", SoftText);
    a.Field("HardText", HardText);
    a.Field("XPText", XPText);
    a.Field("CharactersText", CharactersText);
    a.Field("GunsText", GunsText);
    a.Field("HatsText", HatsText);
    a.Field("OutlineGO", Outline);
  }
  void BindParts(engine::PartBinder& binder) override;

  // Nothing for an absent user.
  void Init(const User* U, bool bIsCoolerProfile);
  engine::GameObject* OutlineGO() const { return Outline ? &Outline->GetGameObject() : nullptr; }
};

class UIUserMigration : public engine::UiWidget {
 public:
  engine::UiRef<UIUserMigrationEntry> LocalEntry;
  engine::UiRef<UIUserMigrationEntry> ServerEntry;
  engine::UiRef<engine::Button> ServerUserButton;
  engine::UiRef<engine::Button> CurrentUserButton;
  std::shared_ptr<User> userFromServer;

  template <class A>
  void Reflect(A& a) {
    a.Field("LocalEntry", LocalEntry);
    a.Field("ServerEntry", ServerEntry);
    a.Field("ServerUserButton", ServerUserButton);
    a.Field("CurrentUserButton", CurrentUserButton);
  }
  void BindParts(engine::PartBinder& binder) override;

  void Show(std::shared_ptr<User> user);
  void OnServerUserClick();
  void OnCurrentUserClick();
  void Hide();

 private:
  engine::Task KeepCurrentUser();

  bool bChosen_ = false;
  engine::ScopedConnection ServerClick_;
  engine::ScopedConnection CurrentClick_;
};

}  // namespace game
