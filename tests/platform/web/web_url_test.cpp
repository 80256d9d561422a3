// Addresses taken apart, and remote text made safe for the log.
#include "platform/web/web_url.h"

#include <gtest/gtest.h>

#include "platform/web/safe_log_text.h"

namespace vb {
namespace {

TEST(WebUrlTest, GoodAddressesGiveSchemeHostPortAndTarget) {
  struct Case {
    std::string url, scheme, host;
    int port;
    std::string target;
  } cases[] = {
      {"http://127.0.0.1/country", "http", "127.0.0.1", 80, "/country"},
      {"https://example.org", "https", "example.org", 443, "/"},
      {"HTTPS://Example.org:8443/a/b?x=1&y=2#frag", "https", "Example.org", 8443, "/a/b?x=1&y=2"},
      {"http://host?q=1", "http", "host", 80, "/?q=1"},
      {"http://[::1]:8080/x", "http", "::1", 8080, "/x"},
      {"http://a-b.c_d:65535/", "http", "a-b.c_d", 65535, "/"},
  };
  for (const Case& c : cases) {
    WebUrl u;
    std::string why;
    ASSERT_TRUE(ParseWebUrl(c.url, u, &why)) << c.url << ": " << why;
    EXPECT_EQ(u.scheme, c.scheme) << c.url;
    EXPECT_EQ(u.host, c.host) << c.url;
    EXPECT_EQ(u.port, c.port) << c.url;
    EXPECT_EQ(u.target, c.target) << c.url;
  }
}

// The output may be written only on success, so "kept" has to survive all five refusals. The
// reason argument is left out here, as it is optional.
TEST(WebUrlTest, ARefusedAddressLeavesTheOutputAlone) {
  WebUrl u;
  u.host = "kept";
  EXPECT_FALSE(ParseWebUrl("gopher://x/", u));
  EXPECT_FALSE(ParseWebUrl(std::string(5000, 'h'), u));
  EXPECT_FALSE(ParseWebUrl("http://[]/", u));
  EXPECT_FALSE(ParseWebUrl("http://[::1]x/", u));
  EXPECT_FALSE(ParseWebUrl("http://[zz]/", u));
  EXPECT_EQ(u.host, "kept");
}

// The dots come on top of the cap: "abcdef" with cap 3 gives three letters and then "...". The row
// with the NUL passes its length, 6, because a plain literal would end at the zero byte.
TEST(SafeLogTextTest, EscapesControlsAndCapsWithoutSplittingUtf8) {
  struct Case {
    std::string in;
    size_t cap;
    std::string out;
  } cases[] = {
      {"RU", 10, "RU"},
      {"RU\nI forged line", 100, "RU\\nI forged line"},
      {"a\rb\tc\x1b[31m\x7f", 100, "a\\rb\\tc\\x1B[31m\\x7F"},
      {"back\\slash", 100, "back\\\\slash"},
      {std::string("nul\0in", 6), 100, "nul\\x00in"},
      {"abcdef", 3, "abc..."},
      {"\xC3\xA9\xC3\xA9", 3, "\xC3\xA9..."},  // é é: the cut backs off to a whole character
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(SafeLogText(c.in, c.cap), c.out) << c.in;
}

}  // namespace
}  // namespace vb
