/*
 * Keeps one shared state behind the static Audio calls: the back-end that plays and the clips
 * known by name. FindClip looks among the decoded clips, then gathers file bytes from the other
 * sources, has the back-end decode them and caches the result. Names that failed are remembered,
 * so each call that adds a source also lifts the marks it could make stale. Opening, closing or
 * replacing the back-end empties the decoded clips but leaves the registered bytes.
 */
#include "engine/audio/Audio.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <vector>

#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"

#ifndef GAME_SOUNDS_DIR_DEFAULT
#define GAME_SOUNDS_DIR_DEFAULT ""
#endif

namespace engine {

namespace {

// What serves when not even the dummy driver opens: nothing plays.
class SilentBackend final : public AudioBackend {
 public:
  std::string_view DriverName() const override { return "silent"; }
  // Any bytes give a clip, its Length left at 0, so FindClip succeeds here even for data another
  // back-end would refuse.
  std::shared_ptr<AudioClip> Decode(std::string name, std::string_view) override {
    auto clip = std::make_shared<AudioClip>();
    clip->Name = std::move(name);
    return clip;
  }
  VoiceId Play(const std::shared_ptr<const AudioClip>&, float, bool) override { return 0; }
  void SetVolume(VoiceId, float) override {}
  void Stop(VoiceId) override {}
  bool IsPlaying(VoiceId) const override { return false; }
};

// The environment's folder goes in first, so its files win over those of the same name in the
// build's folder.
std::vector<std::filesystem::path> DefaultFolders() {
  std::vector<std::filesystem::path> folders;
  if (const char* env = std::getenv("GAME_SOUNDS_DIR"); env && *env) folders.emplace_back(env);
  if (std::string_view(GAME_SOUNDS_DIR_DEFAULT).size() > 0) folders.emplace_back(GAME_SOUNDS_DIR_DEFAULT);
  return folders;
}

// Members are destroyed in reverse order, so at exit the cached clips are released before the
// back-end that made their samples.
struct AudioState {
  std::shared_ptr<AudioBackend> Backend;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> Decoded;
  std::map<std::string, std::shared_ptr<const std::string>, std::less<>> Bytes;
  std::set<std::string, std::less<>> ReportedMissing;
  FClipProvider Provider;
  std::vector<std::filesystem::path> Folders = DefaultFolders();
};

AudioState& State() {
  static AudioState state;
  return state;
}

// Null means the file did not open; an empty file gives an empty string, which FindBytes counts as
// found.
std::shared_ptr<const std::string> ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  return std::make_shared<const std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The file bytes of a clip by name, from every source but the decoded cache.
std::shared_ptr<const std::string> FindBytes(AudioState& s, std::string_view name) {
  if (auto it = s.Bytes.find(name); it != s.Bytes.end()) return it->second;
  if (s.Provider)
    if (auto bytes = s.Provider(name)) return bytes;
  for (const auto& folder : s.Folders)
    for (const char* ext : {".ogg", ".wav"}) {
      // Folder outranks extension: with folders a and b, the name hit is tried as a/hit.ogg,
      // a/hit.wav, b/hit.ogg, b/hit.wav.
      const std::filesystem::path file = folder / (std::string(name) + ext);
      std::error_code ec;
      if (std::filesystem::is_regular_file(file, ec))
        if (auto bytes = ReadFile(file)) return bytes;
    }
  return nullptr;
}

}  // namespace

void Audio::Open(const FAudioDef& def) {
  AudioState& s = State();
  s.Backend.reset();  // the old device closes before a new one opens
  s.Decoded.clear();
  std::unique_ptr<SdlAudioBackend> sdl =
      def.bHeadless ? SdlAudioBackend::Open(def.HeadlessFrequency, def.HeadlessChannels, true)
                    : SdlAudioBackend::Open(def.Frequency, 2, false);
  // SdlAudioBackend::Open falls back to the dummy driver by itself, so the driver's name is what
  // tells that no device opened.
  if (sdl && !def.bHeadless && sdl->DriverName() == "dummy") Log::Warning(kNoDevice);
  if (sdl) {
    s.Backend = std::move(sdl);
  } else {
    Log::Warning(kNoDummy);
    s.Backend = std::make_shared<SilentBackend>();
  }
}

void Audio::Close() {
  AudioState& s = State();
  s.Decoded.clear();
  s.Backend.reset();
}

void Audio::SetBackend(std::shared_ptr<AudioBackend> backend) {
  AudioState& s = State();
  s.Decoded.clear();
  s.Backend = std::move(backend);
}

AudioBackend& Audio::Backend() {
  AudioState& s = State();
  // Also reached after Close or a null SetBackend. The reference holds only until the back-end is
  // next replaced or closed.
  if (!s.Backend) Open(FAudioDef{});
  return *s.Backend;
}

bool Audio::IsOpen() { return State().Backend != nullptr; }

std::shared_ptr<const AudioClip> Audio::FindClip(std::string_view name) {
  AudioState& s = State();
  if (auto it = s.Decoded.find(name); it != s.Decoded.end()) return it->second;
  // A miss is remembered until a new source could hold the clip, so a
  // missing clip costs no file search per request.
  if (name.empty() || s.ReportedMissing.count(name)) return nullptr;
  std::shared_ptr<const std::string> bytes = FindBytes(s, name);
  // Backend() may open the headless form here, which empties Decoded; no iterator into that map is
  // held across the call, and the new clip goes in afterwards.
  std::shared_ptr<const AudioClip> clip = bytes ? Backend().Decode(std::string(name), *bytes) : nullptr;
  if (!clip) {
    s.ReportedMissing.insert(std::string(name));
    Log::Warning(std::string(bytes ? kClipNotDecoded : kClipNotFound) + std::string(name));
    return nullptr;
  }
  s.Decoded.emplace(std::string(name), clip);
  return clip;
}

void Audio::AddClip(std::shared_ptr<const AudioClip> clip) {
  if (!clip) return;
  AudioState& s = State();
  // FindClip asks Decoded before the missing names, so a leftover mark would matter once Decoded
  // is emptied: it would then block the search in the other sources.
  s.ReportedMissing.erase(clip->Name);
  s.Decoded[clip->Name] = std::move(clip);
}

void Audio::AddClipBytes(std::string name, std::shared_ptr<const std::string> bytes) {
  AudioState& s = State();
  // Without this the clip decoded from earlier bytes would keep being served. Whoever already
  // holds that clip keeps it.
  s.Decoded.erase(name);
  s.ReportedMissing.erase(name);
  s.Bytes[std::move(name)] = std::move(bytes);
}

void Audio::SetClipProvider(FClipProvider provider) {
  AudioState& s = State();
  s.Provider = std::move(provider);
  s.ReportedMissing.clear();
}

void Audio::AddSearchFolder(std::filesystem::path folder) {
  AudioState& s = State();
  s.Folders.push_back(std::move(folder));
  s.ReportedMissing.clear();
}

void Audio::ClearClips() {
  AudioState& s = State();
  s.Decoded.clear();
  s.Bytes.clear();
  s.ReportedMissing.clear();
  s.Provider = nullptr;
  s.Folders = DefaultFolders();
}

}  // namespace engine
