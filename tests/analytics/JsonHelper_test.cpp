/*
 * Compares the two array readers: FromJson gives an empty vector for unreadable text, while
 * TryFromJson reports failure.
 */
#include "analytics/JsonHelper.h"

#include <gtest/gtest.h>

using Strings = std::vector<std::string>;

TEST(JsonHelperTest, FromJsonReadsABareArray) {
  EXPECT_EQ(JsonHelper::FromJson<std::string>(R"(["a","b"])"), (Strings{"a", "b"}));
  EXPECT_EQ(JsonHelper::FromJson<int>("[3, 1, 2]"), (std::vector<int>{3, 1, 2}));
  EXPECT_TRUE(JsonHelper::FromJson<std::string>("[]").empty());
  // As forgiving as the record reader: unreadable text gives nothing.
  EXPECT_TRUE(JsonHelper::FromJson<std::string>("not json").empty());
}

TEST(JsonHelperTest, TryFromJsonTakesOnlyAnArrayOfTheKind) {
  struct Case {
    const char* json;
    bool ok;
  };
  // One element of the wrong kind refuses the whole array. The last text would parse if it were
  // simply pasted in after an "array" key, so it must be refused as well.
  const Case cases[] = {
      {R"(["a","b"])", true},  {"[]", true},          {R"(["a",1])", false}, {R"(["a",null])", false},
      {R"("a")", false},       {"{}", false},          {"", false},           {"[", false},
      {R"([1], "array": ["x"])", false},
  };
  for (const Case& c : cases) {
    // Filled beforehand to show that a refused text leaves the caller's vector untouched.
    Strings out{"kept"};
    EXPECT_EQ(JsonHelper::TryFromJson(c.json, out), c.ok) << c.json;
    if (!c.ok) {
      EXPECT_EQ(out, Strings{"kept"}) << c.json;
    }
  }
  Strings out;
  ASSERT_TRUE(JsonHelper::TryFromJson(R"([" x ", "y"])", out));
  EXPECT_EQ(out, (Strings{" x ", "y"}));
}
