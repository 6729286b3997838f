/*
 * Turns each pointer event into a screen point and passes it straight on to the receiver. The
 * handlers keep no press state and look the receiver up per event, so one set in mid-drag gets
 * drags without a down before them.
 */
#include "game/presentation/UserInput.h"

#include "kelvo/core/FieldCodec.h"

namespace Pellora {

namespace {
kelvo::Vector3 ScreenPoint(const kelvo::ui::PointerEventData& eventData) {
  return {eventData.position.x, eventData.position.y, 0.f};
}
}  // namespace

void UserInput::OnPointerDown(kelvo::ui::PointerEventData& eventData) {
  if (IReceiver* r = _receiver.Get())
    r->OnPointerDown(ScreenPoint(eventData));
}

void UserInput::OnPointerUp(kelvo::ui::PointerEventData& eventData) {
  if (IReceiver* r = _receiver.Get())
    r->OnPointerUp(ScreenPoint(eventData));
}

void UserInput::OnDrag(kelvo::ui::PointerEventData& eventData) {
  if (IReceiver* r = _receiver.Get())
    r->OnDrag(ScreenPoint(eventData));
}

void UserInput::RegisterType() {
  kelvo::TypeRegistry::Instance().Register<UserInput>("UserInput");
}

}  // namespace Pellora
