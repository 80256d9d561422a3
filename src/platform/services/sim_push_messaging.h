// sim_push_messaging.h: push messages simulated: a registration token soon
// after start and notifications at the times a scenario's "push" list gives
// (or a script's `at T push TITLE | BODY` line).
//
//   vb::PushSimSettings s;  s.messages = {{5, "Hello", "A new build awaits"}};
//   vb::SimPushMessaging push(s);    // PushMessaging::Current() while it lives
//   push.Push("Title", "Body");      // raised in a later frame
//
// Times are seconds of real time since the engine started; a message whose
// time has passed when the service is made comes in the next frame. Both
// events arrive on the main thread and are traced as piece "push".
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/trace.h"
#include "platform/services/push_messaging.h"

namespace vb {

struct PushSimMessage {
  double at = 0;
  std::string title, body;
};

struct PushSimSettings {
  std::string token = "sim-push-token";
  double tokenLatency = 0.5;
  std::vector<PushSimMessage> messages;
};

class SimPushMessaging : public PushMessaging {
 public:
  explicit SimPushMessaging(PushSimSettings settings = {});
  ~SimPushMessaging() override;
  SimPushMessaging(const SimPushMessaging&) = delete;
  SimPushMessaging& operator=(const SimPushMessaging&) = delete;

  // A notification now: raised in a later frame.
  void Push(const std::string& title, const std::string& body);

 private:
  void Raise(const std::string& title, const std::string& body);

  PushSimSettings settings_;
  TracePiece trace_{"push"};
  std::shared_ptr<int> life_ = std::make_shared<int>(0);
};

}  // namespace vb
