#pragma once
// MapAssets: the bundle assets a map's own objects name - the templates of
// the scene's pools, the sprites of its props - loaded before those objects
// are created. It is the first object of a map scene.
//
// Rules:
// - At creation each entry's bundle is loaded through the root's asset
//   storage, which publishes the bundle's templates and sprites; an entry
//   that names a missing bundle or asset logs the storage's error.
// - A map opened without the root (a scene started on its own) reads the
//   built-in packs through a loaded-bundle registry of its own, which lives
//   and unloads with the scene.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class StreamingAssetsHandler;

class MapAssets : public engine::Component {
 public:
  struct Entry {
    std::string Bundle;
    std::string Name;
    template <class A>
    void Reflect(A& a) {
      a.Field("Bundle", Bundle);
      a.Field("Name", Name);
    }
  };
  std::vector<Entry> Assets;

  template <class A>
  void Reflect(A& a) {
    a.Field("Assets", Assets);
  }

  // Entries whose asset was found at creation.
  int Loaded = 0;

 protected:
  void OnCreate() override;

 private:
  StreamingAssetsHandler* Registry();
};

}  // namespace game
