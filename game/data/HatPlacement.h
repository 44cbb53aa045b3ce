#pragma once
// Where a hat sits on a hero model. Every hero belongs to one character type
// ("A".."J", "E_A", "E_B", "E_C"); the text resource "HatsCharactersTable"
// gives, per type and hat, the hat's local position, rotation (Euler
// degrees) and scale on the model's hat slot. No placement: the hat keeps
// its template's own local values.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/formats/Reflect.h"

namespace game {

struct HatsCharactersTransform {
  static constexpr std::string_view TypeName = "HatsCharactersTransform";
  static constexpr std::string_view LibraryName = "Game";

  // A three-component vector as the resource writes it (members x, y, z);
  // the engine's vector once read.
  struct Vector {
    static constexpr std::string_view TypeName = "Vector3";
    static constexpr std::string_view LibraryName = "Engine";
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Vector&) const = default;
    engine::Vec3 ToVec3() const { return {x, y, z}; }
    template <class A>
    void Reflect(A& a) {
      a.Field("x", x);
      a.Field("y", y);
      a.Field("z", z);
    }
  };

  Vector P;  // local position
  Vector R;  // local rotation, Euler angles in degrees
  Vector S{1.0f, 1.0f, 1.0f};  // local scale

  template <class A>
  void Reflect(A& a) {
    a.Field("P", P);
    a.Field("R", R);
    a.Field("S", S);
  }
};

struct HatsCharactersTable {
  static constexpr std::string_view TypeName = "HatsCharactersTable";
  static constexpr std::string_view LibraryName = "Game";

  // Character type -> hat UID -> placement.
  std::optional<std::map<std::string, std::map<std::string, HatsCharactersTransform>>> Data;

  // None when either text is empty, or the type or the hat is not listed.
  const HatsCharactersTransform* Get(std::string_view TypeStr, std::string_view HatUID) const;

  template <class A>
  void Reflect(A& a) {
    a.Field("Data", Data);
  }
};

// Filled in the editor: the heroes of each character type.
struct HatToCharacterTable {
  static constexpr std::string_view TypeName = "Darirera.HatToCharacterTable";
  static constexpr std::string_view LibraryName = "Game";

  std::vector<std::string> A_TypeTable, B_TypeTable, C_TypeTable, D_TypeTable, E_TypeTable;
  std::vector<std::string> F_TypeTable, G_TypeTable, H_TypeTable, I_TypeTable, J_TypeTable;
  std::vector<std::string> Epic_A_TypeTable, Epic_B_TypeTable, Epic_C_TypeTable;

  // Hero UID -> character type; built by Init.
  std::map<std::string, std::string, std::less<>> CharTypeTable;
  // The placement table; absent when the resource is missing or empty.
  std::shared_ptr<const HatsCharactersTable> HatsTable;

  // Builds CharTypeTable from the lists ("A".."J", then "E_A".."E_C") and
  // takes the placement table read from "HatsCharactersTable" by the caller
  // (nullptr when that resource is missing or empty). A hero listed under
  // two types keeps the first and logs a warning.
  void Init(std::shared_ptr<const HatsCharactersTable> Placements);

  // None when either identifier is empty or the hero has no type.
  const HatsCharactersTransform* GetTransform(std::string_view HeroUID, std::string_view HatUID) const;

  template <class A>
  void Reflect(A& a) {
    a.Field("A_TypeTable", A_TypeTable);
    a.Field("B_TypeTable", B_TypeTable);
    a.Field("C_TypeTable", C_TypeTable);
    a.Field("D_TypeTable", D_TypeTable);
    a.Field("E_TypeTable", E_TypeTable);
    a.Field("F_TypeTable", F_TypeTable);
    a.Field("G_TypeTable", G_TypeTable);
    a.Field("H_TypeTable", H_TypeTable);
    a.Field("I_TypeTable", I_TypeTable);
    a.Field("J_TypeTable", J_TypeTable);
    a.Field("Epic_A_TypeTable", Epic_A_TypeTable);
    a.Field("Epic_B_TypeTable", Epic_B_TypeTable);
    a.Field("Epic_C_TypeTable", Epic_C_TypeTable);
  }
};

}  // namespace game
