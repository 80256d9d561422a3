/*
 * Works byte by byte: the limit counts source bytes, not escaped output, and a cut can split a
 * multi-byte character.
 */
#include "analytics/RemoteText.h"

#include <cstdio>

std::string RemoteText::ForLog(const std::string& text, size_t limit) {
  const size_t shown = text.size() < limit ? text.size() : limit;
  std::string out;
  out.reserve(shown);
  for (size_t i = 0; i < shown; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7f) {
      // Holds four characters and the terminator, as in \x0a for a newline.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (shown < text.size()) out += "...(" + std::to_string(text.size() - shown) + " more bytes)";
  return out;
}
