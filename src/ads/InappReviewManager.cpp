/*
 * Runs the store review as one coroutine of two asynchronous steps, request then launch, each
 * polled until isDone. The launch needs the result of the request, so a failed first step ends the
 * routine.
 */
#include "ads/InappReviewManager.h"

#include "ads/AdConstants.h"
#include "platform/dialogs/review_service.h"
#include "platform/engine/log.h"

using vb::Debug;

vb::Routine InappReviewManager::requireRate() {
  // Waits in real time, so the flow also starts while the time scale is 0.
  co_await vb::WaitForSecondsRealtime(0.1f);
  std::shared_ptr<vb::ReviewManager> manager = vb::ReviewService::Current().CreateManager();
  // A missing manager and a missing request both end up as null here, so one check covers them.
  auto request = manager ? manager->RequestReviewFlow() : nullptr;
  if (!request) {
    Debug::Log(AdConstants::Colorize("No review service", "orange", false));
    co_return;
  }
  // The frame keeps the operations alive; the waits only look at them.
  co_await vb::WaitUntil([op = request.get()] { return op->isDone; });
  if (request->error != vb::ReviewErrorCode::NoError) {
    Debug::Log(AdConstants::Colorize(vb::ToString(request->error), "orange", false));
    co_return;
  }
  auto launch = manager->LaunchReviewFlow(request->result);
  if (!launch) co_return;
  co_await vb::WaitUntil([op = launch.get()] { return op->isDone; });
  if (launch->error != vb::ReviewErrorCode::NoError) {
    Debug::Log(AdConstants::Colorize(vb::ToString(launch->error), "orange", false));
    co_return;
  }
  if (launch->result) Debug::Log(AdConstants::Colorize("Rate Us operation successfull", "green", false));
}

void InappReviewManager::showRateMenu() { StartCoroutine(requireRate()); }
