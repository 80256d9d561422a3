/*
 * Turns a caught exception into one error log line; a null message becomes "unknown exception".
 */
#include "platform/ui/ui_event.h"

#include "platform/engine/log.h"

namespace vb {

void ReportUIException(const std::string& where, const char* what) {
  Debug::LogError("UI: " + where + " threw: " + (what ? what : "unknown exception"));
}

}  // namespace vb
