// review_service.h: the store's in-app review service.
//
//   auto manager = vb::ReviewService::Current().CreateManager();
//   auto request = manager->RequestReviewFlow();
//   co_await vb::WaitUntil([&] { return request->isDone; });
//   if (request->error != vb::ReviewErrorCode::NoError) { log; co_return; }
//   auto launch = manager->LaunchReviewFlow(request->result);
//   co_await vb::WaitUntil([&] { return launch->isDone; });
//
// Operations complete on the main thread in a later frame. The null
// service's operations end at once with ErrorPlayStoreNotFound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vb {

enum class ReviewErrorCode : int32_t { NoError = 0, ErrorRequestFlowInvalid, ErrorLaunchFlowInvalid, ErrorPlayStoreNotFound, ErrorGeneric };
const char* ToString(ReviewErrorCode code);

struct PlayReviewInfo {
  std::string token;
};

template <class T>
struct ReviewOperation {
  bool isDone = false;
  ReviewErrorCode error = ReviewErrorCode::NoError;
  T result{};
};

class ReviewManager {
 public:
  virtual ~ReviewManager() = default;
  virtual std::shared_ptr<ReviewOperation<PlayReviewInfo>> RequestReviewFlow() = 0;
  // The result is true when the sheet was shown (not whether the user rated).
  virtual std::shared_ptr<ReviewOperation<bool>> LaunchReviewFlow(const PlayReviewInfo& info) = 0;
};

class ReviewService {
 public:
  virtual ~ReviewService() = default;
  static ReviewService& Current();
  static void SetCurrent(ReviewService* service);
  virtual std::shared_ptr<ReviewManager> CreateManager() = 0;
};

class NullReviewService : public ReviewService {
 public:
  std::shared_ptr<ReviewManager> CreateManager() override;
};

}  // namespace vb
