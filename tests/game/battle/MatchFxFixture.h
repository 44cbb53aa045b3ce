#pragma once
// The match's screen effects and sounds: a root whose sound manager hands
// match sounds to a recording match sound component, a main camera that
// sees |y| < 6 (and wider across) around the origin, and
// the general config's first switch (the camera shake) as asked.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/render/Camera.h"
#include "game/data/GeneralConfig.h"
#include "game/services/SoundManager.h"
#include "tests/game/battle/HeroTestFixture.h"

namespace game::test {

// "kind@x,y" for positional requests, "kind" for the others, "emoji:name".
class RecordingBrawlSounds : public BrawlSoundsBase {
 public:
  std::vector<std::string> Played;
  void PlaySound(BrawlSound Sound, int) override { Played.push_back(std::to_string(static_cast<int>(Sound))); }
  void PlaySFX(BrawlSound SType, const engine::Vec3& Pos) override {
    Played.push_back(std::to_string(static_cast<int>(SType)) + "@" + std::to_string(static_cast<int>(Pos.x)) + "," +
                     std::to_string(static_cast<int>(Pos.y)));
  }
  void PlaySFX(GunType, const std::string& uid, const engine::Vec3&) override { Played.push_back("shot:" + uid); }
  void PLayEmojiSound(std::shared_ptr<const engine::AudioClip> Clip) override {
    Played.push_back("emoji:" + (Clip ? Clip->Name : std::string("none")));
  }
  static std::string Kind(BrawlSound s) { return std::to_string(static_cast<int>(s)); }
};

class MatchFxTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    ExtensionServices services;
    services.ScreenSize = [] { return std::pair<int, int>{1280, 720}; };
    ExtensionMethods::SetServices(services);
    engine::GameObject* go = engine::GameObject::Create("Main Camera");
    go->SetTag("MainCamera");
    MainCam = go->AddComponent<engine::Camera>();
    MainCam->OrthographicSize = 6.0f;
  }

  // The root with its config hub (a general config carrying `bShake` as its
  // first switch, or none) and a sound manager whose match sounds are
  // recorded.
  Game* MakeRoot(std::optional<bool> bShake = true) {
    std::string pattern = (std::filesystem::temp_directory_path() / "fx-test-XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    DataDir = pattern;
    Constants::DirectoryPath::SetPersistentDataPath(DataDir);
    engine::GameObject* go = engine::GameObject::Create("Game");
    Game* root = go->AddComponent<Game>();
    engine::GameObject* data = engine::GameObject::Create("Data");
    data->GetTransform().SetParent(&go->GetTransform());
    Configs* hub = data->AddComponent<Configs>();
    if (bShake) {
      hub->General.emplace();
      hub->General->Booleans = {*bShake};
    }
    engine::GameObject* sound = engine::GameObject::Create("Sound");
    sound->GetTransform().SetParent(&go->GetTransform());
    Sound = sound->AddComponent<SoundManager>();
    {
      engine::LogCapture quiet;  // the root misses every other manager here
      root->InitFirst();
    }
    Sounds = engine::GameObject::Create("Brawl Sounds")->AddComponent<RecordingBrawlSounds>();
    Sound->BrawlSounds = Sounds;
    return root;
  }

  engine::Camera* MainCam = nullptr;
  SoundManager* Sound = nullptr;
  RecordingBrawlSounds* Sounds = nullptr;
};

}  // namespace game::test
