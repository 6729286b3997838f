#pragma once
// Implemented by components that want trigger reports. After a physics step, an enabled listener
// on an active object hears of pairs that began or ended overlapping: listeners on each collider's
// own object, and on its rigid body's object when that is another one.

namespace kelvo::physics {

class Collider;

class TriggerListener {
 public:
  virtual ~TriggerListener() = default;
  /// `other` began overlapping a collider of this object (or body); valid during the call.
  virtual void OnTriggerEnter(Collider& other) { (void)other; }
  /// `other` stopped overlapping, or one of the two was disabled; valid during the call.
  virtual void OnTriggerExit(Collider& other) { (void)other; }
};

}  // namespace kelvo::physics
