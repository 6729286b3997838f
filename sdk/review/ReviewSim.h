#pragma once
// Stand-in of the store's in-app review: the request and the launch each complete after a few
// frames with a configured error code. In the window the launch shows a small rating prompt and
// completes when it is answered.

#include <memory>
#include <string>
#include <vector>

#include "framework/hypercasual/device/IDevice.h"
#include "framework/hypercasual/device/OutsideServices.h"
#include "kelvo/core/GameObject.h"
#include "sdk/SdkConfig.h"

namespace sdk {

class ReviewPrompt;

class ReviewSim final : public Orvik::HyperCasual::IReviewSdk,
                        public Orvik::HyperCasual::IFrameTicked {
 public:
  class Operation final : public Orvik::HyperCasual::IReviewOperation {
   public:
    Operation(int frames, Orvik::HyperCasual::ReviewErrorCode error, bool waitsForUser)
        : framesLeft_(frames), error_(error), waitsForUser_(waitsForUser) {}
    bool IsDone() const override { return done_; }
    Orvik::HyperCasual::ReviewErrorCode Error() const override { return error_; }

   private:
    friend class ReviewSim;
    int framesLeft_;
    Orvik::HyperCasual::ReviewErrorCode error_;
    bool waitsForUser_;
    bool done_ = false;
  };

  ReviewSim(SdkConfig::Review config, bool headless);
  ~ReviewSim() override;
  ReviewSim(const ReviewSim&) = delete;
  ReviewSim& operator=(const ReviewSim&) = delete;

  std::shared_ptr<Orvik::HyperCasual::IReviewOperation> RequestReviewFlow() override;
  std::shared_ptr<Orvik::HyperCasual::IReviewOperation> LaunchReviewFlow(
      const std::shared_ptr<Orvik::HyperCasual::IReviewOperation>& request) override;
  void Tick(float unscaledDelta) override;

  /// The rating prompt is waiting for an answer (window only).
  bool PromptOpen() const;
  /// Answers the prompt with 1 to 5 stars (0: dismissed); the launch completes.
  void AnswerPrompt(int stars);
  /// The prompt drawn in the window, or nullptr before one was opened (or headless).
  ReviewPrompt* View() const;
  int Requests() const { return requests_; }
  int Launches() const { return launches_; }
  int LastStars() const { return lastStars_; }

  /// "NoError", "InternalError", ...; unknown names warn and give InternalError.
  static Orvik::HyperCasual::ReviewErrorCode ParseError(const std::string& name);

 private:
  /// Builds the prompt's view in the current engine once a prompt is open.
  void UpdateView();

  SdkConfig::Review config_;
  bool headless_;
  std::vector<std::shared_ptr<Operation>> pending_;
  std::shared_ptr<Operation> prompt_;
  int requests_ = 0;
  int launches_ = 0;
  int lastStars_ = -1;
  kelvo::Ref<ReviewPrompt> view_;
};

}  // namespace sdk
