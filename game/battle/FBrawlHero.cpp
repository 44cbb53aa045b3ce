/*
 * Makes independent copies of a match entry and its text form. CopyOf sends each shared record
 * through OwnCopy and assigns the plain values one by one, so a field added to FBrawlHero has to
 * be added there too.
 */
#include "game/battle/FBrawlHero.h"

namespace game {
namespace {

template <class T>
std::shared_ptr<T> OwnCopy(const std::shared_ptr<T>& record) {
  return record ? std::make_shared<T>(T::CopyOf(record.get())) : nullptr;
}

template <class T>
std::string TextOf(const std::shared_ptr<T>& record) {
  return record ? record->ToString() : std::string();
}

}  // namespace

FBrawlHero FBrawlHero::CopyOf(const FBrawlHero* Other) {
  if (!Other) return FBrawlHero();
  FBrawlHero copy;
  copy.Name = Other->Name;
  copy.PlayerID = Other->PlayerID;
  copy.TeamID = Other->TeamID;
  copy.Hero = OwnCopy(Other->Hero);
  copy.Gun = OwnCopy(Other->Gun);
  copy.Bullet = OwnCopy(Other->Bullet);
  copy.HeroLevel = Other->HeroLevel;
  copy.GunLevel = Other->GunLevel;
  copy.Hat = OwnCopy(Other->Hat);
  copy.HatLevel = Other->HatLevel;
  copy.AIDiff = Other->AIDiff;
  return copy;
}

// The separators stay when a record is absent: without a gun, two spaces stand in a row.
std::string FBrawlHero::ToString() const { return TextOf(Hero) + " " + TextOf(Gun) + " " + TextOf(Bullet); }

}  // namespace game
