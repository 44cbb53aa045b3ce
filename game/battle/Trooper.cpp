/*
 * Drives a hero's animated model from events and a check each frame. OnCreate finds the animator
 * and the slots and hashes the parameter names, Init subscribes to the hero's state and health,
 * and Start records the sprites with their own colours. State changes reach the animator at once,
 * while Update feeds it the move direction and runs down the hurt flash. The flash and the
 * headless switch share the list made at Start, so a sprite added later is neither tinted nor
 * switched.
 */
#include "game/battle/Trooper.h"

#include <algorithm>

#include "engine/anim/ParticleSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Fields.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/core/Log.h"
#include "engine/loop/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Visibility.h"
#include "game/battle/Health.h"
#include "game/battle/Hero.h"
#include "game/battle/Movement.h"

namespace game {

namespace {
// Depth first: the transform itself when its name matches, else its
// children in order.
engine::GameObject* FindSlot(engine::Transform& t, std::string_view name) {
  if (t.GetGameObject().Name() == name) return &t.GetGameObject();
  // A child's whole subtree is searched before the next sibling, so of two slots with the same
  // name the first one met wins.
  for (engine::Transform* child : t.Children())
    if (engine::GameObject* found = FindSlot(*child, name)) return found;
  return nullptr;
}

constexpr engine::Color kFlash{1.0f, 0.35f, 0.3f, 1.0f};
}  // namespace

void Trooper::FlyingAnimator::SetBool(std::string_view Name, bool bValue) {
  // A controller without this parameter is skipped, so the fly-down can run on any model.
  if (engine::Animator* anim = Owner_.TrooperAnimator.Get(); anim && anim->HasParameter(engine::AnimatorHash(Name)))
    anim->SetBool(Name, bValue);
}

void Trooper::OnCreate() {
  engine::GameObject& go = GetGameObject();
  engine::Animator* anim = go.GetComponent<engine::Animator>();
  TrooperAnimator = anim ? anim : go.GetComponentInChildren<engine::Animator>(true);
  SlotAmmo = FindSlot(GetTransform(), kSlotAmmo);
  SlotHat = FindSlot(GetTransform(), kSlotHat);
  if (!SlotAmmo) engine::Log::Error(kNoSlotAmmo, &go);
  XKey = engine::AnimatorHash("X");
  YKey = engine::AnimatorHash("Y");
  WinAnimKey = engine::AnimatorHash("RndWinAnim");
  FireKey = engine::AnimatorHash("Fire");
  StateKey = engine::AnimatorHash("State");
  if (engine::Animator* a = TrooperAnimator.Get()) AnimSub_ = a->OnAnimEvent.Add(this, &Trooper::OnAnimEvent);
}

void Trooper::Start() {
  // The sprites the hurt flash tints, gun and hat included (placed by now).
  Tinted_.clear();
  for (engine::SpriteRenderer* r : GetGameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
    Tinted_.push_back(Tinted{r, r->Color});
  OnStateChange(HeroState::EState::IDLE);
}

void Trooper::OnDestroy() {
  StateSub_ = {};
  SubStateSub_ = {};
  HealthSub_ = {};
  AnimSub_ = {};
  // The puff is an object of its own and would outlive the model if it were not destroyed here.
  if (engine::GameObject* puff = Puff_.Get()) engine::Destroy(puff);
}

void Trooper::Init(Movement* MCompToSet, HeroState* StateComp) {
  HState = StateComp;
  MComp = MCompToSet;
  if (StateComp) {
    StateSub_ = StateComp->EventOnStateChange.Add(this, &Trooper::OnStateChange);
    SubStateSub_ = StateComp->EventOnSubStateChange.Add(this, &Trooper::OnSubStateChange);
  } else {
    engine::Log::Error(kNoHeroState, &GetGameObject());
  }
  BindHealth();
  // A second Init finds the component already there and adds no other.
  if (!GetComponent<Parachuting>())
    if (Parachuting* fall = GetGameObject().AddComponent<Parachuting>()) fall->Init(&Flying_);
}

// Reaches the health through the state's object: its Hero, then HPComp. The old subscription is
// dropped first, so when a link is missing the model stops reacting to hits instead of following
// an earlier health.
void Trooper::BindHealth() {
  HealthSub_ = {};
  HP_ = nullptr;
  const HeroState* state = HState.Get();
  const Hero* hero = state ? state->GetComponent<Hero>() : nullptr;
  Health* hp = hero ? hero->HPComp.Get() : nullptr;
  if (!hp) return;
  HP_ = hp;
  // Starting from the current health lets the first hit be seen as a loss; the initial -1 means no
  // health is known yet, and OnHealthChange takes no change from it as a hurt.
  LastHP_ = hp->HP();
  HealthSub_ = hp->OnHealthChange.Add(this, &Trooper::OnHealthChange);
}

void Trooper::SetWeaponAnimCTR(engine::AnimatorControllerRef NewAnimCTR) {
  if (engine::Animator* anim = TrooperAnimator.Get()) anim->SetController(std::move(NewAnimCTR));
  // Pushes State, X and Y again for the new controller, whatever state the hero is in.
  OnStateChange(HeroState::EState::IDLE);
}

void Trooper::OnStateChange(HeroState::EState NewState) {
  engine::Animator* anim = TrooperAnimator.Get();
  if (!anim || !anim->Controller()) return;
  switch (NewState) {
    case HeroState::EState::IDLE:
      anim->SetFloat(XKey, 0.0f);
      anim->SetFloat(YKey, 0.0f);
      anim->SetInteger(StateKey, 1);
      break;
    case HeroState::EState::DEAD:
      // The hero's object is hidden at once; the model waits in its idle pose.
      anim->SetInteger(StateKey, 1);
      break;
    case HeroState::EState::WIN:
      // The upper bound is exclusive, so the pick is 1, 2 or 3. It is set before State so that the
      // win transition already finds it.
      anim->SetInteger(WinAnimKey, Rnd_.Range(1, 4));
      anim->SetInteger(StateKey, 5);
      break;
    default:
      anim->SetInteger(StateKey, static_cast<int>(NewState));
      break;
  }
}

void Trooper::OnSubStateChange(HeroState::ESubState NewState) {
  engine::Animator* anim = TrooperAnimator.Get();
  if (anim && anim->Controller() && NewState == HeroState::ESubState::FIRING) anim->SetTrigger(FireKey);
}

void Trooper::OnAnimAtackEndEvent() {
  // Clears a Fire still pending at the end of the attack, which could otherwise start another one.
  if (engine::Animator* anim = TrooperAnimator.Get(); anim && anim->Controller()) anim->ResetTrigger(FireKey);
}

void Trooper::OnAnimEvent(const std::string& Name) {
  if (Name == kAttackEndEvent)
    OnAnimAtackEndEvent();
  else if (Name == kDeadEndEvent)
    OnDeadAnimEnd();
}

// Only a loss counts as a hurt: 80 to 60 flashes, 60 to 90 does not. The new value is stored in
// both cases, so a later hit from 90 to 70 is still noticed. A repeated 0 is no loss and plays no
// second puff.
void Trooper::OnHealthChange(float HP, float /*MaxHP*/, int /*InstigatorID*/) {
  const bool bHurt = LastHP_ >= 0.0f && HP < LastHP_;
  LastHP_ = HP;
  if (!bHurt) return;
  FlashLeft_ = kHurtFlashTime;
  if (HP <= 0.0f) PlayDeathPuff();
}

void Trooper::Update() {
  const HeroState* state = HState.Get();
  const Movement* move = MComp.Get();
  engine::Animator* anim = TrooperAnimator.Get();
  // Outside MOVING the last X and Y stay in the animator, until IDLE sets them to 0.
  if (anim && anim->Controller() && move && state && state->State() == HeroState::EState::MOVING) {
    const engine::Vec2 d = move->GetMoveXYDirection();
    anim->SetFloat(XKey, d.x);
    anim->SetFloat(YKey, d.y);
  }
  if (FlashLeft_ > 0.0f) ShowFlash(engine::Time::DeltaTime());
  const bool bDrawn = engine::FramesAreDrawn();
  if (bDrawn != bShown_) ShowSprites(bDrawn);
}

void Trooper::ShowSprites(bool bShow) {
  bShown_ = bShow;
  for (const Tinted& t : Tinted_)
    if (engine::SpriteRenderer* r = t.Renderer.Get()) r->SetEnabled(bShow);
}

void Trooper::ShowFlash(float dt) {
  FlashLeft_ = std::max(0.0f, FlashLeft_ - dt);
  // The time runs down even while nothing is drawn. The call that reaches 0 still goes on, so the
  // sprites get their own colours back.
  if (!engine::FramesAreDrawn() && FlashLeft_ > 0.0f) return;
  // Full tint at the hit, easing back to the sprites' own colours.
  const float k = FlashLeft_ / kHurtFlashTime;
  for (const Tinted& t : Tinted_)
    if (engine::SpriteRenderer* r = t.Renderer.Get()) {
      // With 0.09 of the 0.18 seconds left k is 0.5, and a white sprite's green is halfway from
      // 1.0 to 0.35, at 0.675. The sprite's own alpha is kept, so a see-through part stays so.
      engine::Color c = engine::Lerp(t.Base, kFlash, k);
      c.a = t.Base.a;
      r->Color = c;
    }
}

void Trooper::PlayDeathPuff() {
  if (!engine::FramesAreDrawn()) return;
  engine::GameObject* puff = Puff_.Get();
  if (!puff) {
    // Its own object, outside the hero, which is hidden as it dies.
    puff = engine::GameObject::Create("VFX_Death");
    auto* ps = puff->AddComponent<engine::ParticleSystem>();
    // Nothing may play before the puff has been moved to the hero; Play is called at the end.
    ps->bPlayOnAwake = false;
    ps->Sprite = "T_Puff";
    ps->Duration = 0.6f;
    ps->Bursts = {{0.0f, 14}};
    ps->StartLifetime = {0.35f, 0.7f};
    ps->StartSpeed = {1.5f, 4.0f};
    ps->StartSize = {0.35f, 0.7f};
    ps->EndSize = 1.8f;
    ps->RandomRotation = 180.0f;
    ps->Drag = 3.0f;
    ps->StartColor = {1.0f, 1.0f, 1.0f, 0.9f};
    ps->EndColor = {0.7f, 0.7f, 0.7f, 0.0f};
    ps->SortingLayer = 6;
    ps->MaxParticles = 16;
    ps->Seed = static_cast<uint64_t>(Rnd_.NextU64());
    Puff_ = puff;
  }
  // Where the hero stands: the model may still be up in its fly-down.
  const HeroState* state = HState.Get();
  puff->GetTransform().SetPosition((state ? state->GetTransform() : GetTransform()).Position());
  if (auto* ps = puff->GetComponent<engine::ParticleSystem>()) {
    // The puff is reused for each death, so what is left of the last one is cleared before it
    // plays again.
    ps->Stop();
    ps->Clear();
    ps->Play();
  }
}

engine::ParticleSystem* Trooper::DeathPuff() const {
  const engine::GameObject* puff = Puff_.Get();
  return puff ? puff->GetComponent<engine::ParticleSystem>() : nullptr;
}

}  // namespace game

ENGINE_REGISTER_COMPONENT(game::Trooper)
