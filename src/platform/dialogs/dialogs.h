// dialogs.h: the phone's own dialogs the game opens: the native alert
// (alert_dialog.h) and the in-app review sheet (review_service.h). Each has
// an interface with a null implementation (nothing opens, nothing answers)
// and the simulation the app installs.
//
//   auto alert = vb::NativeDialogs::Current().ShowAlert("Try Later", "Ad is Not Available right now.");
//   if (alert) alert->OnComplete += &Closed;              // gets the pressed button's index
//
//   auto manager = vb::ReviewService::Current().CreateManager();
//   auto request = manager->RequestReviewFlow();          // co_await vb::WaitUntil([&] { return request->isDone; });
#pragma once

#include "platform/dialogs/alert_dialog.h"
#include "platform/dialogs/review_service.h"
