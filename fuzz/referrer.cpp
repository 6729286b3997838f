// The install referrer text handed over by the attribution SDK.
#include "FuzzTarget.h"
#include "framework/hypercasual/attribution/AdjustFbInstallReferrerUtil.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  pellora_fuzz::Quiet();
  (void)Orvik::HyperCasual::AdjustFbInstallReferrerUtil::TryConvertFbInstallReferrer(
      pellora_fuzz::Text(data, size));
  return 0;
}
