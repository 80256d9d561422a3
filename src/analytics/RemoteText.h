// RemoteText.h: text that came from outside (remote values, server answers,
// push messages) made safe for the log: control characters are written as
// \xNN so no remote text can start a log line of its own, and long text is
// cut with a note of how much was left out.
//
//   vb::Debug::Log("Current country: " + RemoteText::ForLog(body, 64));
#pragma once

#include <cstddef>
#include <string>

class RemoteText {
 public:
  static constexpr size_t kNoLimit = static_cast<size_t>(-1);
  // At most `limit` bytes of `text` are shown.
  static std::string ForLog(const std::string& text, size_t limit = kNoLimit);
};
