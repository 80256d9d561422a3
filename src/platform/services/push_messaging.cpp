/*
 * Keeps a borrowed pointer to the installed push service and falls back to one shared null
 * service.
 */
#include "platform/services/push_messaging.h"

namespace vb {

namespace {
PushMessaging* current = nullptr;
}

PushMessaging& PushMessaging::Current() {
  static NullPushMessaging none;
  return current ? *current : none;
}

void PushMessaging::SetCurrent(PushMessaging* service) { current = service; }

}  // namespace vb
