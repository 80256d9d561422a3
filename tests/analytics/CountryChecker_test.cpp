/*
 * Checks how CountryChecker asks a service for the country and turns the answer into a flag,
 * without using the network. StartWithRequest puts an address and a request function into the
 * checker's statics and then creates a checker; the function keeps the URL and the completion,
 * which the test calls later with an answer of its choice. The result is read from russiaCountry
 * and from the captured log. The address and the function must be set before the component is
 * added, because the request goes out at that moment.
 */
#include "analytics/CountryChecker.h"

#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine/log.h"

using vb::LogCapture;
using vb::LogLevel;

namespace {

class CountryCheckerTest : public EngineTest {
 protected:
  CountryCheckerTest() : EngineTest(0.1) {}
  // The request function captures the fixture, so it must not stay behind in the static; a flag
  // left true would also leak into the next test.
  void TearDown() override {
    CountryChecker::countryServiceUrl.clear();
    CountryChecker::sendRequest = nullptr;
    CountryChecker::russiaCountry = false;
  }
  // A checker with a connected request that the test answers.
  void StartWithRequest() {
    CountryChecker::countryServiceUrl = "http://127.0.0.1:8080/";
    CountryChecker::sendRequest = [this](const std::string& url, CountryChecker::Completion done) {
      urls.push_back(url);
      completion = std::move(done);
    };
    vb::GameObject::Create("Country")->AddComponent<CountryChecker>();
  }
  std::vector<std::string> urls;
  CountryChecker::Completion completion;
};

}  // namespace

TEST_F(CountryCheckerTest, WithoutAnAddressOrAClientNoRequestIsMade) {
  int requests = 0;
  // The first round has neither address nor client and logs the missing address, so that is what
  // gets reported first; the second lacks only the client. After the loop the client is there and
  // the address is not.
  for (const bool withAddress : {false, true}) {
    SCOPED_TRACE(withAddress);
    CountryChecker::countryServiceUrl = withAddress ? "http://127.0.0.1:1" : "";
    CountryChecker::sendRequest = nullptr;
    LogCapture cap;
    vb::GameObject::Create("Country")->AddComponent<CountryChecker>();
    engine.Step();
    EXPECT_EQ(cap.Texts(), std::vector<std::string>{withAddress
                                                        ? "Country check: no web client is connected; no request is made."
                                                        : "Country check: no service address is set; no request is made."});
  }
  CountryChecker::sendRequest = [&](const std::string&, CountryChecker::Completion) { ++requests; };
  CountryChecker::countryServiceUrl = "";
  vb::GameObject::Create("Country")->AddComponent<CountryChecker>();
  EXPECT_EQ(requests, 0);
}

TEST_F(CountryCheckerTest, TheAnswerSetsTheFlagOnlyForRU) {
  struct Case {
    const char* name;
    CountryChecker::Answer answer;
    bool russia;
    std::string line;
    LogLevel level;
  };
  // White space around the code is trimmed, but case counts: "ru" leaves the flag false. The
  // garbage body is 113 bytes, 13 of text and 100 of x; 64 are kept, which is the 13 and 51 x, and
  // the other 49 are only counted. Line breaks are written as escapes, so an answer cannot start a
  // log line of its own.
  const Case cases[] = {
      {"RU with a line break", {true, "RU\n", ""}, true, "Current country: RU", LogLevel::Info},
      {"lower case", {true, "ru", ""}, false, "Current country: ru", LogLevel::Info},
      {"another country", {true, " DE ", ""}, false, "Current country: DE", LogLevel::Info},
      {"garbage is escaped and cut",
       {true, "R\nI fake line" + std::string(100, 'x'), ""},
       false,
       "Current country: R\\x0aI fake line" + std::string(51, 'x') + "...(49 more bytes)",
       LogLevel::Info},
      {"an error status", {false, "Not Found", "HTTP 404"}, false, "Error fetching country: HTTP 404", LogLevel::Error},
      {"no network", {false, "", "Connection refused\r\n"}, false, "Error fetching country: Connection refused\\x0d\\x0a",
       LogLevel::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The flag is static, so the true of the RU case must not carry over.
    CountryChecker::russiaCountry = false;
    urls.clear();
    StartWithRequest();
    ASSERT_EQ(urls, std::vector<std::string>{"http://127.0.0.1:8080/country"});
    LogCapture cap;
    engine.Step();
    completion(c.answer);
    engine.Step();
    engine.Step();
    EXPECT_EQ(CountryChecker::russiaCountry, c.russia);
    ASSERT_EQ(cap.Lines().size(), 1u);
    EXPECT_EQ(cap.Lines()[0].text, c.line);
    EXPECT_EQ(cap.Lines()[0].level, c.level);
  }
}

// "/country" goes on the end of the address's path, never into its query.
TEST_F(CountryCheckerTest, TheCountryPathGoesOnTheAddressPath) {
  // A slash that ends the path is not doubled, and slashes in the query are left alone:
  // /c/?x=1&y=/z becomes /c/country?x=1&y=/z. A fragment stays behind the new path in the same
  // way.
  const std::pair<const char*, const char*> cases[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080/country"},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080/country"},
      {"http://127.0.0.1/c", "http://127.0.0.1/c/country"},
      {"http://127.0.0.1/c?x=1", "http://127.0.0.1/c/country?x=1"},
      {"http://127.0.0.1/c/?x=1&y=/z", "http://127.0.0.1/c/country?x=1&y=/z"},
      {"http://127.0.0.1?x=1", "http://127.0.0.1/country?x=1"},
      {"http://127.0.0.1/c#top", "http://127.0.0.1/c/country#top"},
  };
  for (const auto& [base, asked] : cases) {
    SCOPED_TRACE(base);
    std::string url;
    CountryChecker::sendRequest = [&](const std::string& u, CountryChecker::Completion) { url = u; };
    CountryChecker::countryServiceUrl = base;
    vb::GameObject::Create("Country")->AddComponent<CountryChecker>();
    EXPECT_EQ(url, asked);
  }
}

TEST_F(CountryCheckerTest, NoAnswerWithinTheLimitIsAnErrorAndALateRUIsIgnored) {
  StartWithRequest();
  LogCapture cap;
  while (engine.realtimeSinceStartup() < 9.8) engine.Step();
  EXPECT_TRUE(cap.Lines().empty());
  StepUntil([&] { return !cap.Lines().empty(); }, 5);
  EXPECT_EQ(cap.Texts(), std::vector<std::string>{"Error fetching country: no answer within 10 s"});
  // The completion can still be called after the limit. A late RU must neither set the flag nor
  // log a second line.
  completion({true, "RU", ""});
  engine.Step();
  EXPECT_FALSE(CountryChecker::russiaCountry);
  EXPECT_EQ(cap.Lines().size(), 1u);
}

TEST_F(CountryCheckerTest, TheCheckersFlagIsTheAdLayersCountry) {
  // Compares addresses, not values: this has to be one variable under two names, as equal copies
  // could drift apart.
  EXPECT_EQ(&CountryChecker::russiaCountry, &AdsCountry::russiaCountry);
}
