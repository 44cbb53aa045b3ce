#include "game/ui/AndroidBackButtonHandler.h"

#include <csignal>

#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "game/battle/BrawlMode.h"
#include "game/battle/UIBrawlController.h"
#include "game/core/Game.h"
#include "game/ui/AdPanel.h"
#include "game/ui/UIManager.h"

namespace game {

void AndroidBackButtonHandler::Init(UIManager* uim) { UIM = engine::Handle<UIManager>(uim); }

void AndroidBackButtonHandler::OnEnable() {
  BackKey_ = Listen(engine::EventSystem::Current().OnBack, [this] { OnBackButton(); });
}

void AndroidBackButtonHandler::OnDisable() { BackKey_.Disconnect(); }

UIManager* AndroidBackButtonHandler::Manager() {
  if (!UIM) {
    UIManager* found = Game::Exist() ? Game::I()->UI() : nullptr;
    if (!found) found = GetComponent<UIManager>();
    UIM = engine::Handle<UIManager>(found);
  }
  return UIM.Get();
}

void AndroidBackButtonHandler::OnBackButton() {
  // An ad on screen takes the back key as its own close button would: the
  // game behind it must not close panels or ask to give up unseen.
  if (AdPanel* ad = engine::FindFirstObjectOfType<AdPanel>()) {
    ad->CloseEarly();
    return;
  }
  UIManager* ui = Manager();
  if (ui && ui->IsSomePanelOpened()) {
    ui->CloseTopPanel(true);
    return;
  }
  // The root knows the running match; a scene played without the root
  // (a test, a tool) still has its HUD.
  UIBrawlController* hud = nullptr;
  if (Game::Exist()) {
    if (BrawlMode* brawl = Game::I()->Brawl()) hud = brawl->UIBrawl.Get();
  } else {
    hud = engine::FindFirstObjectOfType<UIBrawlController>();
  }
  if (hud) {
    hud->TryOpenGiveUpYesNoPanel();
    return;
  }
  engine::Handle<AndroidBackButtonHandler> self(this);
  const bool asked = ui && ui->ShowExitPanel([self] {
    if (AndroidBackButtonHandler* h = self.Get()) h->ExitGame();
  }) != nullptr;
  if (!asked) ExitGame();
}

void AndroidBackButtonHandler::ExitGame() {
  if (ExitGame_) {
    ExitGame_();
    return;
  }
  // The program ends its run at the next frame on SIGTERM, as when the
  // window is closed.
  std::raise(SIGTERM);
}

}  // namespace game
