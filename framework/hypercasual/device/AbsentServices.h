#pragma once
// What the framework runs on before the program installs the outside SDKs: no advertisement
// ever loads, analytics and crash reports go nowhere, attribution never answers, the review
// flow reports ErrorApiNotAvailable, and the device is a desktop with a connection, English and
// no vibrator. The program replaces them at start (OutsideServices::Replace).

#include "framework/hypercasual/device/OutsideServices.h"

namespace Orvik::HyperCasual {

/// A full set of services that do nothing.
OutsideServiceSet AbsentServices();

}  // namespace Orvik::HyperCasual
