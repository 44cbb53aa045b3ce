#pragma once
// AssetsStorage: the one door to the game's asset bundles. Callers ask for an
// asset by its name and its bundle's name and get it, or null.
//
// Rules:
// - A bundle is an asset pack (engine/formats/Pack.h) built from
//   content/bundles/NAME by packtool. Its entries are data only: templates
//   (.json), sprites (.svg, .png), sounds (.wav, .ogg), texts (.txt). An
//   asset's name is the entry's file name without folder and extension.
// - A bundle is opened the first time one of its assets is asked for, then
//   kept by name until the storage is destroyed; a name is registered once.
//   Opening a bundle hands its templates to the engine's template library
//   (so `engine::Instantiate(name)` works) and its sprites to the sprite
//   libraries (so renderers draw them by name).
// - The packs next to the program are the build's own. A pack from anywhere
//   else - the bundle server, the download cache - is used only when its
//   SHA-256 equals the digest the build pinned for that name
//   (BuiltPackPins()); one that does not is not loaded and is logged.
// - Every failure logs a fixed message and gives null; nothing throws.
// - Main thread only; initialisation and downloads are tasks stepped by the
//   frame loop, pack files are read off the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/events/Event.h"
#include "engine/formats/Pack.h"
#include "engine/formats/PackPins.h"
#include "engine/loop/Loop.h"
#include "engine/loop/Task.h"
#include "engine/net/HttpClient.h"
#include "game/data/Resource.h"
#include "game/framework/GachaBoxType.h"

namespace game {

// The digests of this build's packs (generated at build time by packtool).
engine::FPackPinSet BuiltPackPins();

// ---- assets -------------------------------------------------------------------

struct Asset {
  virtual ~Asset() = default;
  std::string Name;    // "T_Coin"
  std::string Bundle;  // "general"
  std::string Entry;   // "sprites/T_Coin.svg"
  std::shared_ptr<const std::string> Bytes;
};
// A template the engine instantiates by name.
struct TemplateAsset : Asset {
  engine::TemplateRef Ref() const { return engine::TemplateRef{Name}; }
};
// A sprite the renderers draw by name.
struct Sprite : Asset {
  std::string Extension;  // ".svg" or ".png"
};
struct SoundAsset : Asset {};
struct TextAsset : Asset {
  std::string_view Text() const { return *Bytes; }
};

// One opened pack and its assets.
class AssetBundle {
 public:
  // The bundle of a parsed pack. Entries that are not data files are left
  // out with an error.
  static std::shared_ptr<AssetBundle> FromPack(std::string name, const engine::Pack& pack);
  ~AssetBundle();

  const std::string& Name() const { return Name_; }
  std::shared_ptr<const Asset> LoadAsset(std::string_view assetName) const;
  std::vector<std::string> GetAllAssetNames() const;
  // Hands the templates and sprites to the engine (once).
  void Publish();
  // Takes them back; assets already taken stay alive.
  void Unload();

 private:
  std::string Name_;
  std::map<std::string, std::shared_ptr<const Asset>, std::less<>> Assets_;
  bool bPublished_ = false;
};

// ---- settings -----------------------------------------------------------------

struct FAssetsSettings {
  // Where the build's packs are; empty: $GAME_PACKS_DIR, else the build's
  // pack folder.
  std::string PacksFolder;
  // The bundle server's base address (its path is "/AssetBundles/").
  std::string AssetBundlesPath = "https://bundles.arena-game.net/AssetBundles/";
  // The download cache; empty: <persistent data>/Bundles.
  std::string CacheFolder;
  // A PEM certificate trusted besides the system's CAs (tests' servers).
  std::string TrustedCertFile;
  // Digests a pack from outside must match; unset: BuiltPackPins().
  std::optional<engine::FPackPinSet> Pins;
  int TimeoutSeconds = 60;
};

class AssetsStorage;

// ---- the loaded-bundle registry ------------------------------------------------

class StreamingAssetsHandler : public engine::Component {
 public:
  std::map<std::string, std::shared_ptr<AssetBundle>, std::less<>> LoadedBundles;
  std::string PacksFolder;

  template <class T>
  std::shared_ptr<const T> GetAssetFromBundle(std::string_view bundleName, std::string_view assetName) {
    return std::dynamic_pointer_cast<const T>(GetAnyAsset(bundleName, assetName));
  }
  template <class T>
  engine::Task GetAssetFromBundleAsync(std::string bundleName, std::string assetName,
                                       std::function<void(std::shared_ptr<const T>)> callback) {
    std::shared_ptr<const Asset> asset;
    // Named, not a temporary of the co_await (GCC 12 destroys those twice).
    engine::Task get = GetAnyAssetAsync(std::move(bundleName), std::move(assetName), asset);
    co_await std::move(get);
    if (callback) callback(std::dynamic_pointer_cast<const T>(asset));
  }

  // PacksFolder + "/" + the bundle name + ".pack".
  std::string GetBundlePathForLoadFromFile(std::string_view relativePath) const;
  bool HasLoadedBundle(std::string_view bundleName) const { return LoadedBundles.count(bundleName) > 0; }
  void AddBundle(std::string_view assetName, std::shared_ptr<AssetBundle> bundle);
  engine::Task LoadBundleFromFileOnDiskAsync(std::string bundleName);
  std::optional<std::vector<std::string>> GetAllAssetsInBundle(std::string_view BundleName) const;
  // Pack files read so far (each bundle once).
  int BundleFilesRead() const { return BundleFilesRead_; }

 protected:
  void OnDestroy() override;

 private:
  std::shared_ptr<AssetBundle> GetBundle(std::string_view bundleName);
  std::shared_ptr<const Asset> GetAnyAsset(std::string_view bundleName, std::string_view assetName);
  engine::Task GetAnyAssetAsync(std::string bundleName, std::string assetName, std::shared_ptr<const Asset>& out);

  int BundleFilesRead_ = 0;
};

// ---- the download cache and the bundle server -----------------------------------

class AssetBundlesDownloadHandler : public engine::Component {
 public:
  using BundleCallback = std::function<void(const std::string& name, std::shared_ptr<AssetBundle> bundle)>;

  AssetBundlesDownloadHandler();
  ~AssetBundlesDownloadHandler() override;

  std::vector<std::string> BundleNamesToLoad;  // editor; bundles to take from the cache at start-up
  engine::Handle<AssetsStorage> AssetsManager;
  engine::Event<void(float)> downloadProgressEvent;

  template <class A>
  void Reflect(A& a) {
    a.Field("BundleNamesToLoad", BundleNamesToLoad);
  }

  void Init(AssetsStorage* Manager);
  void ApplySettings(const FAssetsSettings& settings);

  // The server's folder of this platform's bundles.
  std::string BundlesPath() const;
  // Digests of the cached versions of a bundle.
  std::vector<std::string> CachedVersions(std::string_view bundleName) const;
  std::string CachedFile(std::string_view bundleName, std::string_view sha256) const;

  engine::Task LoadBundlesFromCache(BundleCallback callback);
  engine::Task LoadManyBundles(std::vector<std::string> bundleNames, std::function<void()> callback);
  engine::Task LoadAssetBundle(std::string bundleName, BundleCallback callback = {});
  // False when no download runs; else stops it and gives true.
  bool StopLoadBundles();
  bool IsLoadingBundles() const { return _isLoadingBundles; }

 protected:
  void OnCreate() override;
  void OnDestroy() override;

 private:
  engine::Task LoadManifest();
  void RemoveOtherVersions(std::string_view bundleName, std::string_view keep) const;
  void StoreInCache(std::string_view bundleName, std::string_view sha256, const std::string& bytes) const;
  const engine::FPackPin* Pin(std::string_view bundleName) const;

  std::string AssetBundlesPath_;
  std::string CacheFolder_;
  int TimeoutSeconds_ = 60;
  std::optional<engine::FPackPinSet> _manifest;  // the pinned digests, once loaded
  engine::FPackPinSet Pins_;
  bool _isLoadingBundles = false;
  engine::HttpRequest _currentRequest;
  std::unique_ptr<engine::HttpClient> Http_;
  engine::HookId PollHook_ = 0;
};

// ---- the storage --------------------------------------------------------------

class AssetsStorage : public engine::Component {
 public:
  static constexpr std::string_view kInitAlreadyLaunched = "Initialization is already launched!";
  static constexpr std::string_view kNoBundleNames = "No BundleNames in a Pack!";

  engine::Event<void(bool)> OnAssetsInitDone;
  engine::TaskHandle InitTaskHandle;

  // Before Init; the handlers take them at initialisation.
  void SetSettings(FAssetsSettings settings) { Settings_ = std::move(settings); }
  const FAssetsSettings& Settings() const { return Settings_; }
  // "linux": names the server folder of this platform's bundles.
  static std::string GetPlatform();

  StreamingAssetsHandler* StreamingHandler();
  AssetBundlesDownloadHandler* ABDownloadHandler();

  void Init();

  template <class T>
  std::shared_ptr<const T> GetAsset(std::string_view assetName, std::string_view bundleName) {
    return StreamingHandler()->GetAssetFromBundle<T>(bundleName, assetName);
  }
  template <class T>
  engine::Task GetAssetAsync(std::string assetName, std::string bundleName,
                             std::function<void(std::shared_ptr<const T>)> callback) {
    return StreamingHandler()->GetAssetFromBundleAsync<T>(std::move(bundleName), std::move(assetName),
                                                          std::move(callback));
  }
  // Any asset of that name (a template, a sprite, ...) from the bundle; none
  // when the bundle or the asset is missing. Popup templates are found so.
  std::shared_ptr<const Asset> GetPrefab(std::string_view assetName, std::string_view bundleName) {
    return GetAsset<Asset>(assetName, bundleName);
  }
  // The template of that name, for engine::Instantiate; empty when missing.
  engine::TemplateRef GetTemplate(std::string_view assetName, std::string_view bundleName);

  std::shared_ptr<const Sprite> GetSprite(std::string_view assetName, std::string_view BundleName);
  std::shared_ptr<const Sprite> GetResSprite(ResType RType);
  std::shared_ptr<const Sprite> GetResSprite(std::string_view RType);
  // "C" + index, else "C0".
  std::shared_ptr<const Sprite> GetCampaignSprite(int CampaignIndex);
  // The icon name when given, else "Chapter" + index; else "Chapter0".
  std::shared_ptr<const Sprite> GetChapterSprite(int ChapterIndex, std::string_view ChapterIcon);
  // "T_BI_" + the boost behaviour identifier.
  std::shared_ptr<const Sprite> GetHeroBoostSprite(std::string_view Boost);
  // "T_GachaBox_" + the chest kind's member name.
  std::shared_ptr<const Sprite> GetChestSprite(GachaBoxEType ChestType);

  bool HasAssetBundleDownloaded(std::string_view bundleName);
  void AddNewBundle(std::string_view assetName, std::shared_ptr<AssetBundle> bundle);
  bool HaveBundles(const std::vector<std::string>& BundlesList);
  bool CanPlayPack(const std::vector<std::string>* LevelPackBundles);
  engine::Task LoadBundleAsync(std::string bundleName);
  std::optional<std::vector<std::string>> GetAllAssetsInBundle(std::string_view BundleName);
  void LoadNewBundles(std::vector<std::string> BundlesNamesList, std::function<void()> callback);
  void StopLoadBundles();

 private:
  engine::Task InitRoutine();
  void MakeHandlers();

  FAssetsSettings Settings_;
  engine::Handle<StreamingAssetsHandler> Streaming_;
  engine::Handle<AssetBundlesDownloadHandler> Download_;
};

}  // namespace game
