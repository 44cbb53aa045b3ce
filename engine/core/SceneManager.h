#pragma once
// Loading scenes by name.
//
// Rules:
// - Single mode: destroys every object of every loaded scene but the
//   DontDestroyOnLoad scene (at once for handles, memory at end of frame),
//   then builds the new scene, makes it active, restarts timeSinceLevelLoad
//   and fires SceneLoaded(name, mode).
// - Additive mode: builds the scene next to the loaded ones.
// - A scene that cannot be found or read logs an error and changes nothing.
// - Scenes come from SceneLibrary() (engine/core/ContentLibrary.h): files on
//   the search path or documents registered from memory.
#include <string>
#include <string_view>

#include "engine/core/Scene.h"
#include "engine/events/Event.h"

namespace engine {

enum class LoadSceneMode { Single, Additive };

class SceneManager {
 public:
  static bool CanLoadScene(std::string_view name);
  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  // Registers `jsonText` under `name` and loads it.
  static bool LoadSceneFromMemory(std::string name, std::string_view jsonText,
                                  LoadSceneMode mode = LoadSceneMode::Single);
  // Destroys the objects of a loaded scene (not the DontDestroyOnLoad one);
  // false when no loaded scene has that name.
  static bool UnloadScene(std::string_view name);
  static Scene& ActiveScene();
  static Event<void(const std::string&, LoadSceneMode)>& SceneLoaded();
};

}  // namespace engine
