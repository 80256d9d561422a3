// rating_fixture.h: an ad controller object with its review component, a
// recording analytics manager and a fresh store, for the rate-us tests.
//
//   class MyTest : public RatingTest {};
//   AddController();  AddAnalytics();  ... analytics->events ...
#pragma once

#include <string>
#include <vector>

#include "ads/AdController.h"
#include "ads/AdsAnalytics.h"
#include "ads/InappReviewManager.h"
#include "engine_fixture.h"
#include "fake_dialogs.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

struct RecordingAnalytics : vb::MonoBehaviour, AdsAnalytics {
  std::vector<std::string> events;
  void CustomEvent(const std::string& e) override { events.push_back(e); }
};

class RatingTest : public EngineTest {
 protected:
  RatingTest() { vb::PlayerPrefs::DeleteAll(); }
  ~RatingTest() override {
    AdController::instance.reset();
    AdsAnalytics::Register(nullptr, nullptr);
    vb::PlayerPrefs::DeleteAll();
  }
  AdController* AddController() {
    vb::GameObject* go = vb::GameObject::Create("AdController");
    auto* c = go->AddComponent<AdController>();
    c->iapInstance = go->AddComponent<InappReviewManager>();
    AdController::instance = c;
    // A new controller narrows the log to warnings; these tests read information lines.
    vb::Debug::SetFilter(vb::LogLevel::Info);
    return c;
  }
  RecordingAnalytics* AddAnalytics() {
    auto* a = vb::GameObject::Create("Analytics")->AddComponent<RecordingAnalytics>();
    AdsAnalytics::Register(a, a);
    return a;
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Step();
  }
  FakeReview review;
  vb::LogCapture log;
};
