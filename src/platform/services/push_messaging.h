// push_messaging.h: push messages as the game receives them: a new
// registration token, and incoming messages with an optional notification
// part and a data map.
//
//   auto& push = vb::PushMessaging::Current();
//   push.TokenReceived += vb::Bind<&ZorbAnalysisManager::OnTokenReceived>(this);
//   push.MessageReceived += vb::Bind<&ZorbAnalysisManager::OnMessageReceived>(this);
//
// Events arrive on the main thread. Titles, bodies and data are remote text:
// whoever logs them escapes them. The null service never raises anything.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/engine/event.h"

namespace vb {

struct PushNotification {
  std::string Title;
  std::string Body;
};

struct PushMessage {
  std::optional<PushNotification> Notification;
  std::map<std::string, std::string> Data;
};

struct TokenReceivedEventArgs {
  std::string Token;
};

struct MessageReceivedEventArgs {
  PushMessage Message;
};

class PushMessaging {
 public:
  virtual ~PushMessaging() = default;

  // The installed service, else the null one. SetCurrent(nullptr) restores it.
  static PushMessaging& Current();
  static void SetCurrent(PushMessaging* service);

  // The sender (this service) comes first, as the handlers expect it.
  Event<const PushMessaging*, const TokenReceivedEventArgs&> TokenReceived;
  Event<const PushMessaging*, const MessageReceivedEventArgs&> MessageReceived;
};

class NullPushMessaging : public PushMessaging {};

}  // namespace vb
