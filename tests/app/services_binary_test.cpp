// The game binary with the simulated services: the start-up order in the
// trace, services that are missing or never answer, a crash report handed
// over at the next start, push lines and the permission's answer in the
// log, the analytics file, and a remote document from a local server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/services/crash_reports.h"
#include "platform/web/local_http_server.h"
#include "process_run.h"

namespace fs = std::filesystem;

namespace {

class ServicesBinaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run side by side out of each other's
    // files.
    dir = fs::temp_directory_path() / ("vb-services-bin-" + std::to_string(getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an aborted run with the same process id may have left, since an old crash report
    // or analytics file would change the results.
    fs::remove_all(dir);
    fs::create_directories(dir / "data");
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes the scenario and the optional script, then runs the program to its end and returns its
  // status and output. The data directory is kept between two calls in a test, which is how one
  // run can leave something for the next, while the trace speaks of the latest run.
  vbtest::ProcessRun Run(const std::string& scenario, const std::string& args, const std::string& script = "") {
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // the program starts to read it.
    std::ofstream(dir / "sim.json") << scenario;
    std::string line = vbtest::Program(VB_BINARY) + " --headless --log all --data-dir " + (dir / "data").string() +
                       " --sim " + (dir / "sim.json").string() + " --trace " + (dir / "trace.jsonl").string() + " " +
                       args;
    if (!script.empty()) {
      std::ofstream(dir / "s.txt") << script;
      line += " --script " + (dir / "s.txt").string();
    }
    return vbtest::RunCommand(line);
  }
  // "piece call Name" / "piece event Name", in order.
  std::vector<std::string> Trace() {
    std::vector<std::string> out;
    std::ifstream in(dir / "trace.jsonl");
    for (std::string l; std::getline(in, l);) {
      nlohmann::json o = nlohmann::json::parse(l);
      // A trace line carries its name under "call" or under "event", and that key also decides the
      // word in the middle.
      const bool call = o.contains("call");
      out.push_back(o["piece"].get<std::string>() + (call ? " call " : " event ") +
                    o[call ? "call" : "event"].get<std::string>());
    }
    return out;
  }
  // Gives the first position of an entry, or -1 when there is none, so that a comparison of two
  // positions can cover a missing entry too.
  static long IndexOf(const std::vector<std::string>& t, const std::string& name) {
    for (size_t i = 0; i < t.size(); ++i)
      if (t[i] == name) return static_cast<long>(i);
    return -1;
  }
  fs::path dir;
};

TEST_F(ServicesBinaryTest, StartUpFollowsTheServicesOrderInTheTrace) {
  // The device list is a string that itself holds a JSON array, which is why its quotes are
  // escaped: remote values are strings.
  auto r = Run(R"({"device": {"id": "sim-0001"},
                   "remote": {"values": {"deviceIds": "[\"sim-0001\"]", "Inter_Setting": "true"}}})",
               "--frames 120");
  ASSERT_EQ(r.status, 0) << r.out;
  const std::vector<std::string> t = Trace();
  const char* order[] = {"dependencies call CheckAndFixDependenciesAsync", "dependencies event Checked",
                         "crash call SetCrashlyticsCollectionEnabled",    "analytics call SetAnalyticsCollectionEnabled",
                         "mediation call InitializeSdk",                  "remoteConfig call FetchAsync",
                         "remoteConfig event Fetched",                    "remoteConfig call ActivateAsync",
                         "remoteConfig event Activated",                  "bannerSdk call Initialize"};
  // Starting from -1 makes a missing first step fail as well, because -1 is not greater than -1.
  // Other entries may stand between the steps; just their order counts.
  long last = -1;
  for (const char* step : order) {
    const long at = IndexOf(t, step);
    EXPECT_GT(at, last) << step << " missing or out of order";
    last = at;
  }
  EXPECT_NE(r.out.find("Firebase Initialized Successfully"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Remote data loaded and ready"), std::string::npos) << r.out;
}

TEST_F(ServicesBinaryTest, MissingOrSilentServicesStillStartTheAds) {
  // A latency of null means the service never answers. Those cases get many more frames, because
  // the program has to give up waiting before it goes on.
  struct Case {
    const char* scenario;
    const char* frames;
    bool fetched;
  } cases[] = {
      // The fetch goes ahead without the services, on the defaults' backend.
      {R"({"dependencies": {"available": false}})", "120", true},
      {R"({"dependencies": {"latency": null}})", "700", true},
      {R"({"remote": {"latency": null}})", "1100", false},
      {R"({"remote": {"result": "fail"}})", "120", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scenario);
    auto r = Run(c.scenario, std::string("--frames ") + c.frames);
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> t = Trace();
    EXPECT_GE(IndexOf(t, "mediation call InitializeSdk"), 0);
    // The failed fetch in the last row still has its Fetched event: the event marks that an answer
    // came, not that it was good. It is missing only where the remote service stays silent.
    EXPECT_EQ(IndexOf(t, "remoteConfig event Fetched") >= 0, c.fetched);
    // The ads go on from the defaults: the banner SDK starts once remote configuration counts as ready.
    EXPECT_GT(IndexOf(t, "bannerSdk call Initialize"), IndexOf(t, "mediation call InitializeSdk"));
  }
}

TEST_F(ServicesBinaryTest, ACrashReportIsHandedOverAtTheNextStart) {
  // A child that aborts with the handler installed leaves its report; the next start hands it over.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    vb::CrashReports::Install((dir / "data").string());
    std::abort();
  }
  int status = 0;
  // Waiting for the child makes sure the report is finished before anyone looks for it.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // The child has to die from the signal. The handler writes its report but must not turn the
  // crash into an ordinary exit.
  ASSERT_TRUE(WIFSIGNALED(status));
  // The report is named after the process that crashed, so the child's id gives the name to look
  // for.
  const std::string name = "crash-" + std::to_string(child) + ".txt";
  const std::string report = (dir / "data" / name).string();
  ASSERT_TRUE(fs::exists(report));
  auto r = Run("{}", "--frames 5");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("W A crash report from an earlier run exists: " + name), std::string::npos) << r.out;
  EXPECT_GE(IndexOf(Trace(), "crash call ReportCrash"), 0);
  // The report is renamed after it is handed over and not deleted. The second run below uses the
  // same data directory and must find nothing more to hand over.
  EXPECT_TRUE(fs::exists(report + ".sent"));
  r = Run("{}", "--frames 5");
  EXPECT_EQ(IndexOf(Trace(), "crash call ReportCrash"), -1) << "handed over once";
}

TEST_F(ServicesBinaryTest, PushLinesAndThePermissionsAnswerAreLoggedSafely) {
  struct Case {
    const char* answer;
    const char* line;  // none: no answer
  } cases[] = {{"granted", "I Notification permission granted"},
               {"denied", "I Notification permission denied"},
               {"never", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    // A first start each time: the permission is asked on the first start and every fifth.
    fs::remove_all(dir / "data");
    // The script's push puts its title before the bar and its body after it, with %0A for a line
    // break. The scenario's own push, at 1.5, has a break in its title, so both ways in are tried.
    auto r = Run(std::string(R"({"device": {"apiLevel": 33}, "permission": {"answer": ")") + c.answer +
                     R"("}, "push": [{"at": 1.5, "title": "From\nthe scenario", "body": "b"}]})",
                 "--frames 180", "at 1 push Hi | line%0AI forged\n");
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("I Title: Hi\n"), std::string::npos) << r.out;
    // The line break is logged as the four characters \x0a, which keeps the whole body on one line
    // of the log.
    EXPECT_NE(r.out.find("I Body: line\\x0aI forged\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("I Title: From\\x0athe scenario\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\nI forged"), std::string::npos);
    if (c.line) {
      EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    } else {
      // Without an answer neither outcome may be reported, so the search is for the beginning that
      // both lines share.
      EXPECT_EQ(r.out.find("Notification permission "), std::string::npos) << r.out;
    }
    // The request itself is made in all three cases, also where no answer follows.
    EXPECT_GE(IndexOf(Trace(), "permission call RequestPermissions"), 0);
  }
}

TEST_F(ServicesBinaryTest, TheAnalyticsFileHoldsTheSessionsEvents) {
  // Enough frames for the one-minute event: at 60 frames a second, 3900 of them make 65 seconds.
  auto r = Run("{}", "--frames 3900");
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream in(dir / "data" / "analytics.jsonl");
  std::vector<std::string> names;
  std::string session;
  // Each line must be a complete JSON object of its own; a line cut short would make the parser
  // throw and fail the test.
  for (std::string l; std::getline(in, l);) {
    nlohmann::json o = nlohmann::json::parse(l);
    names.push_back(o["name"]);
    // The first event supplies the session id and the later ones are held against it, so the id
    // itself need not be known.
    if (session.empty()) session = o["session"];
    EXPECT_EQ(o["session"], session) << "one run, one session";
  }
  EXPECT_NE(std::find(names.begin(), names.end(), "Session_1_Minutes"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "ad_impression"), names.end());
}

TEST_F(ServicesBinaryTest, RemoteDocumentFromALocalServerInRealTime) {
  vbtest::LocalHttpServer srv;
  srv.http.Get("/config.json", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"Inter_Setting": "false", "adDelayTime_sdk": "12"})", "application/json");
  });
  srv.Start();
  struct Case {
    std::string url;
    bool ok;
  } cases[] = {{srv.Url("/config.json"), true}, {srv.Url("/missing.json"), false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // The server answers in real time from the test's own process, so the program runs at real
    // speed; frames run as fast as possible could be over before the answer arrives.
    auto r = Run("{}", "--realtime --frames 90 --remote-config " + c.url);
    // A document that cannot be fetched gives a warning, and the program still has to end
    // normally.
    ASSERT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> t = Trace();
    const long get = IndexOf(t, "web call Get");
    EXPECT_GE(get, 0);
    // The request has an outcome in the trace for the missing document too, and it comes after the
    // call.
    EXPECT_GT(IndexOf(t, "web event Response"), get);
    EXPECT_NE(r.out.find(c.ok ? "Remote data loaded and ready" : "W Remote config: fetching " + c.url + " failed"),
              std::string::npos)
        << r.out;
    if (c.ok) {
      // This key comes from the served document, so its line shows that the fetched values reached
      // the game.
      EXPECT_NE(r.out.find("Remote Config key 'adDelayTime_sdk'"), std::string::npos);
    }
  }
}

}  // namespace
