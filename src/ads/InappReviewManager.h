// InappReviewManager.h: sends a satisfied player on to the store's in-app
// review sheet. It sits on the ad controller's object, which keeps it in
// `iapInstance`.
//
//   if (AdController::instance && AdController::instance->iapInstance)
//     AdController::instance->iapInstance->StartCoroutine(AdController::instance->iapInstance->requireRate());
//
// The routine asks the review service (platform/dialogs/review_service.h)
// for the flow and launches it; an error of either step is logged in orange
// and ends it. The player's rating is recorded before, by the caller.
#pragma once

#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class InappReviewManager : public vb::MonoBehaviour {
 public:
  // Requests and launches the review flow.
  vb::Routine requireRate();
  // The same routine, started on this component.
  void showRateMenu();
};
