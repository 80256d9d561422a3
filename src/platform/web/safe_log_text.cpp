/*
 * Picks the cut point first, then escapes byte by byte, so maxBytes bounds the input that is read;
 * escapes and the closing dots can make the result longer.
 */
#include "platform/web/safe_log_text.h"

namespace vb {

std::string SafeLogText(std::string_view text, size_t maxBytes) {
  std::string out;
  size_t end = text.size();
  bool cut = end > maxBytes;
  if (cut) {
    end = maxBytes;
    // Back up to the start of a UTF-8 sequence.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  }
  out.reserve(end + 8);
  static const char* hex = "0123456789ABCDEF";
  for (size_t i = 0; i < end; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else if (c == '\\') {
      // Doubled so that a backslash and an n in the text don't read as an escaped line break.
      out += "\\\\";
    } else {
      out += static_cast<char>(c);
    }
  }
  if (cut) out += "...";
  return out;
}

}  // namespace vb
