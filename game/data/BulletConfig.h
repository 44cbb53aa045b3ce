#pragma once
// Bullet records: damage per hit, flight speed, range (also the gun's) and
// the radius of an explosion or melee hit.
#include <string>

#include "engine/formats/Reflect.h"
#include "game/data/NumberText.h"
#include "game/framework/ListOfEntriesWithStringID.h"

namespace game {

struct BulletInfo {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.BulletInfo";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  std::string UID;
  float Damage = 0.0f;
  float Speed = 0.0f;
  float Distance = 0.0f;
  float Radius = 0.0f;

  // A record of the caller's own; an empty record when other is absent.
  static BulletInfo CopyOf(const BulletInfo* other) { return other ? *other : BulletInfo(); }

  // "Bullet: UID: {0}, DMG: {1}, Speed: {2}, Dist: {3}, Radius: {4}"
  std::string ToString() const {
    return "Bullet: UID: " + UID + ", DMG: " + FloatText(Damage) + ", Speed: " + FloatText(Speed) +
           ", Dist: " + FloatText(Distance) + ", Radius: " + FloatText(Radius);
  }

  template <class A>
  void Reflect(A& a) {
    a.Property("UID", UID);
    a.Field("Damage", Damage);
    a.Field("Speed", Speed);
    a.Field("Distance", Distance);
    a.Field("Radius", Radius);
  }
};

struct BulletConfig : ListOfEntriesWithStringID<BulletInfo> {
  static constexpr std::string_view TypeName = "VelkarTypeDefs.Config.BulletConfig";
  static constexpr std::string_view LibraryName = "VelkarTypeDefs";

  template <class A>
  void Reflect(A& a) {
    ListOfEntriesWithStringID<BulletInfo>::Reflect(a);
  }
};

}  // namespace game
