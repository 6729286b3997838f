#pragma once
// Relays pointer down, up and drag on its object to a receiver, as screen positions
// (pixels, origin bottom-left, z = 0). The game installs no receiver of its own.

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"
#include "kelvo/ui/EventInterfaces.h"

namespace Pellora {

class UserInput : public kelvo::Component,
                  public kelvo::ui::IPointerDownHandler,
                  public kelvo::ui::IPointerUpHandler,
                  public kelvo::ui::IDragHandler {
  KELVO_COMPONENT(UserInput, kelvo::Component)

  /// What the relay calls; held by Ref, so a receiver must be a scene object or component.
  class IReceiver {
   public:
    virtual ~IReceiver() = default;
    virtual void OnPointerDown(const kelvo::Vector3& position) = 0;
    virtual void OnPointerUp(const kelvo::Vector3& position) = 0;
    virtual void OnDrag(const kelvo::Vector3& position) = 0;
  };

  /// Stores the receiver (nullptr: events are dropped).
  void Initialize(IReceiver* receiver) { _receiver = receiver; }

  void OnPointerDown(kelvo::ui::PointerEventData& eventData) override;
  void OnPointerUp(kelvo::ui::PointerEventData& eventData) override;
  void OnDrag(kelvo::ui::PointerEventData& eventData) override;

  static void RegisterType();

 private:
  kelvo::Ref<IReceiver> _receiver;
};

}  // namespace Pellora
