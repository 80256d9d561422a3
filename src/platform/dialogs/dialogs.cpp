/*
 * Keeps one current dialog service and one current review service, and falls back to a null
 * implementation while none is installed, so callers can use Current() without a check. The
 * pointers don't own what they point to: whoever calls SetCurrent must call it again with null
 * before the object dies, as the simulations do in their destructors.
 */
#include "platform/dialogs/dialogs.h"

namespace vb {

namespace {
NativeDialogs* currentDialogs = nullptr;
ReviewService* currentReview = nullptr;

class NullReviewManager : public ReviewManager {
 public:
  // The operation comes back already done, so a caller that waits on isDone goes on at once and
  // finds the error.
  std::shared_ptr<ReviewOperation<PlayReviewInfo>> RequestReviewFlow() override {
    auto op = std::make_shared<ReviewOperation<PlayReviewInfo>>();
    op->isDone = true;
    op->error = ReviewErrorCode::ErrorPlayStoreNotFound;
    return op;
  }
  std::shared_ptr<ReviewOperation<bool>> LaunchReviewFlow(const PlayReviewInfo&) override {
    auto op = std::make_shared<ReviewOperation<bool>>();
    op->isDone = true;
    op->error = ReviewErrorCode::ErrorPlayStoreNotFound;
    return op;
  }
};
}  // namespace

NativeDialogs& NativeDialogs::Current() {
  static NullNativeDialogs none;
  return currentDialogs ? *currentDialogs : none;
}
void NativeDialogs::SetCurrent(NativeDialogs* dialogs) { currentDialogs = dialogs; }

ReviewService& ReviewService::Current() {
  static NullReviewService none;
  return currentReview ? *currentReview : none;
}
void ReviewService::SetCurrent(ReviewService* service) { currentReview = service; }

std::shared_ptr<ReviewManager> NullReviewService::CreateManager() { return std::make_shared<NullReviewManager>(); }

const char* ToString(ReviewErrorCode code) {
  switch (code) {
    case ReviewErrorCode::NoError: return "NoError";
    case ReviewErrorCode::ErrorRequestFlowInvalid: return "ErrorRequestFlowInvalid";
    case ReviewErrorCode::ErrorLaunchFlowInvalid: return "ErrorLaunchFlowInvalid";
    case ReviewErrorCode::ErrorPlayStoreNotFound: return "ErrorPlayStoreNotFound";
    case ReviewErrorCode::ErrorGeneric: return "ErrorGeneric";
  }
  // Reached only by a value outside the enum, such as one cast from an integer.
  return "ErrorGeneric";
}

}  // namespace vb
