/*
 * Checks how a query string is split into decoded name and value pairs, and how one value is
 * looked up by name with a default.
 */
#include "platform/web/web_query.h"

#include <gtest/gtest.h>

namespace vb {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

TEST(WebQueryTest, NamesAndValuesInOrder) {
  struct Case {
    const char* query;
    Pairs expected;
  } cases[] = {
      {"", {}},
      {"?", {}},
      {"?scene=2&headless", {{"scene", "2"}, {"headless", ""}}},
      {"scene=2", {{"scene", "2"}}},
      {"?a=1&&b=2&", {{"a", "1"}, {"b", "2"}}},
      {"?sim=my%20file.json&x=a+b", {{"sim", "my file.json"}, {"x", "a b"}}},
      {"?url=http%3A%2F%2F127.0.0.1%3A8000%2F", {{"url", "http://127.0.0.1:8000/"}}},
      {"?v=a=b", {{"v", "a=b"}}},
      {"?a=%4&b=%zz&c=%", {{"a", "%4"}, {"b", "%zz"}, {"c", "%"}}},
      {"?a=1#frag&b=2", {{"a", "1"}}},
      {"?a=1&a=2", {{"a", "1"}, {"a", "2"}}},
  };
  // The cases fix the edge rules: only the first = splits, so v=a=b gives "a=b"; a broken escape
  // such as %zz stays as written; # ends the query.
  for (const Case& c : cases) EXPECT_EQ(ParseWebQuery(c.query), c.expected) << c.query;
}

TEST(WebQueryTest, ValueIsTheFirstOrTheDefault) {
  EXPECT_EQ(WebQueryValue("?fullscreen=1&fullscreen=0", "fullscreen"), "1");
  EXPECT_EQ(WebQueryValue("?scene=2", "fullscreen", "0"), "0");
  // A name present without a value gives "", so the default serves only missing names.
  EXPECT_EQ(WebQueryValue("?fullscreen", "fullscreen", "x"), "");
}

}  // namespace
}  // namespace vb
