#pragma once
// The audio service: which back-end plays, and the clips by name.
//
// Rules:
// - `Open` starts the SDL2_mixer back-end: the system's device unless
//   headless; SDL's dummy driver (no sound) when headless or when no device
//   opens. Headless, it mixes in the sounds' own format (FAudioDef). It
//   never fails: should even the dummy driver refuse, a silent back-end
//   serves. Headless runs never need an audio device.
// - Anything that needs a back-end before `Open` gets the headless form.
// - Tests install a back-end of their own (RecordingAudioBackend) with
//   `SetBackend`; `Close` drops the back-end and every decoded clip.
// - Clips are found by name, in this order: clips already decoded, bytes
//   registered with `AddClipBytes`, the clip provider (the game's asset
//   packs), then the search folders (NAME.ogg, NAME.wav). A name found
//   nowhere logs one warning and gives nullptr; later requests for it give
//   nullptr without a search or a log until a clip source is added.
// - Changing the back-end forgets decoded clips (their samples belong to
//   the old one); registered bytes stay and decode again on demand.
// - Main thread only.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct FAudioDef {
  bool bHeadless = true;
  int Frequency = 44100;  // stereo
  // Nobody hears a headless run: it mixes in the format the build's sounds
  // are authored in (tools/sounds), so a clip loads without resampling and
  // the silent mix costs a quarter. A clip's length comes out the same.
  int HeadlessFrequency = 22050;
  int HeadlessChannels = 1;
};

// The bytes of a clip file by clip name, or nullptr.
using FClipProvider = std::function<std::shared_ptr<const std::string>(std::string_view name)>;

class Audio {
 public:
  static constexpr std::string_view kClipNotFound = "Audio clip not found: ";
  static constexpr std::string_view kClipNotDecoded = "Audio clip does not decode: ";
  static constexpr std::string_view kNoDevice = "No audio device opened; playing on the dummy driver";
  static constexpr std::string_view kNoDummy = "The dummy audio driver did not open; audio is silent";

  static void Open(const FAudioDef& def = {});
  static void Close();
  static void SetBackend(std::shared_ptr<AudioBackend> backend);
  static AudioBackend& Backend();
  static bool IsOpen();

  // --- clips
  static std::shared_ptr<const AudioClip> FindClip(std::string_view name);
  static void AddClip(std::shared_ptr<const AudioClip> clip);
  static void AddClipBytes(std::string name, std::shared_ptr<const std::string> bytes);
  static void SetClipProvider(FClipProvider provider);
  static void AddSearchFolder(std::filesystem::path folder);
  // Forgets every clip, registered bytes, provider, search folder and the
  // names already reported missing; the build's sound folder comes back.
  static void ClearClips();
};

}  // namespace engine
