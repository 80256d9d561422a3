/*
 * Schedules the token and the configured messages at construction, and Push adds further ones
 * later. Each becomes a delayed event that is traced first and then raised to the subscribers.
 */
#include "platform/services/sim_push_messaging.h"

#include "platform/engine/engine.h"
#include "platform/engine/sim_events.h"

namespace vb {

SimPushMessaging::SimPushMessaging(PushSimSettings settings) : settings_(std::move(settings)) {
  PushMessaging::SetCurrent(this);
  Engine* e = Engine::Current();
  // Post takes a delay but `at` counts from engine start, so the elapsed time is subtracted: `at`
  // 5 with 2 seconds gone waits 3. Without an engine the full `at` is the delay.
  const double now = e ? e->realtimeSinceStartup() : 0;
  SimEvents::Post(settings_.tokenLatency, [this] {
    trace_.Event("TokenReceived", {{"token", settings_.token}});
    TokenReceived(this, TokenReceivedEventArgs{settings_.token});
  }, life_);
  for (const PushSimMessage& m : settings_.messages)
    SimEvents::Post(m.at - now, [this, m] { Raise(m.title, m.body); }, life_);
}

SimPushMessaging::~SimPushMessaging() {
  if (&PushMessaging::Current() == this) PushMessaging::SetCurrent(nullptr);
}

void SimPushMessaging::Push(const std::string& title, const std::string& body) {
  trace_.Call("Push", {{"title", title}, {"body", body}});
  SimEvents::Post(0, [this, title, body] { Raise(title, body); }, life_);
}

void SimPushMessaging::Raise(const std::string& title, const std::string& body) {
  trace_.Event("MessageReceived", {{"title", title}, {"body", body}});
  MessageReceivedEventArgs args;
  // Data stays empty: a simulated message has a notification part only.
  args.Message.Notification = PushNotification{title, body};
  MessageReceived(this, args);
}

}  // namespace vb
