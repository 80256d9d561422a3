/*
 * Cuts a query at & and = first and decodes each piece afterwards, so an escaped %26 or %3D stays
 * inside its name or value. Lookup by name parses the whole query again on each call.
 */
#include "platform/web/web_query.h"

namespace vb {
namespace {

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string Decode(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < s.size() && Hex(s[i + 1]) >= 0 && Hex(s[i + 2]) >= 0) {
      // For "%2F" this is 2 * 16 + 15 = 47, a slash.
      out += static_cast<char>(Hex(s[i + 1]) * 16 + Hex(s[i + 2]));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> ParseWebQuery(const std::string& query) {
  std::vector<std::pair<std::string, std::string>> out;
  size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
  // A fragment is the page's, not the query's.
  size_t end = query.find('#', start);
  if (end == std::string::npos) end = query.size();
  while (start < end) {
    size_t amp = query.find('&', start);
    // An & in the fragment must not stretch the part: "?a=1#x&b=2" has end 4 and amp 6, so the
    // part is "a=1" and the loop ends.
    if (amp == std::string::npos || amp > end) amp = end;
    std::string part = query.substr(start, amp - start);
    start = amp + 1;
    if (part.empty()) continue;
    size_t eq = part.find('=');
    if (eq == std::string::npos)
      out.emplace_back(Decode(part), "");
    else
      out.emplace_back(Decode(part.substr(0, eq)), Decode(part.substr(eq + 1)));
  }
  return out;
}

std::string WebQueryValue(const std::string& query, const std::string& name, const std::string& def) {
  // Names match decoded and by exact case; "?x" gives x an empty value, not def.
  for (const auto& [n, v] : ParseWebQuery(query))
    if (n == name) return v;
  return def;
}

}  // namespace vb
