// safe_log_text.h: remote text made fit for one log line.
//
//   vb::Debug::Log("Current country: " + vb::SafeLogText(body, 64));
//
// Text from a server or a push message must not forge log lines: line
// breaks, tabs and other control characters (and DEL) become visible
// escapes (\n, \r, \t, \xHH), and anything past maxBytes is cut and marked
// with "...". Other bytes, UTF-8 included, pass unchanged (a cut never
// splits a UTF-8 sequence).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vb {

std::string SafeLogText(std::string_view text, size_t maxBytes = 200);

}  // namespace vb
