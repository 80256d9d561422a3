// sim_review.h: the store's in-app review service simulated, with its
// sheet drawn on the "SimDialogs" overlay as /SimDialogs/review ("star1"
// to "star5" and "notNow" close it).
//
//   vb::ReviewSimSettings s;  s.closeAfter = 2;      // the user closes it by itself after 2 s
//   vb::SimReview review(s);                          // ReviewService::Current() while it lives
//
// A request ends after its latency with its scripted error (none: a review
// info); a launch with an error ends after its latency with it; otherwise
// the sheet opens after the latency and the launch ends, without error and
// with true, when the sheet closes. The open sheet pauses the app, as the
// store's own activity does on a phone (Engine::CoverApp); the app resumes
// in the frame the launch ends. Traced as piece "review".
#pragma once

#include <memory>
#include <optional>

#include "platform/dialogs/review_service.h"
#include "platform/engine/trace.h"

namespace vb {

struct ReviewSimSettings {
  double requestLatency = 0.5;
  ReviewErrorCode requestResult = ReviewErrorCode::NoError;
  double launchLatency = 0.5;
  ReviewErrorCode launchResult = ReviewErrorCode::NoError;
  std::optional<double> closeAfter;  // after the sheet opens; none: the user closes it
};
// "ok" or a ReviewErrorCode's name; false for another text.
bool ParseReviewResult(const std::string& text, ReviewErrorCode& out);

class SimReview : public ReviewService {
 public:
  explicit SimReview(ReviewSimSettings settings = {});
  ~SimReview() override;
  SimReview(const SimReview&) = delete;
  SimReview& operator=(const SimReview&) = delete;

  std::shared_ptr<ReviewManager> CreateManager() override;
  bool sheetOpen() const { return sheetOpen_; }

 private:
  class Manager;
  void OpenSheet(std::shared_ptr<ReviewOperation<bool>> op);
  void CloseSheet(const char* how);

  ReviewSimSettings settings_;
  TracePiece trace_{"review"};
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
  bool sheetOpen_ = false;
  std::shared_ptr<ReviewOperation<bool>> sheetOp_;
  int sheet_ = 0;
};

}  // namespace vb
