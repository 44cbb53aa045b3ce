#pragma once
// BrawlPlayerSpawner: puts the players of a match set-up into the map scene
// and brings them back - for each player a controller object and a hero
// object from the "general" bundle's templates, bound, registered in the
// match state, the player's hero followed by the camera; all heroes again
// for a restart; the player after a revive offer; in a campaign location
// the levels carried over from the chapter's previous locations.
//
// Rules:
// - Players spawn in set-up order, the player first; a player that cannot
//   be made is logged and skipped.
// - A restart and a revive reuse the objects of the first spawn; nothing is
//   instantiated again.
// - Built so far: controllers, heroes, bot agents and their bullet pools,
//   the hero models with their guns, hats and footprints (HeroVisuals);
//   the overhead widgets come with the HUD.
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"

namespace engine {
class Transform;
}

namespace game {

struct FBrawlData;
struct FBrawlHero;
class BrawlMode;
class CameraFollow;
class Hero;
class HeroController;

class BrawlPlayerSpawner : public engine::Component {
 public:
  static constexpr std::string_view kUnableToSpawn = "Unable to spawn hero!!!";
  static constexpr std::string_view kSomethingWrong = "Something wrong here!";
  static constexpr std::string_view kNoCamFollow = "Camera follow reference is not set!";
  static constexpr std::string_view kInvincible = "Invincible";
  static constexpr std::string_view kGeneralBundle = "general";
  static constexpr std::string_view kCantAddAgent = "Can't add AIAgent to Hero!:(";
  static constexpr std::string_view kNoVisuals = "The hero is shown without its model";

  // ---- editor-set
  engine::Handle<BrawlMode> Brawl;
  engine::Handle<CameraFollow> CamFollow;
  engine::Handle<engine::GameObject> HeroesContainer;
  engine::Handle<engine::GameObject> ControllersContainer;

  template <class A>
  void Reflect(A& a) {
    a.Field("Brawl", Brawl);
    a.Field("CamFollow", CamFollow);
    a.Field("HeroesContainer", HeroesContainer);
    a.Field("ControllersContainer", ControllersContainer);
  }

  // Where templates come from: the root's asset storage by default; tests
  // hand in their own.
  using TemplateSource = std::function<engine::TemplateRef(std::string_view Name, std::string_view Bundle)>;
  TemplateSource Templates;
  // The carried-over level of a campaign location; by default the campaign
  // controller's, which does not keep one yet (0).
  std::function<int()> CarriedOverLevel;

  void SpawnPlayers(const FBrawlData& Data);
  bool SpawnAndInitHero(HeroController* HC, const FBrawlHero& BHeroInfo, int HeroLevel);
  void ReviveAll();
  void RevivePlayer();

 private:
  bool SpawnPlayer(const FBrawlHero& BHeroInfo);
  HeroController* SpawnController(std::string_view Name);
  Hero* SpawnHero(std::string_view Name);
  bool InitPawnAndController(Hero* HPawn, HeroController* HControlller, const FBrawlHero& BHeroInfo);
  // A bot's brain from the "AIAgent" template, bound to the pawn and started.
  bool AddAIAgent(Hero* HPawn, HeroController* HControlller);
  void SetCameraFollowObject(engine::GameObject& GO);
  void CampaignAfterSpawnRoutine();
  engine::TemplateRef Find(std::string_view Name, std::string_view Bundle) const;
};

}  // namespace game
