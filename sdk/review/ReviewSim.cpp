/*
 * Simulates a review flow in two steps, request and launch. Each returns an Operation at once,
 * which Tick counts down and marks done, so nothing completes unless Tick is called. A launch with
 * a prompt also waits for AnswerPrompt; pending_ holds the unfinished operations and prompt_ the
 * one waiting for an answer.
 */
#include "sdk/review/ReviewSim.h"

#include <algorithm>

#include "kelvo/core/Engine.h"
#include "kelvo/core/Log.h"
#include "sdk/review/ReviewPrompt.h"

namespace sdk {

using Orvik::HyperCasual::IReviewOperation;
using Orvik::HyperCasual::ReviewErrorCode;

ReviewSim::ReviewSim(SdkConfig::Review config, bool headless)
    : config_(std::move(config)), headless_(headless) {}

ReviewSim::~ReviewSim() {
  if (ReviewPrompt* view = view_.Get())
    view->Detach();
}

ReviewPrompt* ReviewSim::View() const {
  return view_.Get();
}

void ReviewSim::UpdateView() {
  // Tick calls this too, so a prompt opened while no engine was current gets its view later. An
  // existing view is used again.
  if (view_ || !PromptOpen() || !kelvo::Engine::Current())
    return;
  view_ = ReviewPrompt::Create(*this);
}

ReviewErrorCode ReviewSim::ParseError(const std::string& name) {
  // Codes are tried from 0 up to NetworkError; one added after that would not be found.
  for (int i = 0; i <= static_cast<int>(ReviewErrorCode::NetworkError); ++i) {
    const auto code = static_cast<ReviewErrorCode>(i);
    if (name == Orvik::HyperCasual::ToString(code))
      return code;
  }
  kelvo::Log::Warning("sdk: unknown review error \"" + name + "\"; using InternalError");
  return ReviewErrorCode::InternalError;
}

std::shared_ptr<IReviewOperation> ReviewSim::RequestReviewFlow() {
  ++requests_;
  auto op =
      std::make_shared<Operation>(config_.requestFrames, ParseError(config_.requestError), false);
  pending_.push_back(op);
  return op;
}

std::shared_ptr<IReviewOperation> ReviewSim::LaunchReviewFlow(
    const std::shared_ptr<IReviewOperation>& request) {
  ++launches_;
  ReviewErrorCode error = ParseError(config_.launchError);
  // Launching needs a finished request without error. The failure still arrives through the
  // operation, after launchFrames.
  if (!request || !request->IsDone() || request->Error() != ReviewErrorCode::NoError) {
    error = ReviewErrorCode::InvalidRequest;
  }
  // The prompt only opens for a flow that can run.
  const bool prompt = !headless_ && error == ReviewErrorCode::NoError;
  auto op = std::make_shared<Operation>(config_.launchFrames, error, prompt);
  pending_.push_back(op);
  if (prompt) {
    prompt_ = op;
    UpdateView();
  }
  return op;
}

void ReviewSim::Tick(float) {
  for (const auto& op : pending_) {
    // A count of 2 completes on the second Tick; counts of 1 and 0 both complete on the first.
    if (op->framesLeft_ > 0)
      --op->framesLeft_;
    if (op->framesLeft_ <= 0 && !op->waitsForUser_)
      op->done_ = true;
  }
  std::erase_if(pending_, [](const auto& op) { return op->done_; });
  UpdateView();
}

bool ReviewSim::PromptOpen() const {
  return prompt_ && !prompt_->done_;
}

void ReviewSim::AnswerPrompt(int stars) {
  if (!PromptOpen())
    return;
  lastStars_ = std::clamp(stars, 0, 5);
  // This only ends the wait: the next Tick with no frames left sets done_, and pending_ keeps the
  // operation until then.
  prompt_->waitsForUser_ = false;
  prompt_.reset();
}

}  // namespace sdk
