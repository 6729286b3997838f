#pragma once
// Base of every component. Lifecycle, called by the scene on the main thread:
//   Awake       once, when the object is first active in the hierarchy (at once if it already is)
//   OnEnable    each time the component becomes enabled and its object active in the hierarchy
//   Start       once, before the component's first Update
//   Update, LateUpdate   every frame while enabled and active
//   OnDisable   when disabled, deactivated or destroyed after OnEnable
//   OnDestroy   when destroyed (after Awake)
// Routines started by a component are owned by it: they stop when its object is deactivated or
// destroyed, or the component is destroyed.

#include <cstdint>
#include <memory>

#include "kelvo/core/Assert.h"
#include "kelvo/core/Object.h"
#include "kelvo/core/Ref.h"
#include "kelvo/core/TypeRegistry.h"

namespace kelvo {

class GameObject;
class Transform;
class Routine;
class RoutineHandle;

class Component : public Object {
 public:
  Component() = default;
  Component(const Component& other);
  ~Component() override;

  static ComponentType& StaticType() { return TypeRegistry::Instance().TypeOf<Component>(); }
  virtual const ComponentType& Type() const { return StaticType(); }
  /// A copy for Instantiate: same field values, no owner, fresh lifecycle.
  virtual std::unique_ptr<Component> Clone() const = 0;

  /// The object this component is on; asking a component that has none is a programmer error.
  GameObject& gameObject() const {
    KELVO_ASSERT(gameObject_, "component asked of a dead object");
    return *gameObject_;
  }
  Transform& transform() const;
  bool HasGameObject() const { return gameObject_ != nullptr; }

  /// The user flag; a disabled component gets no Update and its OnDisable is called.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;
  /// Destroy was called on this component or its object; it goes at the end of the frame.
  bool IsDestroying() const { return destroying_; }

  /// Engine base classes found on hot paths (renderer and canvas walks) by a flag test instead
  /// of a dynamic_cast; each base sets its own flag when constructed.
  enum Kind : std::uint8_t {
    kWorldRendererKind = 1,
    kGraphicKind = 2,
    kCanvasKind = 4,
    kCanvasGroupKind = 8,
    kRectTransformKind = 16,
  };
  bool IsKind(Kind kind) const { return (kinds_ & kind) != 0; }

  /// Runs the routine synchronously to its first suspension; it is owned by this component.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle);
  void StopAllRoutines();

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  /// Called on a Transform (and components on its object) when its parent changes.
  virtual void OnTransformParentChanged() {}
  void AddKind(Kind kind) { kinds_ = static_cast<std::uint8_t>(kinds_ | kind); }

 private:
  friend class GameObject;
  friend class Scene;
  friend class Transform;
  friend class RoutineScheduler;

  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledInternal_ = false;  // OnEnable called, OnDisable not yet
  bool destroying_ = false;
  std::uint8_t kinds_ = 0;
  int behaviourIndex_ = -1;  // slot in the scene's update list
  int routineCount_ = 0;
};

}  // namespace kelvo

/// For abstract component bases: a type entry (found once: the registry keeps its entries for
/// the whole run) and base, no copy. Leaves the access at `public:`.
#define KELVO_ABSTRACT_COMPONENT(Type_, Base_)                                               \
 public:                                                                                     \
  using Base = Base_;                                                                        \
  static ::kelvo::ComponentType& StaticType() {                                              \
    static ::kelvo::ComponentType& type = ::kelvo::TypeRegistry::Instance().TypeOf<Type_>(); \
    return type;                                                                             \
  }                                                                                          \
  const ::kelvo::ComponentType& Type() const override {                                      \
    return StaticType();                                                                     \
  }

/// Declares a component class: its type entry, base and copy for Instantiate. Leaves the access
/// at `public:`. `Type` must be copy-constructible (write a copy constructor where a member is
/// not).
#define KELVO_COMPONENT(Type_, Base_)                          \
  KELVO_ABSTRACT_COMPONENT(Type_, Base_)                       \
  std::unique_ptr<::kelvo::Component> Clone() const override { \
    return std::make_unique<Type_>(*this);                     \
  }
