// services_fixture.h: the first scene's services object on a manual clock,
// with fake services, for the services manager's tests.
//
//   ServicesTest: Make() puts an AdController (the live one) and the manager
//   on one object; Step() runs frames; `order` records the two events.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/AdController.h"
#include "analytics/ZorbAnalysisManager.h"
#include "engine_fixture.h"
#include "fake_services.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"

// Named apart from other tests' fakes, which may share these names.
namespace analytics_test {

class ServicesTest : public EngineTest {
 protected:
  ServicesTest() : EngineTest(0.1) {}
  void SetUp() override {
    vb::Debug::SetFilter(vb::LogLevel::Info);
    vb::SystemInfo::SetDeviceUniqueIdentifier("dev-1");
  }
  void TearDown() override {
    // Destroyed while the fakes still live: the manager lets go of them.
    if (go) vb::Object::Destroy(go);
    engine.Step();
    AdController::instance.reset();
    AdController::onFirebaseRemoteConfigSuccess.Clear();
    vb::Debug::SetFilter(vb::LogLevel::Info);
    vb::SystemInfo::SetDeviceUniqueIdentifier("");
  }

  // The services object; the manager wakes at once and starts next frame.
  ZorbAnalysisManager* Make(bool withController = true) {
    go = vb::GameObject::Create("Services");
    if (withController) {
      controller = go->AddComponent<AdController>();
      AdController::instance = controller;
      // The controller narrows the log when it wakes; these tests read every line.
      vb::Debug::SetFilter(vb::LogLevel::Info);
    }
    manager = go->AddComponent<ZorbAnalysisManager>();
    manager->adController = controller;
    manager->OnFirebaseInitialized += vb::Delegate<>(this, &kInit, [this] { order.push_back("initialized"); });
    manager->OnRemoteConfigInitialized += vb::Delegate<>(this, &kReady, [this] { order.push_back("ready"); });
    return manager;
  }
  // The manager through start-up with the services available.
  void StartAvailable() {
    if (!manager) Make();
    engine.Step();
    deps.Answer(vb::DependencyStatus::Available);
    StepUntil([&] { return !order.empty(); }, 10);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) engine.Step();
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& o : order) n += o == what;
    return n;
  }

  static inline const char kInit = 0, kReady = 0;
  StaticsGuard statics;
  FakeDependencyCheck deps;
  FakeRemoteConfig remote;
  FakeAnalytics analytics;
  FakePush push;
  FakeCrash crash;
  vb::GameObject* go = nullptr;
  AdController* controller = nullptr;
  ZorbAnalysisManager* manager = nullptr;
  std::vector<std::string> order;
};

}  // namespace analytics_test

using namespace analytics_test;
