// fake_dialogs.h: the phone's dialogs for ad tests, answering only when the
// test says so.
//
//   FakeDialogs dialogs;                        // installed while it lives
//   ... code opens an alert ...
//   dialogs.Close(0);                           // the last alert's button 0, as a later frame would
//   FakeReview review;                          // installed while it lives
//   review.Finish(vb::ReviewErrorCode::NoError);   // ends the pending request or launch
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/dialogs/dialogs.h"

class FakeAlert : public vb::AlertHandle {
 public:
  std::string title, message;
  void Close(int button) {
    if (!open_) return;
    open_ = false;
    OnComplete(button);
  }
};

class FakeDialogs : public vb::NativeDialogs {
 public:
  FakeDialogs() { vb::NativeDialogs::SetCurrent(this); }
  ~FakeDialogs() override { vb::NativeDialogs::SetCurrent(nullptr); }

  bool giveNone = false;  // the dialog answers without a handle
  int shown = 0;
  std::vector<std::shared_ptr<FakeAlert>> alerts;

  std::shared_ptr<vb::AlertHandle> ShowAlert(const std::string& title, const std::string& message,
                                             const std::vector<std::string>&) override {
    ++shown;
    if (giveNone) return nullptr;
    auto a = std::make_shared<FakeAlert>();
    a->title = title;
    a->message = message;
    alerts.push_back(a);
    return a;
  }
  bool IsAlertOpen() const override { return OpenCount() > 0; }
  int OpenCount() const {
    int n = 0;
    for (auto& a : alerts) n += a->open() ? 1 : 0;
    return n;
  }
  void Close(int button) {
    if (!alerts.empty()) alerts.back()->Close(button);
  }
  void CloseAll() {
    for (auto& a : alerts) a->Close(0);
  }
};

class FakeReview : public vb::ReviewService, public vb::ReviewManager {
 public:
  FakeReview() { vb::ReviewService::SetCurrent(this); }
  ~FakeReview() override { vb::ReviewService::SetCurrent(nullptr); }

  int managers = 0, requests = 0, launches = 0;
  std::shared_ptr<vb::ReviewOperation<vb::PlayReviewInfo>> request;
  std::shared_ptr<vb::ReviewOperation<bool>> launch;

  std::shared_ptr<vb::ReviewManager> CreateManager() override {
    ++managers;
    return std::shared_ptr<vb::ReviewManager>(std::shared_ptr<void>(), this);
  }
  std::shared_ptr<vb::ReviewOperation<vb::PlayReviewInfo>> RequestReviewFlow() override {
    ++requests;
    request = std::make_shared<vb::ReviewOperation<vb::PlayReviewInfo>>();
    request->result.token = "info";
    return request;
  }
  std::shared_ptr<vb::ReviewOperation<bool>> LaunchReviewFlow(const vb::PlayReviewInfo&) override {
    ++launches;
    launch = std::make_shared<vb::ReviewOperation<bool>>();
    return launch;
  }
  // Ends the pending operation: the launch when there is one, else the request.
  void Finish(vb::ReviewErrorCode error, bool shown = true) {
    if (launch && !launch->isDone) {
      launch->error = error;
      launch->result = shown;
      launch->isDone = true;
    } else if (request && !request->isDone) {
      request->error = error;
      request->isDone = true;
    }
  }
};
