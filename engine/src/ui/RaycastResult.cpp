/*
 * A result stays valid only while both its object and its module are alive.
 */
#include "kelvo/ui/RaycastResult.h"

#include "kelvo/ui/BaseRaycaster.h"

namespace kelvo::ui {

bool RaycastResult::IsValid() const {
  return gameObject.IsAlive() && module.IsAlive();
}

}  // namespace kelvo::ui
