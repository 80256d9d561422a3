// The country check and a remote-configuration document fetched for real,
// through the web client, from a server the test starts on 127.0.0.1: the
// answers, error statuses, oversize and bad documents, a server that never
// answers and one that is not there.
#include "app/service_wiring.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "analytics/CountryChecker.h"
#include "analytics/GarbageMemoryManager.h"
#include "engine_fixture.h"
#include "platform/engine/log.h"
#include "platform/engine/sim_events.h"
#include "platform/engine/trace.h"
#include "platform/services/sim_remote_config.h"
#include "platform/web/local_http_server.h"
#include "platform/web/web_client.h"

namespace vb {
namespace {

// Counts lines of warning level or above whose text begins with start, so an error with that
// beginning counts as well.
int Warnings(const LogCapture& log, const std::string& start) {
  int n = 0;
  for (const LogLine& l : log.Lines()) n += l.level >= LogLevel::Warning && l.text.rfind(start, 0) == 0;
  return n;
}

class ServiceWiringTest : public EngineTest {
 protected:
  void SetUp() override {
    // Makes a handler that answers with a fixed text. The body is copied into the handler, because
    // requests come later, when the argument is gone.
    auto text = [](std::string body) {
      return [body](const httplib::Request&, httplib::Response& res) { res.set_content(body, "text/plain"); };
    };
    srv.http.Get("/ru/country", text("RU\n"));
    srv.http.Get("/de/country", text("DE"));
    // A country answer with a line break and an imitation log line. The tests want it treated as
    // one odd country name, neither as RU nor as a second log line.
    srv.http.Get("/forged/country", text("DE\nI Current country: RU"));
    // 300 KiB is more than the client accepts. The body consists of letters that would be harmless
    // if short, so size is what gets it refused.
    srv.http.Get("/huge/country", text(std::string(300 * 1024, 'R')));
    srv.http.Get("/config.json", text(R"({"Inter_Setting": "false", "Rate_us_popup": "90"})"));
    srv.http.Get("/notjson", text("<html>oops</html>"));
    srv.http.Get("/array", text("[\"Inter_Setting\"]"));
    srv.http.Get("/number", text(R"({"Inter_Setting": false})"));
    srv.http.Get("/huge", text("{\"k\": \"" + std::string(300 * 1024, 'x') + "\"}"));
    srv.http.Get("/hang/country", [this](const httplib::Request&, httplib::Response& res) {
      srv.Hang();
      res.set_content("RU", "text/plain");
    });
    srv.Start();
    engine.Service<SimEvents>();
    // The manual clock must not run out the checker's wait before a real server answers.
    CountryChecker::answerTimeout = 1e6;
    // Ends the request to the hanging address after 2 s, well inside the 20 s that Until allows,
    // so that case finishes as an error and not as a test timeout.
    engine.Service<WebClient>().limits.totalSeconds = 2;
  }
  // These values are static and outlive the fixture, so they are put back for whichever test runs
  // next.
  void TearDown() override {
    CountryChecker::russiaCountry = false;
    CountryChecker::answerTimeout = 10;
    RemoteConfig::Clear();
  }
  // Frames until `done`, with a wall-time guard (the server runs on its own thread).
  template <class F>
  bool Until(F&& done) {
    auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // The condition is tested before each step, so no frame runs once it holds. The guard uses the
    // wall clock because engine time can race ahead while the server has not answered yet.
    while (!done() && std::chrono::steady_clock::now() < guard) {
      engine.Step();
      std::this_thread::yield();
    }
    // Asks once more, so that a result from the very last step still counts and false means the
    // time ran out.
    return done();
  }
  vbtest::LocalHttpServer srv;
  TraceCapture trace;
};

TEST_F(ServiceWiringTest, CountryCheckThroughTheWebClient) {
  // Kept alive for the whole test, so that its port goes on refusing connections when the last
  // case tries it.
  vbtest::RefusingPort closed;
  const std::string nowhere = "http://127.0.0.1:" + std::to_string(closed.port());
  // The bases come with and without a closing slash, and both must lead to the same /country
  // address.
  struct Case {
    std::string base;
    bool russia;
    std::string line;  // the start of the line the check ends with
  } cases[] = {
      {srv.Url("/ru"), true, "Current country: RU"},
      {srv.Url("/de/"), false, "Current country: DE"},
      {srv.Url("/forged"), false, "Current country: DE\\x0aI Current country: RU"},
      {srv.Url("/missing"), false, "Error fetching country: "},
      {srv.Url("/huge"), false, "Error fetching country: "},
      {srv.Url("/hang"), false, "Error fetching country: "},
      {nowhere, false, "Error fetching country: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    // The flag is static and the first case sets it. Without the reset a later case could pass or
    // fail on the answer of an earlier one.
    CountryChecker::russiaCountry = false;
    ServiceWiring wiring(engine, c.base);
    // A fresh capture for each case, so the end of the check is not mistaken for a line from the
    // case before.
    LogCapture log;
    trace.Clear();
    GameObject* go = GameObject::Create("Country");
    go->AddComponent<CountryChecker>();
    // The check ends with one of two lines, the country or an error. Waiting for either lets a
    // wrong outcome fail at once on the checks below and not after 20 s.
    auto ended = [&] {
      for (const LogLine& l : log.Lines())
        if (l.text.rfind("Current country: ", 0) == 0 || l.text.rfind("Error fetching country: ", 0) == 0) return true;
      return false;
    };
    ASSERT_TRUE(Until(ended));
    EXPECT_EQ(CountryChecker::russiaCountry, c.russia);
    int lines = 0;
    for (const LogLine& l : log.Lines()) {
      EXPECT_EQ(l.text.find('\n'), std::string::npos) << "remote text never breaks a line";
      if (l.text.rfind(c.line, 0) == 0) ++lines;
    }
    EXPECT_EQ(lines, 1);
    // A refused connection, a timeout and an oversized body give the same pair as a good answer:
    // one call and one response event.
    EXPECT_EQ(trace.Names("web"), (std::vector<std::string>{"call Get", "event Response"}));
    Object::Destroy(go);
    engine.Step();
  }
}

TEST_F(ServiceWiringTest, NoAddressMeansNoRequestAndOneLine) {
  ServiceWiring wiring(engine, "");
  LogCapture log;
  GameObject::Create("Country")->AddComponent<CountryChecker>();
  // Two frames leave room for a late or repeated attempt, and still one line and no web call may
  // appear.
  engine.Step();
  engine.Step();
  EXPECT_EQ(log.Count("Country check: no service address is set; no request is made."), 1);
  EXPECT_TRUE(trace.Names("web").empty());
}

TEST_F(ServiceWiringTest, RemoteDocumentFetchedOrRefusedWithOneWarning) {
  vbtest::RefusingPort closed;
  struct Case {
    std::string url;
    bool ok;
  } cases[] = {
      {srv.Url("/config.json"), true},
      {srv.Url("/missing"), false},
      {srv.Url("/notjson"), false},
      {srv.Url("/array"), false},
      {srv.Url("/number"), false},
      {srv.Url("/huge"), false},
      {"http://127.0.0.1:" + std::to_string(closed.port()) + "/config.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The value active beforehand is "true" and the served document says "false", so reading the
    // key afterwards tells which of the two won.
    RemoteConfig::Activate({{"Inter_Setting", "true"}});
    RemoteSimSettings s;
    s.url = c.url;
    SimRemoteConfig remote(s);
    LogCapture log;
    Task<TaskDone> fetch = RemoteConfig::FetchAsync(0);
    ASSERT_TRUE(Until([&] { return fetch.IsCompleted(); }));
    EXPECT_EQ(RemoteConfig::Info().lastFetchStatus, c.ok ? LastFetchStatus::Success : LastFetchStatus::Failure);
    // Counts by the beginning of the text, so a failure that warned twice, or a success that
    // warned at all, would show.
    EXPECT_EQ(Warnings(log, "Remote config: fetching "), c.ok ? 0 : 1);
    Task<bool> activation = RemoteConfig::ActivateAsync();
    ASSERT_TRUE(Until([&] { return activation.IsCompleted(); }));
    // Activation reports true when there is a newly fetched document to put in place; after a
    // failed fetch it completes as well, but with false.
    EXPECT_EQ(activation.Result(), c.ok);
    // A failed fetch keeps what was active.
    EXPECT_EQ(RemoteConfig::GetValue("Inter_Setting")->StringValue(), c.ok ? "false" : "true");
    if (c.ok) {
      EXPECT_EQ(RemoteConfig::GetValue("Rate_us_popup")->StringValue(), "90");
    }
  }
}

// One value that is not a string refuses the whole document, even beside good ones. An empty
// object and an empty string value are fine. 1e400 does not fit a double, and it has to give a
// normal refusal, not an exception that escapes.
TEST(RemoteDocument, OnlyAnObjectOfStrings) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {
      {R"({})", true},          {R"({"a": "1", "b": ""})", true}, {R"({"a": 1})", false}, {R"({"a": null})", false},
      {R"({"a": {"b": "c"}})", false}, {R"("text")", false},      {"", false},            {"{\"a\": \"1\"", false},
      {"[]", false},            {R"({"a": "1", "b": 1e400})", false}, {R"({"a": -1e400})", false},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> out;
    std::string why;
    EXPECT_EQ(ParseRemoteDocument(c.text, out, why), c.ok) << c.text;
    // The reason is filled exactly when the document is refused, so a caller can put it in the
    // warning.
    EXPECT_EQ(why.empty(), c.ok) << c.text;
  }
}

}  // namespace
}  // namespace vb

namespace vb {
namespace {

TEST_F(ServiceWiringTest, MemoryCollectionTrimsTheCachesAtMostOncePerInterval) {
  // The hooks are static, so this first makes sure no earlier test left one set; the check after
  // the block would mean little otherwise.
  EXPECT_FALSE(GarbageMemoryManager::fullCollect);
  {
    const size_t before = MemoryTrim::registeredCount();
    // Lives in its own block so that it is destroyed before the last checks, which look at what it
    // puts back.
    ServiceWiring wiring(engine, "");
    EXPECT_EQ(MemoryTrim::registeredCount(), before + 1) << "the resources cache";
    ASSERT_TRUE(GarbageMemoryManager::memoryInUse && GarbageMemoryManager::fullCollect &&
                GarbageMemoryManager::collectStep);
    // The allocator's bytes in use (a sanitizer's allocator reports none).
    EXPECT_GE(GarbageMemoryManager::memoryInUse(), 0);
    LogCapture log;
    auto collections = [&] {
      int n = 0;
      for (const LogLine& l : log.Lines()) n += l.text.rfind("Memory collection: ", 0) == 0;
      return n;
    };
    // A full collection and a step straight after it share one interval, so two calls by different
    // hooks leave a single line.
    GarbageMemoryManager::fullCollect();
    GarbageMemoryManager::collectStep(3);
    EXPECT_EQ(collections(), 1);
    while (engine.realtimeSinceStartup() < ServiceWiring::kMinTrimInterval + 0.1) engine.Step();
    // The loop above has carried engine time a little past the interval, counted from the start of
    // the run, so the same call that did nothing before now collects again.
    GarbageMemoryManager::collectStep(3);
    EXPECT_EQ(collections(), 2);
  }
  EXPECT_FALSE(GarbageMemoryManager::fullCollect) << "put back when the run ends";
  EXPECT_TRUE(CountryChecker::countryServiceUrl.empty());
}

}  // namespace
}  // namespace vb
