/*
 * Checks that a web address's query turns into command line arguments through ArgsFromWebQuery,
 * and that ParseOptions reads those or refuses them with a reason.
 */
#include <gtest/gtest.h>

#include "app/options.h"

namespace vb {
namespace {

TEST(WebOptionsTest, QueryBecomesTheCommandLine) {
  using Args = std::vector<std::string>;
  EXPECT_EQ(ArgsFromWebQuery(""), (Args{"--data-dir", "/data"}));
  // A key without a value becomes a bare flag, and fullscreen is left out.
  EXPECT_EQ(ArgsFromWebQuery("?scene=2&log-time&fullscreen=1"),
            (Args{"--scene", "2", "--log-time", "--data-dir", "/data"}));
  // A data-dir in the query replaces the /data default.
  EXPECT_EQ(ArgsFromWebQuery("?data-dir=/other&seed=7"), (Args{"--data-dir", "/other", "--seed", "7"}));
}

TEST(WebOptionsTest, QueryOptionsParseAsTheBinarysDo) {
  AppOptions o;
  std::string error;
  ASSERT_TRUE(ParseOptions(ArgsFromWebQuery("?scene=2&sim=a%20b.json&seed=5"), o, error)) << error;
  EXPECT_EQ(o.scene, 2);
  EXPECT_EQ(o.sim, "a b.json");
  EXPECT_EQ(o.dataDir, "/data");
  // A bad address is refused as a bad command line is, with its reason.
  EXPECT_FALSE(ParseOptions(ArgsFromWebQuery("?scene=two"), o, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(ParseOptions(ArgsFromWebQuery("?nosuch=1"), o, error));
}

}  // namespace
}  // namespace vb
