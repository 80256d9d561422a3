/*
 * Checks how JsonUtility maps C++ structs to JSON text and back. The structs in jt name their
 * members through the record macros; writing is compared with exact text, and reading with a
 * default struct that has the expected changes applied. Two kinds of bad input are kept apart. A
 * member whose value does not fit keeps what it had while the rest of the object is still read,
 * but text that is not one valid JSON object changes nothing and makes FromJsonOverwrite return
 * false.
 */
#include "platform/storage/json.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace jt {

enum class Platform { Android = 0, Ios = 1 };
enum Os { Any = 0, Android_5_0 = 1, Android_12 = 11 };

struct Limits {
  int threshold = 2048;
  bool low = false;
  bool operator==(const Limits&) const = default;
};
VB_JSON_RECORD(Limits, threshold, low)

struct Doc {
  // The scalar members start at values other than zero or empty, so a kept default cannot be
  // mistaken for a member that was reset.
  int i = 7;
  float f = 1.5f;
  double d = 2.25;
  bool b = true;
  std::string s = "def";
  Platform p = Platform::Ios;
  Os os = Android_5_0;
  Limits limits;
  std::vector<Limits> list;
  std::vector<std::string> names;
  std::vector<int> nums;
  bool operator==(const Doc&) const = default;
};
VB_JSON_RECORD(Doc, i, f, d, b, s, p, os, limits, list, names, nums)

// A record template, declared from inside the class.
template <class T>
struct Wrapper {
  std::vector<T> array;
  VB_JSON_RECORD_IN_CLASS(Wrapper, array)
};

struct Wide {
  int m01 = 1, m02 = 2, m03 = 3, m04 = 4, m05 = 5, m06 = 6, m07 = 7, m08 = 8, m09 = 9, m10 = 10;
  int m11 = 11, m12 = 12, m13 = 13, m14 = 14, m15 = 15, m16 = 16, m17 = 17, m18 = 18, m19 = 19,
      m20 = 20;
  bool operator==(const Wide&) const = default;
};
VB_JSON_RECORD(Wide, m01, m02, m03, m04, m05, m06, m07, m08, m09, m10, m11, m12, m13, m14, m15,
               m16, m17, m18, m19, m20)

}  // namespace jt

namespace vb {
namespace {

using jt::Doc;

TEST(JsonUtilityTest, WritesMembersInOrderWithEnumsAsNumbers) {
  Doc doc;
  // The float is written in its own shortest form, 0.1. Widened to double first, it would print as
  // 0.10000000149011612.
  doc.f = 0.1f;
  doc.list = {{5, true}};
  doc.names = {"a", "b\"c"};
  EXPECT_EQ(JsonUtility::ToJson(doc),
            R"({"i":7,"f":0.1,"d":2.25,"b":true,"s":"def","p":1,"os":1,)"
            R"("limits":{"threshold":2048,"low":false},"list":[{"threshold":5,"low":true}],)"
            R"("names":["a","b\"c"],"nums":[]})");
  const std::string pretty = JsonUtility::ToJson(jt::Limits{}, true);
  EXPECT_EQ(pretty, "{\n    \"threshold\": 2048,\n    \"low\": false\n}");
}

TEST(JsonUtilityTest, RoundTripsEveryMemberKind) {
  Doc doc;
  doc.i = -123456;
  doc.f = 3.14159f;
  // Far below the range of a float, so it survives only if doubles are never narrowed on the way.
  doc.d = 1e-300;
  doc.b = false;
  doc.s = "ünï \n \"x\"";
  doc.p = jt::Platform::Android;
  doc.os = jt::Android_12;
  doc.limits = {1, true};
  doc.list = {{2, false}, {3, true}};
  doc.names = {"", "z"};
  doc.nums = {1, -2, 2147483647};
  for (bool pretty : {false, true}) {
    EXPECT_EQ(JsonUtility::FromJson<Doc>(JsonUtility::ToJson(doc, pretty)), doc);
  }

  // Changing the first and the last of the twenty members shows that a long member list is handled
  // to its end.
  jt::Wide wide;
  wide.m01 = 100;
  wide.m20 = -20;
  EXPECT_EQ(JsonUtility::FromJson<jt::Wide>(JsonUtility::ToJson(wide)), wide);
  EXPECT_NE(JsonUtility::ToJson(wide).find("\"m20\":-20"), std::string::npos);
}

// Each case reads one text onto a default Doc and says how the result differs.
TEST(JsonUtilityTest, ReadsWhatFitsAndKeepsDefaultsForTheRest) {
  struct Case {
    const char* text;
    std::function<void(Doc&)> expect;  // applied to a default Doc
  };
  // An int takes a number only if it is whole and in range: 30.0 is read as 30, while 30.5 is
  // ignored and not rounded. 4294967296 is 2^32 and would wrap to 0 if it were cut to 32 bits;
  // instead the default 7 stays.
  const std::vector<Case> cases = {
      {"{}", [](Doc&) {}},
      {R"({"i": 42, "unknown": [1, {"x": 2}], "Inner": 3})", [](Doc& d) { d.i = 42; }},
      {R"({"i": "42", "f": "x", "b": 1, "s": 5, "p": "Android", "limits": [], "list": {},
           "names": "a", "nums": null, "d": 7})",
       [](Doc& d) { d.d = 7; }},
      {R"({"i": 30.0})", [](Doc& d) { d.i = 30; }},
      {R"({"i": 30.5})", [](Doc&) {}},
      {R"({"i": 4294967296})", [](Doc&) {}},
      {R"({"i": -2147483648})", [](Doc& d) { d.i = -2147483647 - 1; }},
      {R"({"i": 18446744073709551615})", [](Doc&) {}},
      {R"({"s": null, "b": null})", [](Doc&) {}},
      {R"({"p": 0, "os": 11})",
       [](Doc& d) {
         d.p = jt::Platform::Android;
         d.os = jt::Android_12;
       }},
      {R"({"f": 0.1, "d": 5})",
       [](Doc& d) {
         d.f = 0.1f;
         d.d = 5;
       }},
      {R"({"f": 1e300})", [](Doc&) {}},
      {R"({"limits": {"low": true}})", [](Doc& d) { d.limits.low = true; }},
      {R"({"list": [{"low": true}, {"threshold": 5}, 3, {"threshold": "x"}]})",
       [](Doc& d) { d.list = {{2048, true}, {5, false}, {2048, false}, {2048, false}}; }},
      {R"({"names": ["a", 1, "c"], "nums": [1, "2", 3.5, 4]})",
       [](Doc& d) {
         // An array element that does not fit keeps its place with an empty value, so later
         // elements do not shift: [1, "2", 3.5, 4] becomes {1, 0, 0, 4}.
         d.names = {"a", "", "c"};
         d.nums = {1, 0, 0, 4};
       }},
      {R"({"i": 1, "i": 2})", [](Doc& d) { d.i = 2; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Doc want;
    c.expect(want);
    Doc got;
    // Success means that the text was a valid object, even when none of its members could be used.
    EXPECT_TRUE(JsonUtility::FromJsonOverwrite(c.text, got));
    EXPECT_EQ(got, want);
    EXPECT_EQ(JsonUtility::FromJson<Doc>(c.text), want);
  }
}

TEST(JsonUtilityTest, OverwriteKeepsMembersTheTextLacks) {
  Doc doc;
  doc.i = 1;
  doc.names = {"kept"};
  doc.list = {{9, true}};
  ASSERT_TRUE(JsonUtility::FromJsonOverwrite(R"({"s": "new", "list": []})", doc));
  EXPECT_EQ(doc.i, 1);
  EXPECT_EQ(doc.names, std::vector<std::string>{"kept"});
  EXPECT_EQ(doc.s, "new");
  EXPECT_TRUE(doc.list.empty());  // an array present replaces the vector
}

TEST(JsonUtilityTest, TextThatIsNotAnObjectLeavesTheRecordAlone) {
  Doc before;
  before.i = 99;
  before.names = {"x"};
  // The last two texts hold numbers too large even for a double, which rejects the whole text.
  // That differs from 1e300 for a float above, which is a valid number and costs only its own
  // member.
  for (const char* text : {"", "   ", "{", "not json", R"({"i": 1,})", R"({"i": 1} trailing)",
                           "[1, 2]", "5", "\"text\"", "null", "{'i': 1}", R"({"i": 1e400})", R"({"f": -1e400})"}) {
    SCOPED_TRACE(text);
    Doc doc = before;
    EXPECT_FALSE(JsonUtility::FromJsonOverwrite(text, doc));
    EXPECT_EQ(doc, before);
    // FromJson has no earlier record to keep, so failure gives a default one.
    EXPECT_EQ(JsonUtility::FromJson<Doc>(text), Doc{});
  }
}

TEST(JsonUtilityTest, WrapperReadsBareArrays) {
  // Bare arrays are read by wrapping them in an object with one member.
  auto wrap = [](const std::string& array) { return "{ \"array\": " + array + "}"; };
  EXPECT_EQ(JsonUtility::FromJson<jt::Wrapper<std::string>>(wrap(R"(["a", "b"])")).array,
            (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(JsonUtility::FromJson<jt::Wrapper<jt::Limits>>(wrap(R"([{"threshold": 1}])")).array,
            (std::vector<jt::Limits>{{1, false}}));
  // The cut-off array makes the whole wrapped text invalid, so even the readable 1 is lost.
  EXPECT_TRUE(JsonUtility::FromJson<jt::Wrapper<int>>(wrap("[1,")).array.empty());
  EXPECT_EQ(JsonUtility::ToJson(jt::Wrapper<int>{{1, 2}}), R"({"array":[1,2]})");
}

TEST(JsonUtilityTest, InvalidUtf8IsWrittenNotThrown) {
  Doc doc;
  doc.s = "bad \xff\xfe byte";
  std::string text;
  ASSERT_NO_THROW(text = JsonUtility::ToJson(doc));
  // Each invalid byte becomes one U+FFFD, which is EF BF BD in UTF-8. Two bad bytes give two of
  // them, so the text is valid but the original bytes do not come back.
  EXPECT_EQ(JsonUtility::FromJson<Doc>(text).s, "bad \xEF\xBF\xBD\xEF\xBF\xBD byte");
}

}  // namespace
}  // namespace vb
