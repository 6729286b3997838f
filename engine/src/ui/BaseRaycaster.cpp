/*
 * Registers each ray caster, copies included, with the UISystem current at construction. The
 * pointer is kept so that the destructor unregisters from that same system.
 */
#include "kelvo/ui/BaseRaycaster.h"

#include "kelvo/ui/UISystem.h"

namespace kelvo::ui {

BaseRaycaster::BaseRaycaster() {
  system_ = UISystem::Current();
  if (system_)
    system_->AddRaycaster(this);
}

BaseRaycaster::BaseRaycaster(const BaseRaycaster& other) : Component(other) {
  system_ = UISystem::Current();
  if (system_)
    system_->AddRaycaster(this);
}

BaseRaycaster::~BaseRaycaster() {
  if (system_)
    system_->RemoveRaycaster(this);
}

}  // namespace kelvo::ui
