#pragma once
// Builds the whole set of SDK stand-ins from one configuration.

#include "framework/hypercasual/device/OutsideServices.h"
#include "sdk/SdkConfig.h"

namespace sdk {

/// Every stand-in, configured by `config`.
Orvik::HyperCasual::OutsideServiceSet MakeStandIns(const SdkConfig& config);

}  // namespace sdk
