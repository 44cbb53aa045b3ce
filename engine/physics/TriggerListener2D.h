#pragma once
// The receiving end of trigger contacts.
//
// A component that implements this interface hears the contacts of every
// collider on its own object (not of children or parents). Each step's
// contacts are delivered after the step; see engine/physics/Physics2D.h for
// the order and for what is dropped when a callback changes the scene.
//
//   class Perception : public engine::Component, public engine::ITriggerListener2D {
//     void OnTriggerEnter2D(engine::Collider2D& other) override { ... }
//   };
//
// `other` is valid for the call only; keep a Handle<Collider2D> beyond it.
// In an exit, `other` may already be destroyed (IsAlive() false) when its
// removal is what ended the contact.
namespace engine {

class Collider2D;

class ITriggerListener2D {
 public:
  virtual ~ITriggerListener2D() = default;
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
};

}  // namespace engine
