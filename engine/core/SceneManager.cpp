/*
 * Loads and unloads scenes by name on top of World. LoadScene reads the document, creates the
 * scene, unloads the others in single mode, builds the objects and then announces the result;
 * loading from memory only registers the text first.
 */
#include "engine/core/SceneManager.h"

#include <nlohmann/json.hpp>

#include "engine/core/ContentLibrary.h"
#include "engine/core/SceneFile.h"
#include "engine/core/World.h"
#include "engine/loop/Loop.h"

namespace engine {

bool SceneManager::CanLoadScene(std::string_view name) { return SceneLibrary().Exists(name); }

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  auto doc = SceneLibrary().Load(name);
  if (!doc) return false;
  World& world = World::Get();
  // The new scene exists (and is active) before the old ones go, so no
  // placeholder scene is ever needed in between.
  std::vector<Scene*> previous = world.LoadedScenes();
  // previous was copied before this call, so the new scene is not among those unloaded.
  Scene& scene = world.CreateScene(std::string(name), mode == LoadSceneMode::Single);
  if (mode == LoadSceneMode::Single)
    for (Scene* s : previous)
      if (s != &world.DontDestroyOnLoadScene()) world.UnloadScene(*s);
  BuildObjects(*doc, scene, BuildOptions{}, name);
  if (mode == LoadSceneMode::Single) Loop::NotifyLevelLoaded();
  const std::string sceneName(name);
  // Listeners run last, when the objects are built and their creation callbacks have run.
  SceneLoaded().Invoke(sceneName, mode);
  return true;
}

bool SceneManager::LoadSceneFromMemory(std::string name, std::string_view jsonText, LoadSceneMode mode) {
  // Copied because name is moved into the library before LoadScene needs it.
  std::string key = name;
  if (!SceneLibrary().RegisterFromMemory(std::move(name), jsonText)) return false;
  return LoadScene(key, mode);
}

bool SceneManager::UnloadScene(std::string_view name) {
  World& world = World::Get();
  Scene* scene = world.FindScene(name);
  if (!scene || scene == &world.DontDestroyOnLoadScene()) return false;
  world.UnloadScene(*scene);
  return true;
}

Scene& SceneManager::ActiveScene() { return World::Get().ActiveScene(); }

// One event for the whole program, created on first use.
Event<void(const std::string&, LoadSceneMode)>& SceneManager::SceneLoaded() {
  static Event<void(const std::string&, LoadSceneMode)> event;
  return event;
}

}  // namespace engine
