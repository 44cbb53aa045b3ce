/*
 * Loads packs of game data, turns their entries into typed assets and serves them by bundle and
 * asset name. StreamingAssetsHandler owns the table of loaded bundles and opens packs from a local
 * folder, at first request or through a task. AssetBundlesDownloadHandler fetches packs over HTTP
 * or from a disk cache, accepts those whose SHA-256 matches a pinned digest, and hands them to the
 * same table through AssetsStorage. A bundle entering the table publishes its templates and
 * sprites to the engine's libraries and withdraws them on unload. AssetsStorage creates and
 * configures both handlers, on Init or at the first request for one, and offers the lookups built
 * on them.
 */
#include "game/services/AssetsStorage.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/ContentLibrary.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "game/core/Constants.h"
#include "game/data/EnumText.h"

ENGINE_REGISTER_COMPONENT(game::AssetsStorage)
ENGINE_REGISTER_COMPONENT(game::StreamingAssetsHandler)
ENGINE_REGISTER_COMPONENT(game::AssetBundlesDownloadHandler)

namespace game {

namespace fs = std::filesystem;
namespace Log = engine::Log;

namespace {

constexpr std::string_view kNullNames = "bundleName or assetName is null";
// This text and the next begin with a space because they are appended straight after a bundle
// name.
constexpr std::string_view kNoPin = " has no pinned digest; it is not loaded";
constexpr std::string_view kBadDigest = " failed its SHA-256 check; it is not loaded";

// A bundle name is used in a file path and an address: plain names only.
bool PlainBundleName(std::string_view name) {
  // The slash is refused separately so that a name stays a single path element when it is joined
  // to the packs folder, the cache folder or the download address.
  return engine::IsValidPackEntryName(name) && name.find('/') == std::string_view::npos;
}

// The whole file, or none when it is missing, unreadable or larger than any
// pack may be.
std::optional<std::string> ReadPackFile(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  // The size is checked before the content is read, so an oversized file never fills memory. A
  // missing file ends here too, through the error code.
  if (ec || size > engine::FPackLimits{}.MaxPackSize) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // Reaching the end of the file is the normal way out of the read; just bad() marks a real read
  // error.
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Reads a file on a worker thread while the task waits frame by frame.
engine::Task ReadPackFileAsync(std::string path, std::optional<std::string>& out) {
  // launch::async is required: a deferred future never reports ready to wait_for, and the wait
  // below would never end.
  auto future = std::async(std::launch::async, [path] { return ReadPackFile(path); });
  co_await engine::WaitUntil(
      [&future] { return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready; });
  // out refers to a variable of the caller, which must live until this task ends; the callers here
  // keep it in their own coroutine frame while they await.
  out = future.get();
}

// Returns null for bytes that do not parse, after logging the parser's reason.
std::shared_ptr<AssetBundle> OpenPack(const std::string& name, std::string bytes) {
  std::string error;
  auto pack = engine::Pack::Parse(std::move(bytes), &error);
  if (!pack) {
    Log::Error("Bundle " + name + " is not a valid pack: " + error);
    return nullptr;
  }
  return AssetBundle::FromPack(name, *pack);
}

// The client's own error text comes first; a reply with just a bad status gives a text such as
// "HTTP 404".
std::string ResultError(const engine::FHttpResult& r) {
  if (!r.Error.empty()) return r.Error;
  return "HTTP " + std::to_string(r.StatusCode);
}

}  // namespace

// ---- AssetBundle ----------------------------------------------------------------

std::shared_ptr<AssetBundle> AssetBundle::FromPack(std::string name, const engine::Pack& pack) {
  // Builds the bundle without touching the engine's libraries; that waits for Publish. An entry
  // that cannot be used is logged and skipped, and the rest of the pack still loads.
  auto bundle = std::make_shared<AssetBundle>();
  bundle->Name_ = std::move(name);
  for (const std::string& entry : pack.Names()) {
    const fs::path path(entry);
    const std::string ext = path.extension().string();
    // Folder and extension are dropped, so "ui/coin.svg" is asked for as "coin". Names must
    // therefore be unique across the whole pack, whatever the kind of asset.
    const std::string assetName = path.stem().string();
    std::shared_ptr<Asset> asset;
    if (ext == ".json") {
      asset = std::make_shared<TemplateAsset>();
    } else if (ext == ".svg" || ext == ".png") {
      auto sprite = std::make_shared<Sprite>();
      sprite->Extension = ext;
      asset = sprite;
    } else if (ext == ".wav" || ext == ".ogg") {
      asset = std::make_shared<SoundAsset>();
    } else if (ext == ".txt") {
      asset = std::make_shared<TextAsset>();
    } else {
      Log::Error("Pack entry is not a data file: " + bundle->Name_ + "/" + entry);
      continue;
    }
    // The first entry with a name keeps it: after "coin.svg", an entry "coin.wav" is left out.
    if (assetName.empty() || bundle->Assets_.count(assetName)) {
      Log::Error("Pack entry left out, its asset name is taken: " + bundle->Name_ + "/" + entry);
      continue;
    }
    asset->Name = assetName;
    asset->Bundle = bundle->Name_;
    asset->Entry = entry;
    // The bytes are copied out of the pack, so the assets stay valid after the pack is gone.
    asset->Bytes = std::make_shared<const std::string>(*pack.Find(entry));
    bundle->Assets_.emplace(assetName, std::move(asset));
  }
  return bundle;
}

// Withdraws whatever is still published when the last owner lets go of the bundle.
AssetBundle::~AssetBundle() { Unload(); }

// The caller gets a share in the asset, so it stays alive even after the bundle is unloaded or
// destroyed.
std::shared_ptr<const Asset> AssetBundle::LoadAsset(std::string_view assetName) const {
  auto it = Assets_.find(assetName);
  return it == Assets_.end() ? nullptr : it->second;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
  std::vector<std::string> names;
  for (const auto& [name, asset] : Assets_) names.push_back(name);
  return names;
}

void AssetBundle::Publish() {
  // The flag makes repeated calls harmless and tells Unload whether there is anything to withdraw.
  if (bPublished_) return;
  bPublished_ = true;
  for (auto it = Assets_.begin(); it != Assets_.end();) {
    const Asset& a = *it->second;
    if (dynamic_cast<const TemplateAsset*>(&a)) {
      // A template the engine cannot read is no asset at all.
      if (!engine::TemplateLibrary().RegisterFromMemory(a.Name, *a.Bytes)) {
        // erase returns the next element, so the loop continues without the increment below.
        // Removing the entry also keeps Unload from unregistering a template this bundle never
        // registered.
        it = Assets_.erase(it);
        continue;
      }
    } else if (auto* s = dynamic_cast<const Sprite*>(&a)) {
      // The library receives the shared bytes, not a second copy. Sounds and texts match neither
      // branch and are reached through the bundle alone.
      engine::SpriteLibrary::AddFromMemory(s->Name, s->Extension, s->Bytes);
    }
    ++it;
  }
}

void AssetBundle::Unload() {
  // Does nothing for a bundle that was never published. That matters for a refused duplicate: its
  // destructor must not withdraw names that belong to the loaded bundle.
  if (!bPublished_) return;
  bPublished_ = false;
  for (const auto& [name, asset] : Assets_) {
    if (dynamic_cast<const TemplateAsset*>(asset.get()))
      engine::TemplateLibrary().UnregisterFromMemory(name);
    else if (dynamic_cast<const Sprite*>(asset.get()))
      engine::SpriteLibrary::RemoveFromMemory(name);
  }
}

// ---- StreamingAssetsHandler -------------------------------------------------------

std::string StreamingAssetsHandler::GetBundlePathForLoadFromFile(std::string_view relativePath) const {
  // With the folder "packs" and the name "General" this gives "packs/General.pack".
  return (fs::path(PacksFolder) / (std::string(relativePath) + ".pack")).string();
}

void StreamingAssetsHandler::AddBundle(std::string_view assetName, std::shared_ptr<AssetBundle> bundle) {
  if (!bundle) return;
  // The first bundle under a name stays. The test comes before Publish, so a duplicate never
  // registers its templates or sprites over those in use.
  if (HasLoadedBundle(assetName)) {
    Log::Error("Asset with the name " + std::string(assetName) + " has already been loaded");
    return;
  }
  bundle->Publish();
  LoadedBundles.emplace(std::string(assetName), std::move(bundle));
}

// Returns the loaded bundle or opens its pack on the spot; the first request for a bundle
// therefore blocks the calling thread for the file read and the parse.
std::shared_ptr<AssetBundle> StreamingAssetsHandler::GetBundle(std::string_view bundleName) {
  if (auto it = LoadedBundles.find(bundleName); it != LoadedBundles.end()) return it->second;
  const std::string name(bundleName);
  std::shared_ptr<AssetBundle> bundle;
  // The name is checked before a path is built from it; a refused name ends in the same error as a
  // missing file.
  if (PlainBundleName(name)) {
    if (auto bytes = ReadPackFile(GetBundlePathForLoadFromFile(name))) {
      // Counts files that were read, including those that then fail to parse.
      ++BundleFilesRead_;
      bundle = OpenPack(name, std::move(*bytes));
    }
  }
  if (!bundle) {
    Log::Error("Unable to load bundle with name: " + name);
    return nullptr;
  }
  // The table gets its own share of the bundle, so the local pointer can still be returned.
  AddBundle(name, bundle);
  return bundle;
}

std::shared_ptr<const Asset> StreamingAssetsHandler::GetAnyAsset(std::string_view bundleName,
                                                                 std::string_view assetName) {
  if (bundleName.empty() || assetName.empty()) {
    Log::Error(kNullNames);
    return nullptr;
  }
  // May read the pack from disk if this bundle has not been used before.
  std::shared_ptr<AssetBundle> bundle = GetBundle(bundleName);
  if (!bundle) {
    Log::Error("Unable to get asset = " + std::string(assetName) + " from bundle = " + std::string(bundleName) +
               ", because the bundle is NULL");
    return nullptr;
  }
  std::shared_ptr<const Asset> asset = bundle->LoadAsset(assetName);
  if (!asset)
    Log::Error("Asset with name = " + std::string(assetName) + " in bundle = " + std::string(bundleName) +
               " is NULL!");
  return asset;
}

engine::Task StreamingAssetsHandler::GetAnyAssetAsync(std::string bundleName, std::string assetName,
                                                      std::shared_ptr<const Asset>& out) {
  // Cleared first, so each early exit leaves the caller with null and not an old asset. The caller
  // must keep the variable alive until the task ends.
  out = nullptr;
  if (bundleName.empty() || assetName.empty()) {
    Log::Error(kNullNames);
    co_return;
  }
  // Opens the pack synchronously if needed, so the first use of a bundle costs the same here as in
  // GetAnyAsset.
  std::shared_ptr<AssetBundle> bundle = GetBundle(bundleName);
  if (!bundle) {
    Log::Error("Unable to async load asset with name: " + assetName + " in bundle = " + bundleName +
               ", because the bundle is NULL");
    co_return;
  }
  // The assets of an opened pack are already in memory: the load is done
  // as soon as it starts.
  out = bundle->LoadAsset(assetName);
  if (!out) Log::Error("Asset with name = " + assetName + " in bundle = " + bundleName + " is NULL!");
}

// Reads the file on a worker thread; the parse and the publishing still run in this task.
engine::Task StreamingAssetsHandler::LoadBundleFromFileOnDiskAsync(std::string bundleName) {
  if (HasLoadedBundle(bundleName)) co_return;
  const std::string failed = "Unable to async load (from a file on disk) bundle with name: " + bundleName;
  const std::string path = GetBundlePathForLoadFromFile(bundleName);
  std::error_code ec;
  // Checked up front, so a bad name or a missing file fails without starting a thread.
  if (!PlainBundleName(bundleName) || !fs::is_regular_file(path, ec)) {
    Log::Error(failed);
    co_return;
  }
  std::optional<std::string> bytes;
  engine::Task read = ReadPackFileAsync(path, bytes);  // named: see the GCC 12 note in engine/loop/Task.h
  co_await std::move(read);
  ++BundleFilesRead_;
  if (HasLoadedBundle(bundleName)) co_return;  // opened by a direct request meanwhile
  // bytes is empty when the read failed, for example when the file is larger than a pack may be.
  std::shared_ptr<AssetBundle> bundle = bytes ? OpenPack(bundleName, std::move(*bytes)) : nullptr;
  if (!bundle) {
    Log::Error(failed);
    co_return;
  }
  AddBundle(bundleName, bundle);
  Log::Info(bundleName + " added from Streaming Assets");
}

// Never opens a pack: no value means the bundle is not loaded, while an empty list means it is
// loaded but has no assets.
std::optional<std::vector<std::string>> StreamingAssetsHandler::GetAllAssetsInBundle(std::string_view BundleName) const {
  auto it = LoadedBundles.find(BundleName);
  if (it == LoadedBundles.end()) return std::nullopt;
  return it->second->GetAllAssetNames();
}

void StreamingAssetsHandler::OnDestroy() {
  // Unloaded explicitly because others may still hold a share in a bundle; clearing the table
  // alone would leave its templates and sprites registered.
  for (auto& [name, bundle] : LoadedBundles) bundle->Unload();
  LoadedBundles.clear();
}

// ---- AssetBundlesDownloadHandler --------------------------------------------------

AssetBundlesDownloadHandler::AssetBundlesDownloadHandler() : Http_(std::make_unique<engine::HttpClient>()) {}

AssetBundlesDownloadHandler::~AssetBundlesDownloadHandler() {
  // The hook captures this, so it must not outlive the handler. OnDestroy zeroes PollHook_, which
  // keeps it from being removed twice.
  if (PollHook_) engine::Loop::RemoveHook(PollHook_);
}

void AssetBundlesDownloadHandler::OnCreate() {
  // Downloads move on once per frame, before the task phase that waits for them.
  PollHook_ = engine::Loop::AddHook(engine::Phase::Network, [this] {
    // Http_ is read anew at each poll, so a client replaced by ApplySettings is picked up without
    // adding the hook again.
    if (Http_) Http_->Poll();
  });
}

void AssetBundlesDownloadHandler::OnDestroy() {
  if (PollHook_) engine::Loop::RemoveHook(PollHook_);
  PollHook_ = 0;
  // With the hook gone nothing polls the client any more, so open requests are ended here.
  if (Http_) Http_->AbortAll();
}

void AssetBundlesDownloadHandler::Init(AssetsStorage* Manager) { AssetsManager = Manager; }

// May run again while downloads or cache reads are waiting, which is why those tasks copy the
// digest they need beforehand.
void AssetBundlesDownloadHandler::ApplySettings(const FAssetsSettings& settings) {
  AssetBundlesPath_ = settings.AssetBundlesPath;
  CacheFolder_ = settings.CacheFolder.empty() ? Constants::DirectoryPath::PersistentDataPath() + "/Bundles"
                                              : settings.CacheFolder;
  Pins_ = settings.Pins ? *settings.Pins : BuiltPackPins();
  // Pin prefers the manifest over Pins_, so an old manifest must go or it would hide the new pins.
  _manifest.reset();
  TimeoutSeconds_ = settings.TimeoutSeconds;
  engine::FHttpClientDef def;
  def.ExtraCaFile = settings.TrustedCertFile;
  // The certificate file is handed over at construction, so a change of settings needs a new
  // client.
  Http_ = std::make_unique<engine::HttpClient>(def);
}

// The platform is appended directly, so AssetBundlesPath has to bring its own final slash: "data/"
// becomes "data/linux/".
std::string AssetBundlesDownloadHandler::BundlesPath() const {
  return AssetBundlesPath_ + AssetsStorage::GetPlatform() + "/";
}

// Points into the manifest or Pins_ and is valid just until either is replaced; copy the digest
// before awaiting. Null means the bundle has no pin.
const engine::FPackPin* AssetBundlesDownloadHandler::Pin(std::string_view bundleName) const {
  return _manifest ? _manifest->Find(bundleName) : Pins_.Find(bundleName);
}

// Each bundle has its own folder and each version is named by its digest, so the wanted version
// can be found without opening a file.
std::string AssetBundlesDownloadHandler::CachedFile(std::string_view bundleName, std::string_view sha256) const {
  return (fs::path(CacheFolder_) / std::string(bundleName) / (std::string(sha256) + ".pack")).string();
}

std::vector<std::string> AssetBundlesDownloadHandler::CachedVersions(std::string_view bundleName) const {
  std::vector<std::string> versions;
  if (!PlainBundleName(bundleName)) return versions;
  std::error_code ec;
  // The error code form gives an empty range for a folder that does not exist, so a bundle never
  // cached yields an empty list.
  for (const auto& e : fs::directory_iterator(fs::path(CacheFolder_) / std::string(bundleName), ec)) {
    const std::string stem = e.path().stem().string();
    // A version is exactly 64 lowercase hex digits, the length of a SHA-256 digest, with the
    // extension ".pack". Leftover ".part" files do not match.
    if (e.is_regular_file() && e.path().extension() == ".pack" && stem.size() == 64 &&
        std::all_of(stem.begin(), stem.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }))
      versions.push_back(stem);
  }
  // Directory order is unspecified, so sorting makes the result repeatable.
  std::sort(versions.begin(), versions.end());
  return versions;
}

void AssetBundlesDownloadHandler::RemoveOtherVersions(std::string_view bundleName, std::string_view keep) const {
  for (const std::string& v : CachedVersions(bundleName)) {
    if (v == keep) continue;
    // A failed removal is ignored: the old file just takes up space until a later attempt.
    std::error_code ec;
    fs::remove(CachedFile(bundleName, v), ec);
  }
}

// A failure here is logged and not passed on; the bundle in memory stays usable and is just not
// kept for the next start.
void AssetBundlesDownloadHandler::StoreInCache(std::string_view bundleName, std::string_view sha256,
                                               const std::string& bytes) const {
  const fs::path file = CachedFile(bundleName, sha256);
  std::error_code ec;
  fs::create_directories(file.parent_path(), ec);
  // Written beside and renamed over, so a crash never leaves half a pack
  // under a digest's name.
  const fs::path tmp = file.string() + ".part";
  {
    // trunc discards whatever an interrupted earlier write left under this name.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Writes are buffered, so a full disk may show up just at the flush. The enclosing block then
    // closes the file before the rename.
    if (!out.flush()) {
      Log::Error("Unable to cache bundle " + std::string(bundleName));
      fs::remove(tmp, ec);
      return;
    }
  }
  fs::rename(tmp, file, ec);
  if (ec) Log::Error("Unable to cache bundle " + std::string(bundleName));
  RemoveOtherVersions(bundleName, sha256);
}

// Hands each usable cached bundle to the callback, one after another; a bundle that fails is
// logged and the next one is tried.
engine::Task AssetBundlesDownloadHandler::LoadBundlesFromCache(BundleCallback callback) {
  // Copied because the member may change while the loop is waiting for a read.
  const std::vector<std::string> names = BundleNamesToLoad;
  for (const std::string& name : names) {
    const std::vector<std::string> versions = CachedVersions(name);
    if (versions.empty()) {
      Log::Error("No cached version: " + name);
      continue;
    }
    // Only the version this build pinned can be used; the cache is served
    // by that digest.
    std::shared_ptr<AssetBundle> bundle;
    // The digest is copied: the pins may be replaced (new settings) while
    // the read below waits.
    const engine::FPackPin* pin = Pin(name);
    const std::string sha256 = pin ? std::string(pin->Sha256) : std::string();
    if (!pin) {
      Log::Error("Bundle " + name + std::string(kNoPin));
    } else if (std::find(versions.begin(), versions.end(), sha256) != versions.end()) {
      std::optional<std::string> bytes;
      engine::Task read = ReadPackFileAsync(CachedFile(name, sha256), bytes);
      co_await std::move(read);
      // The file name merely claims the digest, so the content is hashed again to catch a damaged
      // or altered file before it is parsed.
      if (bytes && engine::Sha256Hex(*bytes) == sha256)
        bundle = OpenPack(name, std::move(*bytes));
      else
        Log::Error("Bundle " + name + std::string(kBadDigest));
    }
    if (!bundle) {
      Log::Error("Unable to load bundle " + name + " from cache. It is null :(");
      continue;
    }
    if (callback) callback(name, bundle);
    Log::Warning("Loaded from cache bundle: " + name + ", " + sha256);
    // Other versions are removed just after the pinned one has loaded, so a failed load deletes
    // nothing.
    RemoveOtherVersions(name, sha256);
  }
}

engine::Task AssetBundlesDownloadHandler::LoadManifest() {
  // The digests are compiled into the program: a manifest from the server
  // could only name other packs, which would be refused anyway.
  if (!_manifest) _manifest = Pins_;
  // Nothing is awaited here; the co_return is what makes the function a coroutine that callers can
  // await.
  co_return;
}

engine::Task AssetBundlesDownloadHandler::LoadAssetBundle(std::string bundleName, BundleCallback callback) {
  // A bundle already in the table ends the task before the loading flag is set, and the callback
  // is not called.
  if (AssetsStorage* storage = AssetsManager.Get(); storage && storage->HasAssetBundleDownloaded(bundleName))
    co_return;
  // Marks a download as active for StopLoadBundles and LoadManyBundles. Each exit below must clear
  // it, or LoadManyBundles would wait forever.
  _isLoadingBundles = true;
  engine::Task manifest = LoadManifest();
  co_await std::move(manifest);
  Log::Info("Downloading bundle = " + bundleName);
  // The name is checked before it becomes part of the address, and without a pin no request is
  // sent.
  const engine::FPackPin* pin = PlainBundleName(bundleName) ? Pin(bundleName) : nullptr;
  if (!pin) {
    Log::Error("Bundle " + bundleName + std::string(kNoPin));
    _isLoadingBundles = false;
    co_return;
  }
  // Copied: the pins may be replaced (new settings) while the requests wait.
  const std::string pinnedSha256(pin->Sha256);
  const std::string url = BundlesPath() + bundleName;

  // Both requests are waited for through _currentRequest (which a stop
  // aborts); no request handle lives in a nested scope of this frame.
  std::uint64_t size = 0;
  // The HEAD request serves just to learn the size for progress reports. If it fails, size stays 0
  // and the download goes on without them.
  _currentRequest = Http_->Head(url, {}, TimeoutSeconds_);
  co_await engine::WaitUntil([this] { return _currentRequest.IsDone(); });
  const engine::FHttpResult headResult = _currentRequest.Result();
  if (!headResult.IsSuccess()) {
    Log::Error("Error While Getting Length: " + ResultError(headResult));
  } else if (const std::string* length = headResult.FindHeader("Content-Length")) {
    // stoull throws on text that is not a number and on overflow; both count as an unknown size.
    try {
      size = std::stoull(*length);
    } catch (...) {
      size = 0;
    }
  }

  _currentRequest = Http_->Get(url, {}, TimeoutSeconds_);
  // Listeners hear how far the transfer has come at every frame while it
  // runs, and once more at its end.
  auto reportProgress = [this, size] {
    // An unknown size is also kept out of the division below.
    if (downloadProgressEvent.Empty() || size == 0) return;
    // With 512 of 2048 bytes received, listeners get 0.25. The result is capped at 1 because the
    // transfer may turn out longer than the length announced by HEAD.
    const float part = static_cast<float>(_currentRequest.Progress().Received) / static_cast<float>(size);
    downloadProgressEvent.Invoke(std::min(1.0f, part));
  };
  while (!_currentRequest.IsDone()) {
    reportProgress();
    co_await engine::NextFrame();
  }
  // Kept as a local value, so the body is still there for hashing, parsing and caching whatever
  // happens to _currentRequest.
  const engine::FHttpResult getResult = _currentRequest.Result();
  if (!getResult.IsSuccess()) {
    Log::Error("Error loading bundle. Error = " + ResultError(getResult));
    _currentRequest = {};
    _isLoadingBundles = false;
    co_return;
  }
  reportProgress();

  std::shared_ptr<AssetBundle> bundle;
  const std::string digest = engine::Sha256Hex(getResult.Body);
  // The digest is compared before the parse, so the parser is given just the bytes that were
  // pinned.
  if (digest != pinnedSha256) {
    Log::Error("Bundle " + bundleName + std::string(kBadDigest));
  } else if ((bundle = OpenPack(bundleName, getResult.Body))) {
    // Stored just after the pack has parsed, under the digest by which LoadBundlesFromCache looks
    // for it at the next start.
    StoreInCache(bundleName, digest, getResult.Body);
  }
  if (bundle) {
    if (AssetsStorage* storage = AssetsManager.Get()) storage->AddNewBundle(bundleName, bundle);
    Log::Warning("Downloaded " + bundleName + " size of " + std::to_string(size));
  } else {
    Log::Error("Unable to download bundle " + bundleName + " from " + url);
  }
  _currentRequest = {};
  // Reached once a transfer has completed: the callback gets null if the digest or the parse
  // failed. The earlier exits do not call it.
  if (callback) callback(bundleName, bundle);
  _isLoadingBundles = false;
}

engine::Task AssetBundlesDownloadHandler::LoadManyBundles(std::vector<std::string> bundleNames,
                                                          std::function<void()> callback) {
  // One bundle at a time, since the handler has a single _currentRequest. The names are held by
  // value, so they live as long as the task.
  for (const std::string& name : bundleNames) {
    engine::Task load = LoadAssetBundle(name);
    co_await std::move(load);
    // Also waits for a download that was started by someone else and is still using the shared
    // request.
    co_await engine::WaitWhile([this] { return _isLoadingBundles; });
  }
  // Runs after the last name whether or not the bundles loaded; HaveBundles tells which case it
  // is.
  if (callback) callback();
}

bool AssetBundlesDownloadHandler::StopLoadBundles() {
  if (!_isLoadingBundles) return false;
  // The tasks are stopped before the request is aborted, so that none of them goes on to treat the
  // abort as a failed download.
  StopAllTasks();
  if (_currentRequest.IsValid()) _currentRequest.Abort();
  _currentRequest = {};
  // The stopped task can no longer clear the flag, so it is done here.
  _isLoadingBundles = false;
  return true;
}

// ---- AssetsStorage ------------------------------------------------------------------

std::string AssetsStorage::GetPlatform() { return "linux"; }

// Can run more than once: handlers already on the object are reused, and the settings are applied
// again each time.
void AssetsStorage::MakeHandlers() {
  if (!Streaming_) {
    StreamingAssetsHandler* s = GetGameObject().GetComponent<StreamingAssetsHandler>();
    Streaming_ = s ? s : GetGameObject().AddComponent<StreamingAssetsHandler>();
  }
  if (!Download_) {
    AssetBundlesDownloadHandler* d = GetGameObject().GetComponent<AssetBundlesDownloadHandler>();
    Download_ = d ? d : GetGameObject().AddComponent<AssetBundlesDownloadHandler>();
  }
  // The folder comes from the settings first, then from a non-empty GAME_PACKS_DIR, and last from
  // the pins, either those in the settings or the built-in ones.
  std::string folder = Settings_.PacksFolder;
  if (folder.empty())
    if (const char* env = std::getenv("GAME_PACKS_DIR"); env && *env) folder = env;
  if (folder.empty()) folder = std::string(Settings_.Pins ? Settings_.Pins->PacksFolder : BuiltPackPins().PacksFolder);
  Streaming_->PacksFolder = folder;
  Download_->ApplySettings(Settings_);
  Download_->Init(this);
}

StreamingAssetsHandler* AssetsStorage::StreamingHandler() {
  // Asked before Init (the packs open lazily anyway): the handlers are made
  // on the spot rather than failing.
  if (!Streaming_) MakeHandlers();
  return Streaming_.Get();
}

AssetBundlesDownloadHandler* AssetsStorage::ABDownloadHandler() {
  if (!Download_) MakeHandlers();
  return Download_.Get();
}

void AssetsStorage::Init() {
  // A second Init during a running one is refused, so the cache is not loaded twice in parallel.
  if (InitTaskHandle.IsRunning()) {
    Log::Error(kInitAlreadyLaunched, &GetGameObject());
    return;
  }
  InitTaskHandle = StartTask(InitRoutine());
}

engine::Task AssetsStorage::InitRoutine() {
  // Runs even if a handler was made earlier on demand, so the current settings apply before the
  // cache is read.
  MakeHandlers();
  AssetBundlesDownloadHandler* download = Download_.Get();
  // Packed bundles are not opened here; each opens at its first use.
  engine::TaskHandle fromCache = download->StartTask(download->LoadBundlesFromCache(
      [this](const std::string& name, std::shared_ptr<AssetBundle> bundle) { AddNewBundle(name, std::move(bundle)); }));
  co_await fromCache;
  // Cleared before the event, so a listener that calls Init again is not turned away as already
  // running.
  InitTaskHandle = {};
  OnAssetsInitDone.Invoke(true);
}

// A missing asset gives an empty reference, so callers have to test it.
engine::TemplateRef AssetsStorage::GetTemplate(std::string_view assetName, std::string_view bundleName) {
  auto t = GetAsset<TemplateAsset>(assetName, bundleName);
  return t ? t->Ref() : engine::TemplateRef{};
}

std::shared_ptr<const Sprite> AssetsStorage::GetSprite(std::string_view assetName, std::string_view BundleName) {
  return GetAsset<Sprite>(assetName, BundleName);
}

// The text of the resource type is the sprite's name in the General bundle.
std::shared_ptr<const Sprite> AssetsStorage::GetResSprite(ResType RType) { return GetResSprite(EnumToString(RType)); }

std::shared_ptr<const Sprite> AssetsStorage::GetResSprite(std::string_view RType) {
  return GetSprite(RType, Constants::AssetBundleNames::General);
}

std::shared_ptr<const Sprite> AssetsStorage::GetCampaignSprite(int CampaignIndex) {
  auto s = GetSprite("C" + std::to_string(CampaignIndex), Constants::AssetBundleNames::General);
  // Index 3 asks for "C3"; a campaign without its own picture gets "C0".
  return s ? s : GetSprite("C0", Constants::AssetBundleNames::General);
}

std::shared_ptr<const Sprite> AssetsStorage::GetChapterSprite(int ChapterIndex, std::string_view ChapterIcon) {
  // A given icon name wins over the index. Without one, index 2 asks for "Chapter2", and a missing
  // sprite falls back to "Chapter0".
  const std::string name = ChapterIcon.empty() ? "Chapter" + std::to_string(ChapterIndex) : std::string(ChapterIcon);
  auto s = GetSprite(name, Constants::AssetBundleNames::General);
  return s ? s : GetSprite("Chapter0", Constants::AssetBundleNames::General);
}

std::shared_ptr<const Sprite> AssetsStorage::GetHeroBoostSprite(std::string_view Boost) {
  return GetSprite("T_BI_" + std::string(Boost), Constants::AssetBundleNames::General);
}

std::shared_ptr<const Sprite> AssetsStorage::GetChestSprite(GachaBoxEType ChestType) {
  return GetSprite("T_GachaBox_" + EnumToString(ChestType), Constants::AssetBundleNames::General);
}

// True for any bundle in the loaded table, wherever it came from; a pack that lies in the cache
// but is not loaded does not count.
bool AssetsStorage::HasAssetBundleDownloaded(std::string_view bundleName) {
  return StreamingHandler()->HasLoadedBundle(bundleName);
}

// Bundles from the cache and from downloads both enter the table here, so the duplicate test and
// publishing apply to them as well.
void AssetsStorage::AddNewBundle(std::string_view assetName, std::shared_ptr<AssetBundle> bundle) {
  StreamingHandler()->AddBundle(assetName, std::move(bundle));
}

bool AssetsStorage::HaveBundles(const std::vector<std::string>& BundlesList) {
  // all_of is true for an empty list, which is why CanPlayPack rejects null and empty lists
  // itself.
  return std::all_of(BundlesList.begin(), BundlesList.end(),
                     [this](const std::string& b) { return HasAssetBundleDownloaded(b); });
}

bool AssetsStorage::CanPlayPack(const std::vector<std::string>* LevelPackBundles) {
  if (!LevelPackBundles || LevelPackBundles->empty()) {
    Log::Error(kNoBundleNames);
    return false;
  }
  return HaveBundles(*LevelPackBundles);
}

engine::Task AssetsStorage::LoadBundleAsync(std::string bundleName) {
  StreamingAssetsHandler* handler = StreamingHandler();
  if (handler->HasLoadedBundle(bundleName)) co_return;
  // The name is moved into the new task, which keeps its own copy for the time it runs.
  engine::Task load = handler->LoadBundleFromFileOnDiskAsync(std::move(bundleName));
  co_await std::move(load);
}

std::optional<std::vector<std::string>> AssetsStorage::GetAllAssetsInBundle(std::string_view BundleName) {
  // Unlike StreamingHandler(), this does not create the handlers: without them no bundle can be
  // loaded.
  if (!Streaming_) return std::nullopt;
  return Streaming_->GetAllAssetsInBundle(BundleName);
}

void AssetsStorage::LoadNewBundles(std::vector<std::string> BundlesNamesList, std::function<void()> callback) {
  AssetBundlesDownloadHandler* download = ABDownloadHandler();
  // The task is started on this component, not on the download handler, so the handler's
  // StopAllTasks does not cover it.
  StartTask(download->LoadManyBundles(std::move(BundlesNamesList), std::move(callback)));
}

void AssetsStorage::StopLoadBundles() {
  // The handler ends the transfer, and the task started by LoadNewBundles is then stopped here;
  // otherwise it would go on to the next name. With no download active nothing is stopped.
  if (ABDownloadHandler()->StopLoadBundles()) StopAllTasks();
}

}  // namespace game
