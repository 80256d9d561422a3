// web_url.h: the addresses the web client accepts, taken apart.
//
//   vb::WebUrl u;  std::string why;
//   if (!vb::ParseWebUrl("https://example.org:8443/country?x=1", u, &why)) Log(why);
//   u.scheme == "https"; u.host == "example.org"; u.port == 8443; u.target == "/country?x=1"
//
// Only http and https, with a host, an optional port (1-65535; 80 and 443 by
// default) and an optional path with query. No user names or passwords, no
// spaces or control characters anywhere, no fragment sent: anything else is
// refused with a reason, before any connection is tried.
#pragma once

#include <string>

namespace vb {

struct WebUrl {
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // without brackets for an IPv6 literal
  int port = 0;
  std::string target;  // path and query; "/" when the address has none
};

bool ParseWebUrl(const std::string& url, WebUrl& out, std::string* why = nullptr);

}  // namespace vb
