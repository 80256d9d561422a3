// The services' sections of the --sim scenario: the documented example,
// the defaults that make a normal session, and mistakes named by their
// place; the new options.
#include <gtest/gtest.h>


#include "app/options.h"
#include "app/sim_scenario.h"
#include "sim_docs_example.h"

namespace {

// Feeds JSON text and command-line arguments to the two parsers and checks the structs and error
// strings they fill in. Each parse returns a bool, and the tests assert success before they read a
// field, printing the error when it fails. The good cases go from the documented example to an
// empty object and then to null latencies. The bad ones pin the start of each message, which opens
// with the path of the wrong member. The last test does the same for the options that take a web
// address.
TEST(SimScenarioServices, TheDocumentedExampleSetsEveryService) {
  vb::SimScenario s;
  std::string error;
  ASSERT_TRUE(vb::ParseSimScenario(SimDocsExample(), s, error)) << error;
  EXPECT_TRUE(s.dependencies.available);
  EXPECT_EQ(s.dependencies.latency, 0.1);
  EXPECT_EQ(s.remote.latency, 0.2);
  EXPECT_EQ(s.remote.result, vb::RemoteSimSettings::Result::Ok);
  // Remote values are kept as text, even when the text looks like a list or a boolean: the list
  // arrives with its brackets and quotes. A bare JSON true for the same key is refused in the
  // table of mistakes below.
  EXPECT_EQ(s.remote.values.at("deviceIds"), "[\"sim-0001\"]");
  EXPECT_EQ(s.remote.values.at("Inter_Setting"), "true");
  // An ASSERT, because it leaves the test when the count is wrong; the next line would otherwise
  // index into an empty list.
  ASSERT_EQ(s.push.messages.size(), 1u);
  EXPECT_EQ(s.push.messages[0].at, 5);
  EXPECT_EQ(s.permission.answer, vb::PermissionSimSettings::Answer::Granted);
}

TEST(SimScenarioServices, DefaultsAndNullLatencies) {
  vb::SimScenario s;
  std::string error;
  ASSERT_TRUE(vb::ParseSimScenario("{}", s, error)) << error;
  EXPECT_TRUE(s.dependencies.available);
  EXPECT_EQ(s.dependencies.latency, 0.1);
  EXPECT_EQ(s.remote.latency, 0.2);
  EXPECT_TRUE(s.remote.values.empty());
  EXPECT_TRUE(s.remote.url.empty());
  EXPECT_TRUE(s.push.messages.empty());
  EXPECT_EQ(s.permission.answer, vb::PermissionSimSettings::Answer::Granted);

  // Parses into the same object again. The latencies stood at 0.1 and 0.2 after the first parse,
  // so finding them unset below shows that an explicit null is read as a value of its own, not as
  // a missing member.
  ASSERT_TRUE(vb::ParseSimScenario(R"({"dependencies": {"latency": null}, "remote": {"latency": null,
      "result": "throttled", "url": "https://127.0.0.1:8443/c.json"}, "permission": {"answer": "never"}})", s, error))
      << error;
  EXPECT_FALSE(s.dependencies.latency);
  EXPECT_FALSE(s.remote.latency);
  EXPECT_EQ(s.remote.result, vb::RemoteSimSettings::Result::Throttled);
  EXPECT_EQ(s.remote.url, "https://127.0.0.1:8443/c.json");
  EXPECT_EQ(s.permission.answer, vb::PermissionSimSettings::Answer::Never);
}

// A path joins members with dots and gives array positions from zero: in the push row with two
// entries the first is valid, so the mistake is at push[1].when. Null is a latency for
// dependencies and remote but not for permission, and 1e9 is refused although it is not negative,
// so latencies have an upper bound too.
TEST(SimScenarioServices, MistakesAreNamedByTheirPlace) {
  struct Case {
    const char* json;
    const char* error;  // the start of the message
  } cases[] = {
      {R"({"dependencies": true})", "dependencies: an object, not a boolean"},
      {R"({"dependencies": {"available": "yes"}})", "dependencies.available: true or false, not a string"},
      {R"({"dependencies": {"latency": -1}})", "dependencies.latency: a number of seconds, 0 or more, not -1"},
      {R"({"dependencies": {"latency": "slow"}})", "dependencies.latency: a number of seconds, 0 or more, or null"},
      {R"({"dependencies": {"ready": true}})", "dependencies.ready: unknown member (known: available, latency)"},
      {R"({"remote": {"result": "maybe"}})", "remote.result: \"ok\", \"fail\", \"throttled\" or \"pending\", not \"maybe\""},
      {R"({"remote": {"values": {"Inter_Setting": true}}})", "remote.values.Inter_Setting: a string, not a boolean"},
      {R"({"remote": {"values": ["a"]}})", "remote.values: an object of key to string value, not an array"},
      {R"({"remote": {"url": "ftp://example.org/x"}})", "remote.url: not an http or https address"},
      {R"({"remote": {"url": 7}})", "remote.url: a string, not a number"},
      {R"({"remote": {"latency": 1e9}})", "remote.latency: a number of seconds, 0 or more"},
      {R"({"push": {"at": 5}})", "push: an array, not an object"},
      {R"({"push": [{"at": 5, "title": 3}]})", "push[0].title: a string, not a number"},
      {R"({"push": [{"at": 1}, {"when": 5}]})", "push[1].when: unknown member (known: at, title, body)"},
      {R"({"push": [{"at": -2}]})", "push[0].at: a number of seconds, 0 or more, not -2"},
      {R"({"permission": {"answer": "yes"}})", "permission.answer: \"granted\", \"denied\" or \"never\", not \"yes\""},
      {R"({"permission": {"answer": "granted", "latency": null}})", "permission.latency: a number of seconds, 0 or more, not null"},
      {R"({"permissions": {}})", "permissions: unknown member (known: seed, device, network, mediation, bannerSdk, "
                                 "nativeAds, alert, review, dependencies, remote, push, permission, browser)"},
  };
  for (const Case& c : cases) {
    // Fresh for each row, so a message left by an earlier row cannot satisfy a later one.
    vb::SimScenario s;
    std::string error;
    EXPECT_FALSE(vb::ParseSimScenario(c.json, s, error)) << c.json;
    // With position 0, rfind can match only at index 0, which makes this a starts-with test; text
    // after the pinned part may change freely.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.json << "\n" << error;
  }
}

TEST(SimScenarioServices, OptionsForRealServers) {
  vb::AppOptions o;
  std::string error;
  ASSERT_TRUE(vb::ParseOptions(std::vector<std::string>{"--remote-config", "http://127.0.0.1:9/c.json", "--country-url",
                                                        "https://127.0.0.1:9", "--realtime"},
                               o, error))
      << error;
  EXPECT_EQ(o.remoteConfig, "http://127.0.0.1:9/c.json");
  EXPECT_EQ(o.countryUrl, "https://127.0.0.1:9");
  EXPECT_TRUE(o.realtime);
  for (const char* bad : {"--remote-config", "--country-url"}) {
    vb::AppOptions p;
    EXPECT_FALSE(vb::ParseOptions(std::vector<std::string>{bad, "file:///etc/passwd"}, p, error));
    EXPECT_EQ(error.rfind(std::string(bad) + ": not an http or https address", 0), 0u) << error;
    // The option is now the last argument, so there is no value for it to take. The error string
    // still holds the message of the parse before, and the exact comparison shows that it is
    // replaced, not added to.
    EXPECT_FALSE(vb::ParseOptions(std::vector<std::string>{bad}, p, error));
    EXPECT_EQ(error, std::string(bad) + " needs a value");
  }
  const std::string usage = vb::UsageText();
  // The URL placeholder is part of the searched text, so the help must also show which options
  // take a value.
  for (const char* opt : {"--remote-config URL", "--country-url URL", "--realtime"})
    EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

}  // namespace
