/*
 * Holds one process-wide bridge pointer, not owned, with a shared do-nothing bridge as fallback.
 */
#include "platform/device/android_bridge.h"

namespace vb {

namespace {
AndroidBridge* current = nullptr;
}

AndroidBridge& AndroidBridge::Current() {
  static NullAndroidBridge none;
  return current ? *current : none;
}

void AndroidBridge::SetCurrent(AndroidBridge* bridge) { current = bridge; }

}  // namespace vb
