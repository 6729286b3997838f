#pragma once
// The in-app store review flow: request, then launch; errors are logged with their code names.
// Whether the user left a review is never reported.

#include <functional>

#include "kelvo/core/Component.h"
#include "kelvo/routine/Routine.h"

namespace Orvik::HyperCasual {

class StoreReview {
 public:
  /// Routine running the review flow on the current engine's review SDK.
  static kelvo::Routine CoRequestReview();
  /// The same, then `onComplete` when given.
  static kelvo::Routine CoRequestReview(std::function<void()> onComplete);
  /// Starts CoRequestReview(onComplete) as a routine owned by `runner`.
  static void RequestReview(kelvo::Component& runner, std::function<void()> onComplete = {});

 private:
  static kelvo::Routine CoRequestReviewImpl();
};

}  // namespace Orvik::HyperCasual
