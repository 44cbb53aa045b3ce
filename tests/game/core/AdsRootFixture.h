#pragma once
// A root that plays offline (no ping leaves the machine) with a restored
// user and a scripted ad service, for the ad manager's tests and the lobby
// buttons over it.
#include <memory>

#include "engine/ui/Ui.h"
#include "game/services/AdServiceFake.h"
#include "game/services/AdsManager.h"
#include "game/services/OfferwallService.h"
#include "tests/game/core/RootFixture.h"

namespace game::test {

class AdsRootTest : public RootTest {
 protected:
  // A test that stops early must not leave its fakes installed.
  void TearDown() override {
    SetOfferwallService(nullptr);
    RootTest::TearDown();
  }
  void SetUp() override {
    RootTest::SetUp();
    engine::InstallUiHooks();  // the no-ads popup is a UI template
    FRootParts parts;
    parts.bServer = false;  // pings answer "no internet" a frame later, offline
    MakeRoot(parts);
    Root->InitFirst();
    RestoreUser(0);
    Fake = std::make_shared<FakeAdService>();
    Root->Ads()->SetService(Fake);
  }

  std::shared_ptr<FakeAdService> Fake;
};

}  // namespace game::test
