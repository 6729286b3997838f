/*
 * Runs the store review as a coroutine of two polled steps, where the launch begins only after a
 * request that ended without error. The public entry points wrap one implementation, and the
 * callback runs after it whatever the outcome, so it means that the flow is over, not that it
 * worked.
 */
#include "framework/hypercasual/device/StoreReview.h"

#include <memory>

#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/Log.h"

namespace Orvik::HyperCasual {

kelvo::Routine StoreReview::CoRequestReview() {
  return CoRequestReviewImpl();
}

// The callback is taken by value so that the coroutine frame owns it while suspended.
kelvo::Routine StoreReview::CoRequestReview(std::function<void()> onComplete) {
  co_await CoRequestReviewImpl();
  if (onComplete)
    onComplete();
}

void StoreReview::RequestReview(kelvo::Component& runner, std::function<void()> onComplete) {
  runner.StartRoutine(CoRequestReview(std::move(onComplete)));
}

kelvo::Routine StoreReview::CoRequestReviewImpl() {
  // The SDK is held for the whole flow, even if the engine's services are replaced meanwhile.
  const std::shared_ptr<IReviewSdk> manager = OutsideServices::Current().Set().review;
  // Without an SDK or an operation, both loops and both blocks below are skipped and the flow ends
  // silently.
  const std::shared_ptr<IReviewOperation> request =
      manager ? manager->RequestReviewFlow() : nullptr;
  while (request && !request->IsDone())
    co_await kelvo::NextFrame{};
  std::shared_ptr<IReviewOperation> launch;
  if (request) {
    kelvo::Log::Info("CoAndroidReview: RequestReviewFlow()");
    if (request->Error() != ReviewErrorCode::NoError) {
      kelvo::Log::Error(std::string("RequestReviewFlow Error: ") + ToString(request->Error()));
    } else {
      launch = manager->LaunchReviewFlow(request);
      kelvo::Log::Info("CoAndroidReview: LauncheReviewFlow()");
    }
  }
  // launch is still null after a failed request, so nothing more happens then.
  while (launch && !launch->IsDone())
    co_await kelvo::NextFrame{};
  if (launch) {
    if (launch->Error() != ReviewErrorCode::NoError) {
      kelvo::Log::Error(std::string("LaunchReviewFlow Error: ") + ToString(launch->Error()));
    }
    kelvo::Log::Info(std::string("CoAndroidReview end : ") + ToString(launch->Error()));
  }
}

}  // namespace Orvik::HyperCasual
