/*
 * Exercises the asset storage against real pack files in a temporary folder and raw loopback
 * sockets, with frames stepped by hand. The fixture builds packs in memory, writes some to disk,
 * pins their digests and hands a storage its settings; tests then ask for assets, step frames
 * until a callback or flag arrives, and compare results, captured log messages and counters of
 * files read. For downloads a small server runs on its own thread and shares its table and gate
 * with the test under a mutex. A test sets what is served or held before the load starts, and
 * releases the gate afterwards.
 */
#include "game/services/AssetsStorage.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/core/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/loop/Clock.h"
#include "engine/loop/Loop.h"
#include "engine/render/SdlRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "tests/game/services/StandInServer.h"

namespace game {
namespace {

namespace fs = std::filesystem;
using engine::LogCapture;
using engine::LogLevel;

// A bundle server on 127.0.0.1: plain HTTP/1.1, one request per connection,
// answers HEAD and GET from a table of paths. Its gate can hold answers
// back: whole (HoldAnswers), or a GET's body after its first bytes
// (HoldBodiesAfter), until Release().
class LoopbackServer {
 public:
  // The thread starts last, once the socket is listening and Port_ is known. A client that
  // connects straight after construction waits in the listen queue even if Run() has not reached
  // accept yet.
  LoopbackServer() {
    Fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(Fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Zeroing the struct leaves the port at 0, which asks the system for a free one. getsockname
    // below reads back which port that was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(Fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    Port_ = ntohs(addr.sin_port);
    ::listen(Fd_, 16);
    Thread_ = std::thread([this] { Run(); });
  }
  // The order matters. The stop flag and Release() come first, because a Run() parked on the gate
  // would never get back to its loop and the join would hang. The shutdown then wakes a Run()
  // blocked in accept, which returns on the negative result.
  ~LoopbackServer() {
    bStop_ = true;
    Release();
    ::shutdown(Fd_, SHUT_RDWR);
    ::close(Fd_);
    Thread_.join();
  }
  // The key is the whole request path, such as "/AssetBundles/linux/heroes", and must match
  // exactly. Serving the same path again replaces its body.
  void Serve(std::string path, std::string body) {
    std::lock_guard lock(M_);
    Files_[std::move(path)] = std::move(body);
  }
  // Clearing the byte count is what makes Run() hold whole answers, HEAD and 404 included, from
  // the first byte. It also cancels an earlier HoldBodiesAfter.
  void HoldAnswers() {
    std::lock_guard lock(M_);
    bHeld_ = true;
    HeldBodyBytes_.reset();
  }
  // HEAD requests still pass, so a client can learn the size before its GET stalls. A count beyond
  // the body's length is cut down to that length in Run().
  void HoldBodiesAfter(size_t bytes) {
    std::lock_guard lock(M_);
    bHeld_ = true;
    HeldBodyBytes_ = bytes;
  }
  // The flag changes under the mutex, so a waiter cannot test it, miss the notification and then
  // sleep for good. HeldBodyBytes_ keeps its value; Run() ignores it once bHeld_ is false.
  void Release() {
    {
      std::lock_guard lock(M_);
      bHeld_ = false;
    }
    Gate_.notify_all();
  }
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(Port_) + "/AssetBundles/"; }
  // Requests read so far, and answers sent in full (or to a closed connection).
  int Requests() const { return Requests_; }
  int Answered() const { return Answered_; }

 private:
  // send may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
  // turns a closed peer into an error return; without it SIGPIPE would end the test process.
  bool Send(int c, std::string_view bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      ssize_t n = ::send(c, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }
  // Connections are served one after another on this thread, so an answer waiting at the gate also
  // keeps later connections in the listen queue.
  void Run() {
    while (!bStop_) {
      int c = ::accept(Fd_, nullptr, nullptr);
      if (c < 0) return;
      std::string request;
      char buf[4096];
      // The headers end at the first blank line, and one recv may bring only part of them. A peer
      // that closes early ends the loop with whatever arrived, and that still counts as a request.
      while (request.find("\r\n\r\n") == std::string::npos) {
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
      }
      // Counted before the gate, so a test that sees the count rise under HoldAnswers knows the
      // answer is still being held.
      ++Requests_;
      const std::string method = request.substr(0, request.find(' '));
      // For "GET /AssetBundles/linux/heroes HTTP/1.1" the first space is at 3, so p is 4 and the
      // path runs to the second space. With an empty request, npos + 1 wraps to 0, the path comes
      // out empty and the answer is a 404.
      const size_t p = request.find(' ') + 1;
      const std::string path = request.substr(p, request.find(' ', p) - p);
      std::string answer;
      size_t before = 0;  // bytes sent before the gate, when it holds this answer
      bool bHold = false;
      {
        // One lock covers the lookup and the decision to hold, so both see the same state. The
        // body is copied into the answer, which lets the sending below run without the lock.
        std::unique_lock lock(M_);
        auto it = Files_.find(path);
        // Holding bodies leaves answers without one alone.
        bHold = bHeld_ && (!HeldBodyBytes_ || (method == "GET" && it != Files_.end()));
        if (it == Files_.end()) {
          answer = "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        } else {
          // HEAD and GET announce the same length, but only GET gets the body appended.
          answer = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(it->second.size()) +
                   "\r\nConnection: close\r\n\r\n";
          if (method == "GET") {
            // This has to run before the body is appended, while answer.size() is still the header
            // length. With 80 header bytes, a 200-byte body and a hold after 100, before is 180.
            if (HeldBodyBytes_) before = answer.size() + std::min(*HeldBodyBytes_, it->second.size());
            answer += it->second;
          }
        }
      }
      bool bOpen = true;
      if (bHold) {
        // When the whole answer is held, before is 0, so nothing is sent here and Send returns
        // true.
        bOpen = Send(c, std::string_view(answer).substr(0, before));
        std::unique_lock lock(M_);
        Gate_.wait(lock, [this] { return !bHeld_; });
      } else {
        // A byte count left over from an earlier hold may have set before. Without this reset the
        // start of the answer would be skipped.
        before = 0;
      }
      // Skipped when the first part already failed, since the peer is gone. Otherwise it sends the
      // rest, which is the whole answer if before is 0.
      if (bOpen) Send(c, std::string_view(answer).substr(before));
      ::close(c);
      ++Answered_;
    }
  }
  int Fd_ = -1;
  int Port_ = 0;
  // Atomic, like the two counters, because the test thread and Run() both use it without taking
  // M_.
  std::atomic<bool> bStop_{false};
  std::atomic<int> Requests_{0};
  std::atomic<int> Answered_{0};
  // Guards bHeld_, HeldBodyBytes_ and Files_, and is the mutex that Gate_ waits with.
  std::mutex M_;
  std::condition_variable Gate_;
  bool bHeld_ = false;
  // Has meaning only while bHeld_ is true: empty holds whole answers, a number holds GET bodies
  // after that many bytes.
  std::optional<size_t> HeldBodyBytes_;
  std::map<std::string, std::string> Files_;
  std::thread Thread_;
};

// A loopback port that is bound but never listens: every connection to it
// is refused, and no other program can take the port while it is held.
class RefusingPort {
 public:
  // Binds to port 0 to get a free port and reads the number back. There is no listen call, and
  // that is what makes the system refuse connections.
  RefusingPort() {
    Fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(Fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(Fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    Port_ = ntohs(addr.sin_port);
  }
  ~RefusingPort() { ::close(Fd_); }
  // A copy would close the same descriptor a second time, possibly after the number had been
  // reused.
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;
  std::string Base() const { return "http://127.0.0.1:" + std::to_string(Port_) + "/AssetBundles/"; }

 private:
  int Fd_ = -1;
  int Port_ = 0;
};

// One solid colour fills the picture, so a single pixel of the drawn sprite is enough to recognise
// it.
std::string Svg(const char* colour) {
  return std::string("<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' "
                     "fill='") + colour + "'/></svg>";
}

// Uses EXPECT because gtest's fatal ASSERT macros need a function returning void. On failure the
// test is marked failed but goes on with whatever bytes were written.
std::string MakePack(std::vector<engine::FPackEntry> entries) {
  std::string bytes, error;
  EXPECT_TRUE(engine::WritePack(std::move(entries), bytes, &error)) << error;
  return bytes;
}

// Gives each test its own folder with general and heroes on disk as packs. Weapons exists only in
// memory, for tests that cache or serve it, and hats has a pin but no pack at all.
class AssetsStorageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::ResetEngine();
    engine::Loop::SetClock(std::make_shared<engine::ManualClock>());
    std::string pattern = (fs::temp_directory_path() / "assets-XXXXXX").string();
    // mkdtemp replaces the X characters inside the string itself, so Dir may be taken from pattern
    // only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    Dir = pattern;
    fs::create_directories(Dir / "packs");
    // The first test expects exactly 9 assets here, and the fallback test relies on C7 and
    // Chapter2 being absent. Keep both in mind when adding entries.
    General = MakePack({
        {"sprites/SOFT.svg", Svg("#ffcc00")},
        {"sprites/C0.svg", Svg("#00ff00")},
        {"sprites/Chapter0.svg", Svg("#0000ff")},
        {"sprites/Chapter5.svg", Svg("#0000ff")},
        {"sprites/T_BI_Dash.svg", Svg("#ffffff")},
        {"sprites/T_GachaBox_A.svg", Svg("#ffffff")},
        {"sprites/T_PackRed.svg", Svg("#ff0000")},
        {"templates/BP_Hero.json", R"({"Objects":[{"Name":"BP_Hero","Children":[{"Name":"Body"}]}]})"},
        {"texts/Note.txt", "hello"},
    });
    Heroes = MakePack({{"templates/Rookie.json", R"({"Objects":[{"Name":"Rookie"}]})"}});
    Weapons = MakePack({{"templates/Bat.json", R"({"Objects":[{"Name":"Bat"}]})"}});
    WritePackFile("general", General);
    WritePackFile("heroes", Heroes);
    Digests = {{"general", engine::Sha256Hex(General)},
               {"heroes", engine::Sha256Hex(Heroes)},
               {"weapons", engine::Sha256Hex(Weapons)},
               {"hats", std::string(64, 'a')}};
    Pins.clear();
    for (const auto& [name, digest] : Digests) Pins.push_back(engine::FPackPin{name, digest, 0});
  }
  // The engine is reset first, so the folder still exists while its objects are being torn down.
  void TearDown() override {
    engine::ResetEngine();
    fs::remove_all(Dir);
  }
  // The temporary stream closes at the end of the statement, so the file is complete when this
  // returns.
  void WritePackFile(const std::string& name, const std::string& bytes) {
    std::ofstream(Dir / "packs" / (name + ".pack"), std::ios::binary) << bytes;
  }
  // Cached packs live at cache/name/digest.pack. The bytes are not compared with the digest here,
  // which lets a test plant a file whose content does not fit its name.
  void Cache(const std::string& name, const std::string& digest, const std::string& bytes) {
    fs::create_directories(Dir / "cache" / name);
    std::ofstream(Dir / "cache" / name / (digest + ".pack"), std::ios::binary) << bytes;
  }
  // By default the bundle server is a port that refuses every connection.
  FAssetsSettings Settings(std::string server = {}) {
    if (server.empty()) server = NoServer.Base();
    FAssetsSettings s;
    s.PacksFolder = (Dir / "packs").string();
    s.CacheFolder = (Dir / "cache").string();
    s.AssetBundlesPath = std::move(server);
    // The pins are copied as they stand at this call, so a test that changes Pins must do it
    // before asking for settings.
    s.Pins = engine::FPackPinSet{Pins, ""};
    s.TimeoutSeconds = 60;  // a loaded machine must not turn a slow answer into a failure
    return s;
  }
  // The storage is a component of a new game object, so the test does not own the returned
  // pointer. It is valid only until that object is destroyed. Settings go in before any frame is
  // stepped.
  AssetsStorage* MakeStorage(FAssetsSettings settings) {
    AssetsStorage* storage = engine::GameObject::Create("Game")->AddComponent<AssetsStorage>();
    storage->SetSettings(std::move(settings));
    return storage;
  }
  AssetsStorage* MakeStorage() { return MakeStorage(Settings()); }
  // For effects due within a known number of frames. Anything that waits on a thread or a file
  // belongs in StepUntil.
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(0.02f);
  }
  // Steps frames (real time passes for the loopback server and the file
  // reads) until `done`, bounded by real time, not by a frame count.
  template <class F>
  static bool StepUntil(F done) {
    return test::StepFramesUntil(std::move(done));
  }

  // Holds its port for the whole test, so a storage made with default settings cannot reach some
  // other program's server by chance.
  RefusingPort NoServer;
  fs::path Dir;
  std::string General, Heroes, Weapons;
  std::map<std::string, std::string> Digests;
  // Built from Digests in SetUp; later changes to Digests do not reach it.
  std::vector<engine::FPackPin> Pins;
};

TEST_F(AssetsStorageTest, BundlesOpenOnFirstUseAndOnlyOnce) {
  AssetsStorage* storage = MakeStorage();
  // Asking about a bundle must not open it, so both queries come before the first sprite request.
  EXPECT_FALSE(storage->HasAssetBundleDownloaded("general"));
  EXPECT_FALSE(storage->GetAllAssetsInBundle("general"));
  auto soft = storage->GetResSprite(ResType::SOFT);
  ASSERT_TRUE(soft);
  EXPECT_EQ(soft->Name, "SOFT");
  EXPECT_EQ(soft->Bundle, "general");
  EXPECT_EQ(soft->Extension, ".svg");
  EXPECT_EQ(storage->StreamingHandler()->BundleFilesRead(), 1);
  EXPECT_TRUE(storage->GetSprite("C0", "general"));
  EXPECT_TRUE(storage->GetHeroBoostSprite("Dash"));
  EXPECT_TRUE(storage->GetChestSprite(GachaBoxEType::A));
  // Still 1: the three lookups above were served from the bundle that is already open.
  EXPECT_EQ(storage->StreamingHandler()->BundleFilesRead(), 1);
  EXPECT_TRUE(storage->HasAssetBundleDownloaded("general"));
  EXPECT_EQ(storage->GetAllAssetsInBundle("general")->size(), 9u);

  // Another kind than asked for gives null without a message.
  LogCapture log;
  EXPECT_FALSE(storage->GetAsset<TemplateAsset>("SOFT", "general"));
  EXPECT_EQ(storage->GetAsset<TextAsset>("Note", "general")->Text(), "hello");
  EXPECT_EQ(log.Entries().size(), 0u);
}

TEST_F(AssetsStorageTest, SpriteFallbacks) {
  AssetsStorage* storage = MakeStorage();
  LogCapture log;
  // There is no C7 in the pack, so campaign 7 falls back to C0. The miss is still logged as an
  // error.
  auto campaign = storage->GetCampaignSprite(7);
  ASSERT_TRUE(campaign);
  EXPECT_EQ(campaign->Name, "C0");
  EXPECT_TRUE(log.Has(LogLevel::Error, "Asset with name = C7 in bundle = general is NULL!"));

  log.Clear();
  // Chapter 2 has no picture and falls back to Chapter0, while chapter 5 below has its own and
  // gets it.
  auto chapter = storage->GetChapterSprite(2, "");
  ASSERT_TRUE(chapter);
  EXPECT_EQ(chapter->Name, "Chapter0");
  EXPECT_TRUE(log.Has(LogLevel::Error, "Asset with name = Chapter2 in bundle = general is NULL!"));
  EXPECT_EQ(storage->GetChapterSprite(5, "")->Name, "Chapter5");
  EXPECT_EQ(storage->GetChapterSprite(2, "C0")->Name, "C0");  // its own icon name first
}

TEST_F(AssetsStorageTest, TemplatesAndSpritesReachTheEngine) {
  AssetsStorage* storage = MakeStorage();
  engine::TemplateRef hero = storage->GetTemplate("BP_Hero", "general");
  ASSERT_EQ(hero.Name, "BP_Hero");
  // GetPrefab hands out either kind by its name.
  EXPECT_TRUE(std::dynamic_pointer_cast<const TemplateAsset>(storage->GetPrefab("BP_Hero", "general")));
  EXPECT_TRUE(std::dynamic_pointer_cast<const Sprite>(storage->GetPrefab("T_PackRed", "general")));
  engine::GameObject* copy = hero.Instantiate();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetTransform().ChildCount(), 1);
  // The other assets of the opened bundle are there too.
  EXPECT_NE(engine::Instantiate("BP_Hero"), nullptr);

  engine::SpriteLibrary files;
  // This folder does not exist, so a sprite that resolves can only come from the bytes the opened
  // bundle put in memory.
  files.SetFolder((Dir / "no_sprites_here").string());
  const std::string& resolved = files.Resolve("T_PackRed");
  ASSERT_EQ(resolved, "memory:T_PackRed.svg");
  EXPECT_EQ(*engine::SpriteLibrary::MemoryBytes(resolved), Svg("#ff0000"));

  // An SDL renderer draws it from the bytes.
  auto r = engine::SdlRenderer::CreateOffscreen(40, 40);
  ASSERT_NE(r, nullptr);
  r->Camera().HalfHeight = 2.0f;
  r->SetSpriteFolder((Dir / "no_sprites_here").string());
  r->BeginFrame(engine::PixelColor{0, 0, 0, 255});
  r->Submit(engine::Draw::Sprite("T_PackRed", 0, 0, 4, 4));
  r->EndFrame();
  std::vector<engine::PixelColor> pixels;
  int w = 0, h = 0;
  ASSERT_TRUE(r->ReadPixels(pixels, w, h));
  // The centre of a 40 by 40 image is index 20 * 40 + 20 = 820, well away from the sprite's edges.
  // The frame was cleared to black, so full red there must come from the sprite.
  const engine::PixelColor mid = pixels[static_cast<size_t>(h / 2) * w + w / 2];
  EXPECT_EQ(mid.R, 255);
  EXPECT_EQ(mid.G, 0);

  // When the storage goes, so do its templates and sprites.
  engine::DestroyImmediate(&storage->GetGameObject());
  EXPECT_FALSE(engine::TemplateLibrary().Exists("BP_Hero"));
  EXPECT_EQ(files.Resolve("T_PackRed"), "");
}

TEST_F(AssetsStorageTest, FailuresLogAndGiveNull) {
  AssetsStorage* storage = MakeStorage();
  // Bundles are opened on first use, so a file added after the storage was made is still found.
  std::ofstream(Dir / "packs" / "broken.pack") << "APAK not really";
  // Errors lists every expected message in order and is compared whole, so an extra message fails
  // too. The "../packs/general" case names a path that leads to a real pack, yet it must be
  // refused.
  struct Case {
    const char* Asset;
    const char* Bundle;
    std::vector<std::string> Errors;
  } cases[] = {
      {"", "general", {"bundleName or assetName is null"}},
      {"SOFT", "", {"bundleName or assetName is null"}},
      {"X", "nope",
       {"Unable to load bundle with name: nope", "Unable to get asset = X from bundle = nope, because the bundle is NULL"}},
      {"X", "../packs/general",
       {"Unable to load bundle with name: ../packs/general",
        "Unable to get asset = X from bundle = ../packs/general, because the bundle is NULL"}},
      {"X", "broken",
       {"Bundle broken is not a valid pack: unknown pack version", "Unable to load bundle with name: broken",
        "Unable to get asset = X from bundle = broken, because the bundle is NULL"}},
      {"Missing", "general", {"Asset with name = Missing in bundle = general is NULL!"}},
  };
  for (const Case& c : cases) {
    LogCapture log;
    EXPECT_FALSE(storage->GetSprite(c.Asset, c.Bundle)) << c.Asset << " " << c.Bundle;
    std::vector<std::string> got;
    for (const auto& e : log.Entries()) got.push_back(e.Message);
    EXPECT_EQ(got, c.Errors) << c.Asset << " " << c.Bundle;
  }

  LogCapture log;
  // The last case above opened general, which at() depends on. Keeping the pointer lets the test
  // show that adding a second bundle under the same name leaves the first in place.
  auto first = storage->StreamingHandler()->LoadedBundles.at("general");
  storage->AddNewBundle("general", AssetBundle::FromPack("general", *engine::Pack::Parse(Heroes)));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Asset with the name general has already been loaded"));
  EXPECT_EQ(storage->StreamingHandler()->LoadedBundles.at("general"), first);

  EXPECT_FALSE(storage->CanPlayPack(nullptr));
  std::vector<std::string> none;
  // A null list and an empty one are both refused, hence the count of 2 below. HaveBundles, in
  // contrast, is true for an empty list.
  EXPECT_FALSE(storage->CanPlayPack(&none));
  EXPECT_EQ(log.Count(LogLevel::Error, "No BundleNames in a Pack!"), 2);
  std::vector<std::string> both = {"general", "heroes"};
  EXPECT_FALSE(storage->CanPlayPack(&both));
  EXPECT_TRUE(storage->HaveBundles({}));
  // Called only for its side effect of opening heroes, the one bundle CanPlayPack was still
  // lacking.
  storage->GetTemplate("Rookie", "heroes");
  EXPECT_TRUE(storage->CanPlayPack(&both));
}

TEST_F(AssetsStorageTest, AsyncLoadsReadThePackWithoutBlocking) {
  AssetsStorage* storage = MakeStorage();
  LogCapture log;
  engine::TaskHandle load = storage->StartTask(storage->LoadBundleAsync("heroes"));
  std::shared_ptr<const TemplateAsset> got;
  // Tells a callback that delivered null apart from one that has not run yet; got alone looks the
  // same in both cases.
  bool bCalled = false;
  // Rookie lives in heroes, so asking general for it opens general and then calls back with null.
  storage->StartTask(storage->GetAssetAsync<TemplateAsset>("Rookie", "general",
                                                           [&](std::shared_ptr<const TemplateAsset> t) {
                                                             bCalled = true;
                                                             got = t;
                                                           }));
  ASSERT_TRUE(StepUntil([&] { return load.IsDone() && bCalled; }));
  EXPECT_FALSE(got);  // not in that bundle
  EXPECT_TRUE(storage->HasAssetBundleDownloaded("heroes"));
  EXPECT_TRUE(log.Has(LogLevel::Info, "heroes added from Streaming Assets"));
  bCalled = false;
  storage->StartTask(storage->GetAssetAsync<TemplateAsset>("Rookie", "heroes",
                                                           [&](std::shared_ptr<const TemplateAsset> t) {
                                                             bCalled = true;
                                                             got = t;
                                                           }));
  ASSERT_TRUE(StepUntil([&] { return bCalled; }));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Ref().Name, "Rookie");
  EXPECT_EQ(storage->StreamingHandler()->BundleFilesRead(), 2);  // general (for the miss above) and heroes
  storage->StartTask(storage->LoadBundleAsync("missing"));
  Frames(1);
  EXPECT_TRUE(log.Has(LogLevel::Error, "Unable to async load (from a file on disk) bundle with name: missing"));
}

TEST_F(AssetsStorageTest, InitWithNothingToLoadReportsAtOnce) {
  AssetsStorage* storage = MakeStorage();
  std::vector<bool> done;
  storage->OnAssetsInitDone.Add([&](bool b) { done.push_back(b); });
  LogCapture log;
  storage->Init();
  // No frame has been stepped, so the event fired inside Init() itself. A listener added after
  // Init() would have missed it.
  EXPECT_EQ(done, std::vector<bool>{true});
  EXPECT_EQ(log.Entries().size(), 0u);
  EXPECT_EQ(storage->StreamingHandler()->BundleFilesRead(), 0);  // packed bundles wait for their first use
  EXPECT_NE(storage->GetGameObject().GetComponent<AssetBundlesDownloadHandler>(), nullptr);
}

TEST_F(AssetsStorageTest, InitTakesOnlyThePinnedVersionFromTheCache) {
  const std::string stale(64, '0');
  // One cache state per bundle: general has the pinned version beside a stale one, heroes has the
  // right file name but altered bytes, weapons has only a stale version, and hats has nothing.
  Cache("general", Digests["general"], General);
  Cache("general", stale, "old bytes");
  Cache("heroes", Digests["heroes"], Heroes + "tampered");
  Cache("weapons", stale, Weapons);
  AssetsStorage* storage = MakeStorage();
  storage->ABDownloadHandler()->BundleNamesToLoad = {"general", "heroes", "weapons", "hats"};
  std::vector<bool> done;
  storage->OnAssetsInitDone.Add([&](bool b) { done.push_back(b); });
  LogCapture log;
  storage->Init();
  // The second call comes while the first is still running. It logs an error and must not cause a
  // second completion event.
  storage->Init();
  EXPECT_EQ(log.Count(LogLevel::Error, "Initialization is already launched!"), 1);
  ASSERT_TRUE(StepUntil([&] { return !done.empty(); }));
  // Completion reports true even though only one of the four bundles could be loaded.
  EXPECT_EQ(done, std::vector<bool>{true});

  EXPECT_TRUE(storage->HasAssetBundleDownloaded("general"));
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Loaded from cache bundle: general, " + Digests["general"]));
  // The stale general file is no longer listed once the pinned version has been loaded.
  EXPECT_EQ(storage->ABDownloadHandler()->CachedVersions("general"), std::vector<std::string>{Digests["general"]});
  // General also exists in the packs folder, so 0 shows that it came from the cache.
  EXPECT_EQ(storage->StreamingHandler()->BundleFilesRead(), 0);

  EXPECT_FALSE(storage->HasAssetBundleDownloaded("heroes"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Bundle heroes failed its SHA-256 check; it is not loaded"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Unable to load bundle heroes from cache. It is null :("));
  EXPECT_FALSE(storage->HasAssetBundleDownloaded("weapons"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Unable to load bundle weapons from cache. It is null :("));
  EXPECT_TRUE(log.Has(LogLevel::Error, "No cached version: hats"));
}

TEST_F(AssetsStorageTest, DownloadsAreUsedOnlyWhenTheyMatchThePinnedDigest) {
  LoopbackServer server;
  server.Serve("/AssetBundles/linux/heroes", Heroes);
  server.Serve("/AssetBundles/linux/weapons", Weapons + "x");  // not the pinned pack
  AssetsStorage* storage = MakeStorage(Settings(server.Base()));
  EXPECT_EQ(storage->ABDownloadHandler()->BundlesPath(), server.Base() + "linux/");
  std::vector<float> progress;
  storage->ABDownloadHandler()->downloadProgressEvent.Add([&](float p) { progress.push_back(p); });
  bool bDone = false;
  LogCapture log;
  // The four names take four paths: a matching pack, a pack with one byte too many, a pinned name
  // the server does not know, and a name without a pin. The callback runs once they are through,
  // failures included.
  storage->LoadNewBundles({"heroes", "weapons", "hats", "battlefields"}, [&] { bDone = true; });
  ASSERT_TRUE(StepUntil([&] { return bDone; }));

  EXPECT_TRUE(storage->HasAssetBundleDownloaded("heroes"));
  EXPECT_NE(storage->GetTemplate("Rookie", "heroes").Name, "");
  EXPECT_TRUE(log.Has(LogLevel::Warning, "Downloaded heroes size of " + std::to_string(Heroes.size())));
  EXPECT_TRUE(fs::exists(Dir / "cache" / "heroes" / (Digests["heroes"] + ".pack")));
  // Heroes and weapons each end at 1; nothing is reported past the whole.
  EXPECT_EQ(std::count(progress.begin(), progress.end(), 1.0f), 2) << ::testing::PrintToString(progress);
  EXPECT_TRUE(std::all_of(progress.begin(), progress.end(), [](float p) { return p >= 0.0f && p <= 1.0f; }));

  EXPECT_FALSE(storage->HasAssetBundleDownloaded("weapons"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Bundle weapons failed its SHA-256 check; it is not loaded"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Unable to download bundle weapons from " + server.Base() + "linux/weapons"));
  // A download that fails its digest check leaves nothing in the cache, not even a folder.
  EXPECT_FALSE(fs::exists(Dir / "cache" / "weapons"));

  EXPECT_TRUE(log.Has(LogLevel::Error, "Error While Getting Length: HTTP/1.1 404 Not Found"));
  EXPECT_TRUE(log.Has(LogLevel::Error, "Error loading bundle. Error = HTTP/1.1 404 Not Found"));
  // No pinned digest: not even asked for.
  EXPECT_TRUE(log.Has(LogLevel::Error, "Bundle battlefields has no pinned digest; it is not loaded"));
  EXPECT_FALSE(storage->HasAssetBundleDownloaded("battlefields"));

  // A registered bundle is not downloaded again.
  const int requests = server.Requests();
  bDone = false;
  storage->LoadNewBundles({"heroes"}, [&] { bDone = true; });
  ASSERT_TRUE(StepUntil([&] { return bDone; }));
  EXPECT_EQ(server.Requests(), requests);
}

TEST_F(AssetsStorageTest, DownloadReportsProgressWhileItRuns) {
  LoopbackServer server;
  server.Serve("/AssetBundles/linux/heroes", Heroes);
  const size_t half = Heroes.size() / 2;
  // With half at 0 the awaited progress would be 0, which proves nothing about received bytes.
  ASSERT_GT(half, 0u);
  server.HoldBodiesAfter(half);
  AssetsStorage* storage = MakeStorage(Settings(server.Base()));
  std::vector<float> progress;
  storage->ABDownloadHandler()->downloadProgressEvent.Add([&](float p) { progress.push_back(p); });
  bool bDone = false;
  storage->LoadNewBundles({"heroes"}, [&] { bDone = true; });
  // Compared for exact equality below. A 200-byte pack would give 100 / 200 = 0.5.
  const float middle = static_cast<float>(half) / static_cast<float>(Heroes.size());
  // The server holds the second half back: the first half is heard before
  // the transfer can end.
  ASSERT_TRUE(StepUntil([&] { return bDone || (!progress.empty() && progress.back() == middle); }))
      << ::testing::PrintToString(progress);
  EXPECT_FALSE(bDone);
  EXPECT_FALSE(storage->HasAssetBundleDownloaded("heroes"));

  // Only now can the body finish, so completion and the final progress of 1 must come after this
  // point.
  server.Release();
  ASSERT_TRUE(StepUntil([&] { return bDone; }));
  EXPECT_TRUE(storage->HasAssetBundleDownloaded("heroes"));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.back(), 1.0f);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << ::testing::PrintToString(progress);
}

TEST_F(AssetsStorageTest, StopEndsARunningDownload) {
  LoopbackServer server;
  server.Serve("/AssetBundles/linux/heroes", Heroes);
  // Holds even the answer to the size request, so the download is stuck in its first request when
  // it is stopped.
  server.HoldAnswers();
  AssetsStorage* storage = MakeStorage(Settings(server.Base()));
  EXPECT_FALSE(storage->ABDownloadHandler()->StopLoadBundles());  // nothing runs
  bool bDone = false;
  storage->LoadNewBundles({"heroes"}, [&] { bDone = true; });
  // The server has the size request and holds its answer: the download is
  // in the middle of a request when it is stopped.
  ASSERT_TRUE(StepUntil([&] { return server.Requests() == 1; }));
  EXPECT_TRUE(storage->ABDownloadHandler()->IsLoadingBundles());
  storage->StopLoadBundles();
  EXPECT_FALSE(storage->ABDownloadHandler()->IsLoadingBundles());

  // The answer goes out after the stop and reaches nobody.
  server.Release();
  // Answered() rises even if the client has closed its connection, so this wait ends either way.
  ASSERT_TRUE(StepUntil([&] { return server.Answered() == 1; }));
  // Gives a late answer two frames in which it could wrongly complete the load before the checks
  // below.
  Frames(2);
  EXPECT_FALSE(bDone);
  EXPECT_FALSE(storage->HasAssetBundleDownloaded("heroes"));
  EXPECT_FALSE(storage->ABDownloadHandler()->IsLoadingBundles());
  EXPECT_EQ(server.Requests(), 1) << "the download did not go on to the bundle itself";
}

// Needs no fixture, since it checks the pins and pack files of the build itself rather than packs
// made by a test.
TEST(AssetsStoragePinsTest, TheBuildPinsEveryBundleAndItsPacksMatch) {
  const engine::FPackPinSet pins = BuiltPackPins();
  for (std::string_view name : {"general", "heroes", "weapons", "hats", "bullets", "boosts", "battlefields", "vfx"}) {
    const engine::FPackPin* pin = pins.Find(name);
    // Stops the test on a missing pin, because the lines below dereference the pointer.
    ASSERT_NE(pin, nullptr) << name;
    std::ifstream in(fs::path(pins.PacksFolder) / (std::string(name) + ".pack"), std::ios::binary);
    // A pack file that cannot be opened gives an empty string here, and the digest comparison then
    // reports it under the bundle's name.
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(engine::Sha256Hex(bytes), pin->Sha256) << name;
    EXPECT_EQ(bytes.size(), pin->Size) << name;
  }
}

}  // namespace
}  // namespace game
