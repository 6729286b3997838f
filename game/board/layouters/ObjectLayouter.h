#pragma once
// Base of the authoring layouters: components that help a level designer place many copies of a
// template in regular patterns. Their arranging runs in the level authoring tool; in the game they
// are inert components that only carry their authored fields.

#include <memory>

#include "kelvo/core/Component.h"
#include "kelvo/core/FieldCodec.h"
#include "kelvo/resources/Prefab.h"

namespace Pellora {

class ObjectLayouter : public kelvo::Component {
  KELVO_ABSTRACT_COMPONENT(ObjectLayouter, kelvo::Component)

  ObjectLayouter() = default;
  ObjectLayouter(const ObjectLayouter&) = default;

  /// Registers the base and its field; the concrete layouters register after it.
  static void RegisterType() {
    kelvo::TypeRegistry::Instance()
        .Register<ObjectLayouter>("ObjectLayouter")
        .Field("template", &ObjectLayouter::template_);
  }

  /// The object to place (JSON field "template").
  std::shared_ptr<kelvo::Prefab> template_;
};

}  // namespace Pellora
