/*
 * Keeps, for each layer, a list of the objects that have entered the trigger, and answers target
 * searches from it. Entries append and exits erase, while a cache of list pointers by layer saves
 * the map look-up and a parallel list holds pickup components already found. Searches only read:
 * they skip dead handles and leave their removal to the exit path. BeginPlay must run first, since
 * until it creates the sight, contacts are refused and the hero and pickup searches return null.
 */
#include "game/battle/Perception.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/battle/AIAgent.h"
#include "game/battle/Hero.h"
#include "game/battle/PickupItem.h"

namespace game {

namespace L = Constants::Layers;

void Perception::ClearSight() {
  if (Sight_) Sight_->clear();
  // These point into the lists just cleared away, so they must go in the same step or the next
  // contact would write through a dangling pointer.
  Lists_.fill(nullptr);
  Pickups_.clear();
  PlayerHero = {};
}

void Perception::BeginPlay() {
  if (!Sight_) Sight_.emplace();
  ClearSight();
  if (engine::CircleCollider2D* c = CCollider.Get()) c->SetEnabled(true);
  SetEnabled(true);
}

void Perception::EndPlay() {
  ClearSight();
  if (engine::CircleCollider2D* c = CCollider.Get()) c->SetEnabled(false);
  SetEnabled(false);
}

void Perception::OnDisable() { ClearSight(); }

Hero* Perception::OwnPawn() const {
  if (const AIAgent* agent = AI.Get())
    if (Hero* pawn = agent->Pawn.Get()) return pawn;
  return GetComponentInParent<Hero>(true);
}

// Null for an absent object, for the own pawn, so that a hero never lists itself, and while there
// is no sight yet.
Perception::ObjectList* Perception::ListFor(engine::GameObject* GO) {
  const Hero* own = OwnPawn();
  if (!GO || (own && GO == &own->GetGameObject())) return nullptr;
  // A list is only remembered once the sight exists, so one found needs no check.
  if (ObjectList* list = Lists_[static_cast<size_t>(GO->Layer())]) return list;
  return FirstListFor(GO->Layer());
}

[[gnu::noinline]] Perception::ObjectList* Perception::FirstListFor(int Layer) {
  if (!Sight_) {
    engine::Log::Error(kNoDict, this);
    return nullptr;
  }
  return Lists_[static_cast<size_t>(Layer)] = &(*Sight_)[Layer];
}

void Perception::MarkPlayer(engine::Collider2D& Other, engine::GameObject& GO, bool bEnter) {
  if (GO.Layer() != L::Hero) return;
  // Nothing would change (no player's hero to forget, or this one already
  // marked): skip the hero look-up, which a crowd pays on every contact.
  const engine::GameObject* marked = PlayerHero.Get();
  if (bEnter ? marked == &GO : marked == nullptr) return;
  const Hero* hero = Hero::OfCollider(Other);
  if (!hero || hero->PlayerID() != 0) return;
  PlayerHero = bEnter ? &GO : nullptr;
}

void Perception::OnTriggerEnter2D(engine::Collider2D& Other) {
  engine::GameObject* go = Other.IsAlive() ? &Other.GetGameObject() : nullptr;
  ObjectList* list = ListFor(go);
  if (!list) return;
  MarkPlayer(Other, *go, true);
  list->push_back(go);
  if (go->Layer() != L::PickupItem) return;
  // Equal sizes are the sign that an index means the same pickup in both lists. The object list
  // has already grown, hence the + 1: with 2 components known, the third entry gives 2 + 1 == 3
  // and is appended. Otherwise the components are dropped and the search looks them up itself.
  if (Pickups_.size() + 1 == list->size())
    Pickups_.emplace_back(go->GetComponent<PickupItem>());
  else
    Pickups_.clear();
}

void Perception::OnTriggerExit2D(engine::Collider2D& Other) {
  engine::GameObject* go = Other.IsAlive() ? &Other.GetGameObject() : nullptr;
  if (!go && Sight_) {
    // A destroyed collider: its object reads absent, so drop what reads absent.
    for (auto& [layer, objects] : *Sight_) {
      if (layer == L::PickupItem && Pickups_.size() == objects.size()) {
        // In step with the pickups looked up at their entry.
        size_t kept = 0;
        // Closes the gaps in both lists with the same moves, keeping their order: for a live, a
        // dead and a live entry, the third moves to index 1 and both lists shrink to 2.
        for (size_t i = 0; i < objects.size(); ++i) {
          if (!objects[i]) continue;
          if (kept != i) {
            objects[kept] = std::move(objects[i]);
            Pickups_[kept] = std::move(Pickups_[i]);
          }
          ++kept;
        }
        objects.resize(kept);
        Pickups_.resize(kept);
        continue;
      }
      std::erase_if(objects, [](const auto& h) { return !h; });
    }
    return;
  }
  ObjectList* list = ListFor(go);
  if (!list) return;
  MarkPlayer(Other, *go, false);
  // `go` lives (its collider does), so the handle that reads it is the one to its life.
  auto it = std::find_if(list->begin(), list->end(), [go](const auto& h) { return h.Refers(*go); });
  if (it == list->end()) return;
  // Done before the object list shrinks: the sizes must still match and the iterator must still
  // give the index, so the third pickup's exit erases index 2 of both.
  if (go->Layer() == L::PickupItem && Pickups_.size() == list->size())
    Pickups_.erase(Pickups_.begin() + (it - list->begin()));
  // Only the first match goes: entries are appended without a duplicate check, so an object that
  // entered twice stays listed until its second exit.
  list->erase(it);
}

engine::GameObject* Perception::ProcessHeroes(const ObjectList& List, engine::Vec3 Position,
                                              const engine::GameObject* IgnoreMe) const {
  const Hero* own = OwnPawn();
  engine::GameObject* best = nullptr;
  float bestSqr = 0.0f;
  for (const auto& handle : List) {
    engine::GameObject* go = handle.Get();
    if (!go || go == IgnoreMe) continue;
    // The distance first: one that cannot win needs no component search.
    const float sqr = (go->GetTransform().Position() - Position).SqrLength();
    // Equal distances keep the earlier entry, since only a strictly smaller one replaces it.
    if (best && !(sqr < bestSqr)) continue;
    const Hero* hero = go->GetComponent<Hero>();
    // Without an own pawn the team test falls away and any living hero qualifies.
    if (!hero || !hero->Alive() || (own && hero->TeamID() == own->TeamID())) continue;
    if (!best || sqr < bestSqr) {
      best = go;
      bestSqr = sqr;
    }
  }
  return best;
}

engine::GameObject* Perception::GetNearesstHero(engine::Vec3 Position, int PlayerHeroPriority) const {
  if (!Sight_) return nullptr;
  auto it = Sight_->find(L::Hero);
  if (it == Sight_->end() || it->second.empty()) return nullptr;
  const ObjectList& heroes = it->second;
  engine::GameObject* player = PlayerHero.Get();
  switch (PlayerHeroPriority) {
    case 1:
      return player ? player : ProcessHeroes(heroes, Position, nullptr);
    case 0:
      return ProcessHeroes(heroes, Position, nullptr);
    case -1:
      // The player is passed over only when the list has at least two entries; as the sole entry
      // it stays a possible target.
      return ProcessHeroes(heroes, Position, player && heroes.size() >= 2 ? player : nullptr);
    default:
      return nullptr;
  }
}

engine::GameObject* Perception::GetPickupNearby(bool bHPPortion) const {
  if (!Sight_) return nullptr;
  auto it = Sight_->find(L::PickupItem);
  if (it == Sight_->end()) return nullptr;
  const ObjectList& list = it->second;
  const bool bKnown = Pickups_.size() == list.size();
  for (size_t i = 0; i < list.size(); ++i) {
    engine::GameObject* go = list[i].Get();
    if (!go || !go->ActiveInHierarchy()) continue;
    const PickupItem* item = bKnown ? Pickups_[i].Get() : go->GetComponent<PickupItem>();
    // The first match in order of entry is returned, with no distance compared; when bHPPortion is
    // false, any item other than a heal matches.
    if (item && (item->BoostImplUID == kHealUID) == bHPPortion) return go;
  }
  return nullptr;
}

engine::GameObject* Perception::GetNearestFromList(int LayerID, const ObjectList& CheckList, engine::Vec3 Position,
                                                   const engine::GameObject* Ignore) const {
  if (LayerID == L::Hero) return ProcessHeroes(CheckList, Position, Ignore);
  engine::GameObject* best = nullptr;
  float bestSqr = 0.0f;
  for (const auto& handle : CheckList) {
    engine::GameObject* go = handle.Get();
    if (!go || !go->ActiveInHierarchy()) continue;
    const float sqr = (go->GetTransform().Position() - Position).SqrLength();
    if (!best || sqr < bestSqr) {
      best = go;
      bestSqr = sqr;
    }
  }
  return best;
}

}  // namespace game
