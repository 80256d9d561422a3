/*
 * Provides a Create that opens nothing: it returns null with a fixed reason.
 */
#include "platform/desktop/desktop.h"

namespace vb {

std::unique_ptr<DesktopPlatform> DesktopPlatform::Create(const DesktopConfig&, std::string& why) {
  why = "the window is not built yet";
  return nullptr;
}

}  // namespace vb
