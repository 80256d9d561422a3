/*
 * Takes an address apart from left to right: length and bytes, scheme, host, port, then target.
 * The first problem returns through Fail with its reason, and out is written after the last check,
 * so a refused address leaves it unchanged.
 */
#include "platform/web/web_url.h"

#include <cctype>

namespace vb {
namespace {

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

bool HostChar(char c) {
  // The cast matters: isalnum is undefined for a negative char, which bytes above 0x7F can be.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

}  // namespace

bool ParseWebUrl(const std::string& url, WebUrl& out, std::string* why) {
  if (url.empty()) return Fail(why, "empty address");
  if (url.size() > 4096) return Fail(why, "address longer than 4096 characters");
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return Fail(why, "address has a space or a control character");
  }
  size_t sep = url.find("://");
  if (sep == std::string::npos || sep == 0) return Fail(why, "address has no scheme (http:// or https://)");
  std::string scheme;
  for (size_t i = 0; i < sep; ++i) scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(url[i])));
  int defaultPort;
  if (scheme == "http")
    defaultPort = 80;
  else if (scheme == "https")
    defaultPort = 443;
  else
    return Fail(why, "unsupported scheme \"" + scheme + "\" (only http and https)");

  size_t authStart = sep + 3;
  // The host part ends at whichever of these comes first, so an @ or a colon later in the path or
  // query is not examined as part of it.
  size_t authEnd = url.find_first_of("/?#", authStart);
  if (authEnd == std::string::npos) authEnd = url.size();
  std::string auth = url.substr(authStart, authEnd - authStart);
  if (auth.find('@') != std::string::npos) return Fail(why, "address has a user name");

  std::string host, portText;
  // An IPv6 literal has colons of its own, so the port is looked for after the bracket: [::1]:8080
  // gives host ::1 and port text 8080.
  if (!auth.empty() && auth[0] == '[') {
    size_t close = auth.find(']');
    if (close == std::string::npos) return Fail(why, "address has an unclosed [ in its host");
    host = auth.substr(1, close - 1);
    std::string rest = auth.substr(close + 1);
    if (!rest.empty()) {
      if (rest[0] != ':') return Fail(why, "address has text after its host");
      portText = rest.substr(1);
      if (portText.empty()) return Fail(why, "address has an empty port");
    }
    if (host.empty()) return Fail(why, "address has no host");
    for (char c : host)
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.')
        return Fail(why, "address has a bad IPv6 host");
  } else {
    size_t colon = auth.find(':');
    host = auth.substr(0, colon);
    if (colon != std::string::npos) {
      portText = auth.substr(colon + 1);
      if (portText.empty()) return Fail(why, "address has an empty port");
    }
    if (host.empty()) return Fail(why, "address has no host");
    for (char c : host)
      if (!HostChar(c)) return Fail(why, "address has a bad character in its host");
  }

  int port = defaultPort;
  if (!portText.empty()) {
    // Five digits reach 99999 at most, so the sum below can't overflow an int; the range check
    // follows it. Leading zeros count towards the five.
    if (portText.size() > 5) return Fail(why, "address has a port out of range");
    port = 0;
    for (char c : portText) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return Fail(why, "address has a port that is not a number");
      port = port * 10 + (c - '0');
    }
    if (port < 1 || port > 65535) return Fail(why, "address has a port out of range");
  }

  std::string target = url.substr(authEnd);
  if (size_t hash = target.find('#'); hash != std::string::npos) target.erase(hash);
  // A query may follow the host directly: ?x=1#top loses #top above and becomes /?x=1 here.
  if (target.empty() || target[0] != '/') target.insert(0, "/");

  out.scheme = scheme;
  out.host = host;
  out.port = port;
  out.target = target;
  return true;
}

}  // namespace vb
