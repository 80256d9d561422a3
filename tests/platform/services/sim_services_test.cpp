// The simulated services: answers in a later frame after real-time
// latencies (also at time scale 0), a null latency that never answers, the
// fetch results and the activation's "nothing new", push messages at their
// times, analytics into the sink, crash reports handed over, and the
// notification permission's answers.
#include <gtest/gtest.h>
#include <algorithm>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/device/sim_android_bridge.h"
#include "platform/device/sim_device.h"
#include "platform/engine/log.h"
#include "platform/services/analytics_sink.h"
#include "platform/services/crash_reports.h"
#include "platform/services/sim_analytics.h"
#include "platform/services/sim_crash_collection.h"
#include "platform/services/sim_dependency_check.h"
#include "platform/services/sim_push_messaging.h"
#include "platform/services/sim_remote_config.h"
#include "platform/sim_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/sim_overlay.h"

namespace vb {
namespace {

namespace fs = std::filesystem;

class SimServicesTest : public SimTest {
 protected:
  // RemoteConfig is reached through static calls, so what one test fetched or activated would
  // still be there for the next test without this.
  void TearDown() override { RemoteConfig::Clear(); }
  // Frames while `t` stays pending, up to `seconds` of real time; the real time it ended at.
  template <class T>
  double EndTime(const Task<T>& t, double seconds) {
    // The limit is measured on the engine's own clock, which moves on with Step(), so a wait of
    // minutes costs frames and not minutes. The task is tested before each step: one that has
    // already completed returns the current time without stepping. -1 means the limit passed
    // first, which is why callers check for a result above 0.
    const double end = engine.realtimeSinceStartup() + seconds;
    while (!t.IsCompleted() && engine.realtimeSinceStartup() < end) engine.Step();
    return t.IsCompleted() ? engine.realtimeSinceStartup() : -1;
  }
};

TEST_F(SimServicesTest, DependencyCheckAnswersAfterItsLatencyOrNever) {
  struct Case {
    bool available;
    std::optional<double> latency;
    DependencyStatus status;
  } cases[] = {
      {true, 0.0, DependencyStatus::Available},
      {true, 0.5, DependencyStatus::Available},
      {false, 2.0, DependencyStatus::UnavailableOther},
      {true, std::nullopt, DependencyStatus::Available},
  };
  engine.set_timeScale(0);  // real time runs on under a paused game
  for (const Case& c : cases) {
    // Constructing the simulation makes it DependencyCheck::Current(), as the next line confirms.
    // It is built inside the loop so that each case has its own latency and status and is gone
    // before the next one starts.
    SimDependencyCheck check({c.available, c.latency});
    ASSERT_EQ(&DependencyCheck::Current(), &check);
    const double asked = engine.realtimeSinceStartup();
    Task<DependencyStatus> t = DependencyCheck::Current().CheckAndFixDependenciesAsync();
    EXPECT_FALSE(t.IsCompleted()) << "never inside the call";
    // An answering case gets one second more than its latency, so 0.5 waits up to 1.5 seconds. The
    // null case gets 120 seconds to show that no answer comes.
    const double ended = EndTime(t, c.latency ? *c.latency + 1 : 120);
    if (!c.latency) {
      EXPECT_EQ(ended, -1) << "a null latency never answers";
      continue;
    }
    ASSERT_GT(ended, 0);
    EXPECT_GE(ended - asked, *c.latency - 1e-6);
    // The answer may come up to two sixtieths of a second late, because it can only arrive on a
    // frame. A latency of 0.5 must end between 0.5 and about 0.533 seconds after the call, and the
    // 1e-6 absorbs rounding in the clock's sums.
    EXPECT_LE(ended - asked, *c.latency + 2.0 / 60 + 1e-6);
    EXPECT_EQ(t.Result(), c.status);
  }
  // The trace runs across all the cases, so these two entries are the first case's call followed
  // by its answer.
  EXPECT_EQ(Names("dependencies").front(), "call CheckAndFixDependenciesAsync");
  EXPECT_EQ(Names("dependencies")[1], "event Checked");
}

TEST_F(SimServicesTest, FetchResultsAndTheActivationsNothingNew) {
  using R = RemoteSimSettings::Result;
  struct Case {
    R result;
    LastFetchStatus status;
    FetchFailureReason reason;
  } cases[] = {
      {R::Ok, LastFetchStatus::Success, FetchFailureReason::Error},
      {R::Fail, LastFetchStatus::Failure, FetchFailureReason::Error},
      {R::Throttled, LastFetchStatus::Failure, FetchFailureReason::Throttled},
      {R::Pending, LastFetchStatus::Pending, FetchFailureReason::Error},
  };
  for (const Case& c : cases) {
    // Drops what the case before left active. The Ok case runs first, so without this the Fail
    // case would still find Inter_Setting and the null check below would not hold.
    RemoteConfig::Clear();
    RemoteSimSettings s;
    s.result = c.result;
    s.values = {{"Inter_Setting", "true"}};
    SimRemoteConfig remote(s);
    Task<TaskDone> fetch = RemoteConfig::FetchAsync(0);
    EXPECT_FALSE(fetch.IsCompleted());
    // The fetch task completes for each of the four results, even Fail and Pending. Its completion
    // therefore says nothing about success, and the outcome has to be read from Info().
    ASSERT_GT(EndTime(fetch, 1), 0) << ToString(c.result);
    const ConfigInfo info = RemoteConfig::Info();
    EXPECT_EQ(info.lastFetchStatus, c.status) << ToString(c.result);
    // The reason counts only after a failure; the Error entries in the Ok and Pending rows are
    // placeholders that are not compared.
    if (c.status == LastFetchStatus::Failure) {
      EXPECT_EQ(info.lastFetchFailureReason, c.reason);
    }
    if (c.result == R::Throttled) {
      // Throttling lasts an hour, given as a wall-clock time and not as a duration. The tolerance
      // of one second leaves room for the frames stepped since the fetch.
      EXPECT_NEAR(info.throttledEndTime, engine.WallNow() + 3600, 1);
    }
    // Activation also answers in a later frame. It completes after a failed fetch too, but then
    // with false, and GetValue still returns null for the key.
    Task<bool> first = RemoteConfig::ActivateAsync();
    EXPECT_FALSE(first.IsCompleted());
    ASSERT_GT(EndTime(first, 1), 0);
    EXPECT_EQ(first.Result(), c.result == R::Ok) << ToString(c.result);
    EXPECT_EQ(RemoteConfig::GetValue("Inter_Setting") != nullptr, c.result == R::Ok);
    if (c.result != R::Ok) continue;
    // The same values fetched again: nothing new.
    ASSERT_GT(EndTime(RemoteConfig::FetchAsync(0), 1), 0);
    Task<bool> second = RemoteConfig::ActivateAsync();
    ASSERT_GT(EndTime(second, 1), 0);
    // False here means that nothing changed, not that the activation failed: the value from the
    // first activation stays readable.
    EXPECT_FALSE(second.Result());
    EXPECT_EQ(RemoteConfig::GetValue("Inter_Setting")->StringValue(), "true");
  }
}

TEST_F(SimServicesTest, AFetchWithoutLatencyNeverEnds) {
  RemoteSimSettings s;
  s.latency.reset();
  SimRemoteConfig remote(s);
  // The temporary task lives until the end of the full expression, so EndTime can hold it by
  // reference for the whole wait.
  EXPECT_EQ(EndTime(RemoteConfig::FetchAsync(0), 300), -1);
}

TEST_F(SimServicesTest, PushTokenAtStartAndMessagesAtTheirTimes) {
  PushSimSettings s;
  // Listed out of time order on purpose: the message at 3 seconds comes first here but must arrive
  // after the one at 1 second.
  s.messages = {{3, "Later", "b2"}, {1, "Soon", "b1"}};
  SimPushMessaging push(s);
  std::vector<std::pair<double, std::string>> got;
  auto onToken = On(push.TokenReceived, [&](const PushMessaging*, const TokenReceivedEventArgs& a) {
    got.push_back({engine.realtimeSinceStartup(), "token " + a.Token});
  });
  auto onMessage = On(push.MessageReceived, [&](const PushMessaging*, const MessageReceivedEventArgs& a) {
    got.push_back({engine.realtimeSinceStartup(), a.Message.Notification->Title + "|" + a.Message.Notification->Body});
  });
  // Both handlers are attached before the first frame is stepped, so the token at 0.5 seconds
  // cannot be missed.
  push.TokenReceived += onToken;
  push.MessageReceived += onMessage;
  RunFor(2);
  // By now 2 seconds have passed, so the token and "Soon" are in. The pushed message adds nothing
  // until a frame is stepped, and the next 2 seconds bring it and then "Later" at 3, which makes
  // four entries.
  push.Push("Now", "line1\nline2");
  EXPECT_EQ(got.size(), 2u) << "a pushed message comes in a later frame";
  RunFor(2);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].second, "token sim-push-token");
  EXPECT_NEAR(got[0].first, 0.5, 0.02);
  EXPECT_EQ(got[1].second, "Soon|b1");
  EXPECT_NEAR(got[1].first, 1, 0.02);
  EXPECT_EQ(got[2].second, "Now|line1\nline2");
  EXPECT_EQ(got[3].second, "Later|b2");
  EXPECT_NEAR(got[3].first, 3, 0.02);
  EXPECT_EQ(Names("push"), (std::vector<std::string>{"event TokenReceived", "event MessageReceived", "call Push",
                                                     "event MessageReceived", "event MessageReceived"}));
}

// Gives the sink a data folder of this process's own, so that Lines() reads back just what the
// running test logged. The folder is emptied before each test because a process id can be reused.
class SimAnalyticsTest : public SimServicesTest {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vb-simanalytics-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine.dataDir = dir.string();
    AnalyticsSink::Of(engine).set_session("s1");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::vector<nlohmann::json> Lines() {
    // The flush comes first so that events the sink still holds are in the file when it is read.
    // Each line must be a complete JSON document, since parse throws on anything else and fails
    // the test.
    AnalyticsSink::Of(engine).Flush();
    std::vector<nlohmann::json> out;
    std::ifstream in(dir / "analytics.jsonl");
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
    return out;
  }
  fs::path dir;
};

TEST_F(SimAnalyticsTest, EventsReachTheSinkWhileCollectionAndStorageAllowThem) {
  SimAnalytics analytics;
  AnalyticsService& a = AnalyticsService::Current();
  EngineAnalytics& e = EngineAnalytics::Current();
  a.LogEvent("Session_1_Minutes");
  a.LogEvent("ad_impression", {{"ad_format", "INTER"}, {"value", 0.0123}, {"currency", "USD"}});
  e.CustomEvent("Ads_Analysis", {{"1.0", "ad_interstitial"}});
  // Consent and the collection switch are two separate gates. Each is closed for one event and
  // opened again, so "kept_again" shows that neither leaves the service blocked.
  a.SetConsent({{ConsentType::AnalyticsStorage, ConsentStatus::Denied}});
  a.LogEvent("dropped_by_consent");
  a.SetConsent({{ConsentType::AnalyticsStorage, ConsentStatus::Granted}});
  a.SetAnalyticsCollectionEnabled(false);
  a.LogEvent("dropped_by_switch");
  a.SetAnalyticsCollectionEnabled(true);
  a.LogEvent("kept_again");
  std::vector<nlohmann::json> lines = Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0]["name"], "Session_1_Minutes");
  EXPECT_EQ(lines[0]["session"], "s1");
  EXPECT_EQ(lines[1]["name"], "ad_impression");
  EXPECT_DOUBLE_EQ(lines[1]["params"]["value"].get<double>(), 0.0123);
  EXPECT_EQ(lines[1]["params"]["ad_format"], "INTER");
  EXPECT_EQ(lines[2]["name"], "Ads_Analysis");
  // A parameter name that starts with a digit or holds a dot is rewritten on its way to the file:
  // "1.0" arrives as "v_1_0".
  EXPECT_EQ(lines[2]["params"]["v_1_0"], "ad_interstitial");
  EXPECT_EQ(lines[3]["name"], "kept_again");
  int kept = 0, dropped = 0;
  // Dropped events are traced as well, with "kept" set to false. Of the six events logged, four
  // are kept and two dropped; entries without a "kept" argument are passed over.
  for (const nlohmann::json& o : trace.Objects())
    if (o["piece"] == "analytics" && o.contains("call") && o["args"].contains("kept"))
      (o["args"]["kept"].get<bool>() ? kept : dropped)++;
  EXPECT_EQ(kept, 4);
  EXPECT_EQ(dropped, 2);
}

TEST_F(SimAnalyticsTest, AnEarlierRunsCrashReportIsHandedToTheCrashService) {
  {
    // The inner block closes the stream, so the whole report is on disk before HandOver reads it.
    std::ofstream(dir / "crash-4242.txt") << "signal 11 (SIGSEGV)\nbacktrace:\n#0 somewhere\n";
  }
  SimCrashCollection crash;
  LogCapture log;
  EXPECT_EQ(CrashReports::HandOver(dir.string(), [](const std::string& t) { CrashCollection::Current().ReportCrash(t); }), 1);
  ASSERT_EQ(crash.reports().size(), 1u);
  // rfind with position 0 can match only at the start, so this checks that the report begins with
  // the text.
  EXPECT_EQ(crash.reports()[0].rfind("signal 11", 0), 0u);
  EXPECT_EQ(Names("crash"), std::vector<std::string>{"call ReportCrash"});
  EXPECT_TRUE(fs::exists(dir / "crash-4242.txt.sent"));
  // Once only.
  EXPECT_EQ(CrashReports::HandOver(dir.string(), [](const std::string& t) { CrashCollection::Current().ReportCrash(t); }), 0);
}

// The answer comes after the system dialog, which pauses the app while it is
// up, and is remembered across runs in the memory file, as a phone keeps it.
TEST_F(SimServicesTest, NotificationPermissionAnswersAsTheScenarioSays) {
  using A = PermissionSimSettings::Answer;
  const std::string p = "android.permission.POST_NOTIFICATIONS";
  struct Case {
    std::optional<int> api;
    A answer;
    std::optional<bool> answered;  // none: no answer comes
  } cases[] = {
      {33, A::Granted, true}, {34, A::Denied, false}, {33, A::Never, std::nullopt}, {std::nullopt, A::Granted, true},
  };
  const fs::path memory = fs::temp_directory_path() / ("vb-permissions-" + std::to_string(getpid()) + ".json");
  for (const Case& c : cases) {
    // An answer remembered from the case before would otherwise apply: after the first case
    // grants, the second would find the permission already held before it asked.
    fs::remove(memory);
    DeviceSimSettings d;
    d.apiLevel = c.api.value_or(0);
    SimDevice device(d);
    // Held in an optional so that it can be destroyed in mid-case, before a second bridge on the
    // same file plays the next run.
    std::optional<SimAndroidBridge> android(std::in_place, PermissionSimSettings{c.answer, 1.0, memory.string()});
    AndroidBridge& bridge = AndroidBridge::Current();
    ASSERT_EQ(&bridge, &*android);
    EXPECT_EQ(bridge.ApiLevel(), c.api) << "the device's level; 0 is not Android";
    std::optional<bool> got;
    auto on = On(bridge.PermissionAnswered, [&](std::string perm, bool granted) {
      EXPECT_EQ(perm, p);
      got = granted;
    });
    bridge.PermissionAnswered += on;
    // On Android, 0 means granted and any other value means not granted.
    EXPECT_NE(bridge.CheckSelfPermission(p), 0);
    bridge.RequestPermissions({p}, 0);
    EXPECT_FALSE(engine.paused()) << "not inside the call";
    engine.Step();
    // This asks whether an answer has come at all; an answer of false would make the optional true
    // and fail the check.
    EXPECT_FALSE(got) << "the user takes a while";
    EXPECT_TRUE(engine.paused()) << "under the system dialog";
    RunFor(1.1);
    EXPECT_EQ(got, c.answered);
    EXPECT_EQ(engine.paused(), !c.answered) << "back once answered; a dialog left up keeps the app paused";
    EXPECT_EQ(bridge.CheckSelfPermission(p) == 0, c.answered.value_or(false));
    // The next run starts from what the phone remembers.
    android.reset();
    // Set to Never so that this bridge cannot grant anything itself: a granted result can only
    // come from the memory file.
    SimAndroidBridge next(PermissionSimSettings{A::Never, 1.0, memory.string()});
    EXPECT_EQ(next.CheckSelfPermission(p) == 0, c.answered.value_or(false));
    while (engine.paused()) engine.UncoverApp();
  }
  // A user who leaves the dialog up answers by its buttons, in the next frame.
  {
    fs::remove(memory);
    SimAndroidBridge android(PermissionSimSettings{A::Never, 1.0, memory.string()});
    android.RequestPermissions({p}, 0);
    RunFor(2);
    GameObject* allow = SimOverlay::Find("/SimDialogs/permission/allow");
    ASSERT_TRUE(allow);
    allow->GetComponent<Button>()->onClick.Invoke();
    // The click alone changes nothing yet; the grant and the dialog's removal are seen only after
    // frames have run.
    EXPECT_NE(android.CheckSelfPermission(p), 0);
    RunFor(0.1);
    EXPECT_EQ(android.CheckSelfPermission(p), 0);
    EXPECT_FALSE(SimOverlay::Find("/SimDialogs/permission"));
    RunFor(0.1);
    EXPECT_FALSE(engine.paused());
  }
  // A memory that is not what the bridge writes remembers nothing, with a warning.
  std::ofstream(memory) << "[\"granted\"";
  // Capturing starts before the bridge exists, so a warning given while it is constructed is
  // caught too.
  LogCapture log;
  SimAndroidBridge bad(PermissionSimSettings{A::Granted, 1.0, memory.string()});
  EXPECT_NE(bad.CheckSelfPermission(p), 0);
  EXPECT_TRUE(std::any_of(log.Lines().begin(), log.Lines().end(), [](const LogLine& l) {
    return l.level == LogLevel::Warning && l.text.find("is not a JSON object; no answer is remembered") != std::string::npos;
  }));
  fs::remove(memory);
}

}  // namespace
}  // namespace vb
