/*
 * Checks how a config text reads as a boolean or a number, and how a newly activated set takes the
 * place of the old one. The readings are tables in which an empty optional means that the text has
 * no such reading. The active set is static and shared by the process, so the last test clears it
 * when done.
 */
#include "platform/services/remote_config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using vb::ConfigValue;
using vb::RemoteConfig;

// Case does not matter, but the whole text must match: spaces are not trimmed. Empty text reads as
// false, not as unreadable.
TEST(ConfigValueTest, BooleanReadingFollowsTheServicesConvention) {
  struct Case {
    const char* text;
    std::optional<bool> want;
  };
  const Case cases[] = {
      {"1", true},     {"true", true},   {"TRUE", true}, {"t", true},      {"Yes", true},
      {"y", true},     {"oN", true},     {"0", false},   {"false", false}, {"False", false},
      {"f", false},    {"NO", false},    {"n", false},   {"off", false},   {"", false},
      {"2", {}},       {" true", {}},    {"true ", {}},  {"tru", {}},      {"yess", {}},
      {"enabled", {}}, {"1.0", {}},      {"-1", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigValue(c.text).BooleanValue(), c.want) << "'" << c.text << "'";
}

TEST(ConfigValueTest, DoubleReadingTakesDecimalNumbersOnly) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* text;
    std::optional<double> want;
  };
  // Here outer spaces are allowed. Too large a number becomes infinity and too small a one 0,
  // while hex and a decimal comma are refused.
  const Case cases[] = {
      {"60", 60},       {"90.7", 90.7},   {"-3", -3},      {"+4", 4},     {" 12 ", 12}, {"1e3", 1000},
      {".5", 0.5},      {"1e999", inf},   {"-1e999", -inf}, {"1e-999", 0}, {"inf", inf}, {"-Infinity", -inf},
      {"", {}},         {"  ", {}},       {"abc", {}},     {"12abc", {}}, {"0x10", {}}, {"1,5", {}},
      {"+-1", {}},      {"--1", {}},      {"+", {}},       {"1 2", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(ConfigValue(c.text).DoubleValue(), c.want) << "'" << c.text << "'";
  // NaN is unequal to itself, so it cannot stand in the table.
  const auto nan = ConfigValue("NaN").DoubleValue();
  ASSERT_TRUE(nan);
  EXPECT_TRUE(std::isnan(*nan));
}

TEST(RemoteConfigTest, AnActivationReplacesTheWholeSet) {
  RemoteConfig::Activate({{"a", "1"}, {"b", "x"}});
  ASSERT_NE(RemoteConfig::GetValue("a"), nullptr);
  EXPECT_EQ(RemoteConfig::GetValue("b")->StringValue(), "x");
  RemoteConfig::Activate({{"b", "y"}});
  EXPECT_EQ(RemoteConfig::GetValue("a"), nullptr);
  EXPECT_EQ(RemoteConfig::AllValues().size(), 1u);
  RemoteConfig::Clear();
  EXPECT_TRUE(RemoteConfig::AllValues().empty());
}
