#pragma once
// Small operations the other subsystems call as if they were members of
// engine and game types: 2D rotation and heading, random picks, the
// on-screen test, reward-text parsing and merging, gun damage and the boost
// look-up. They keep no state.
//
// What they need of later parts of the game comes through ExtensionServices,
// which the root (Game) connects at start-up and disconnects when it is
// destroyed (tests install fakes):
//   RandomRange       a random int in [min, max) (only asked when min < max).
//                     Until set, the engine's shared generator
//                     (engine::Random::Global(), seeded by --seed).
//   ScreenSize        the screen's width and height in pixels. Until set,
//                     0 x 0: no point is on screen.
//   DamageCoefForGun  the config hub's damage coefficient of a gun. Until
//                     set, 1.
//   BoostByUID        the root's config hub boost look-up; it gives none when
//                     the root or its config hub does not exist. Until set,
//                     none.
//   BoxTypeParser     a chest kind from its text. Until set, the member
//                     names of GachaBoxEType or a decimal value.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/data/Resource.h"
#include "game/data/Reward.h"

namespace game {

struct GunInfo;
struct BulletInfo;
struct BoostInfo;

struct ExtensionServices {
  std::function<int(int min, int max)> RandomRange;
  std::function<std::pair<int, int>()> ScreenSize;
  std::function<float(std::string_view GunUID)> DamageCoefForGun;
  std::function<std::shared_ptr<BoostInfo>(std::string_view BoostUID)> BoostByUID;
  std::function<bool(std::string_view text, std::int32_t& box)> BoxTypeParser;
};

class ExtensionMethods {
 public:
  static constexpr std::string_view kBoxParseFailed = "Unable to parse Box type! ";

  static void SetServices(ExtensionServices services);
  static const ExtensionServices& Services();

  // Counter-clockwise by Degrees.
  template <class V>
  static V Rotate(V Vec, float Degrees) {
    const float a = Degrees * 0.017453292f;
    const float c = std::cos(a), s = std::sin(a);
    V out = Vec;
    out.x = c * Vec.x - s * Vec.y;
    out.y = c * Vec.y + s * Vec.x;
    return out;
  }

  // Heading from +y towards +x in degrees, in [0, 360).
  template <class V>
  static float Angle(V Vec) {
    return HeadingDegrees(Vec.x, Vec.y);
  }
  static float HeadingDegrees(float x, float y);

  // A uniformly drawn element; the default of T for an empty list.
  template <class T>
  static T Random(const std::vector<T>& ChooseFrom) {
    if (ChooseFrom.empty()) return T{};
    return ChooseFrom[static_cast<std::size_t>(Range(0, static_cast<int>(ChooseFrom.size())))];
  }
  template <class T>
  static T Random(const std::vector<T>* ChooseFrom) {
    return ChooseFrom ? Random(*ChooseFrom) : T{};
  }

  // Distinct numbers from [Min, Max) in the order first drawn (see the rules
  // in the source); at most 100 draws, so possibly fewer than Amount.
  static std::vector<int> RndNums(int Min, int Max, int Amount);

  // True when the point projects strictly inside the screen (edges are off
  // screen; depth is not tested). Cam: anything with
  // WorldToScreenPoint(world, width, height).
  template <class Camera, class V3>
  static bool IsOnScreen(const Camera* Cam, V3 WolrdPos) {
    if (!Cam) return false;
    return IsOnScreen(Cam, WolrdPos, ScreenSizeNow());
  }
  // The screen's size in pixels now (0 x 0 without the service).
  static std::pair<int, int> ScreenSizeNow();
  // The same test for a screen size read once by a caller that tests many points.
  template <class Camera, class V3>
  static bool IsOnScreen(const Camera* Cam, V3 WolrdPos, std::pair<int, int> ScreenSize) {
    if (!Cam) return false;
    auto [w, h] = ScreenSize;
    auto p = Cam->WorldToScreenPoint(WolrdPos, w, h);
    return 0 < p.x && p.x < static_cast<float>(w) && 0 < p.y && p.y < static_cast<float>(h);
  }

  // Uniform in [max(1, Value - Delta), max(2, Value + Delta)).
  static int RandomNear(int Value, int Delta);

  // "SOFT,100": a ResType member name or value, a comma, a whole amount
  // (0 or less becomes 1). Res unchanged when the text does not parse.
  static Resource* ParseResFromString(Resource* Res, std::string_view ResString);

  // Merges R2 into R1: every resource appended (not summed), heroes, guns and
  // hats appended unless already held and duplicates are off. Boxes are not
  // carried over.
  static void Add(Reward* R1, const Reward* R2, bool bDuplicateHeroes, bool bDuplicateGuns, bool bDuplicateHats);

  // Fills R from one reward text ("HERO_x", "GUN_x", "HAT_x", "BOX_A", or a
  // resource text "SOFT,100"); false, with R unchanged, for an empty text, a
  // prefix with no identifier, an unknown chest kind, or any other text that
  // does not read as a resource of some kind (NONE is no resource).
  static bool TryParse(Reward* R, std::string_view ParseMe);

  // Bullet damage times the gun's coefficient, rounded half to even; -1 when
  // either record is absent.
  static float GetDamage(const GunInfo* GInfo, const BulletInfo* BInfo);

  static std::shared_ptr<BoostInfo> GetBoostInfo(std::string_view BoostUID);

 private:
  static int Range(int min, int max);
};

}  // namespace game
