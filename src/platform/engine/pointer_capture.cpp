/*
 * Keeps one process-wide flag, false until set; the last call wins.
 */
#include "platform/engine/pointer_capture.h"

namespace vb {
namespace {
bool g_wanted = false;
}
void PointerCapture::Set(bool captured) { g_wanted = captured; }
bool PointerCapture::Wanted() { return g_wanted; }
}  // namespace vb
