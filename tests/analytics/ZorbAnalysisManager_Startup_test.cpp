/*
 * Drives the start-up of ZorbAnalysisManager frame by frame against fake services and checks what
 * state, events and log lines it leaves. Make creates the manager, the first engine step grants
 * consent and begins the dependency check, and an answer given through the fake leads some frames
 * later to the initialized event. Tests see that event as an entry in order, which StepUntil waits
 * for. The first remote config fetch hangs on the same event, so fetches must be empty before it
 * and filled after it. Log lines are compared as whole texts, so their wording is part of what is
 * tested.
 */
#include <gtest/gtest.h>

#include "services_fixture.h"

using vb::DependencyStatus;
using vb::LogCapture;
using vb::LogLevel;

namespace {

const char* const kOk = "=================> Firebase Initialized Successfully =================>";
const char* const kFailed = "=================> Firebase Initialization Failed =================>";

// Counts lines of exactly the Warning level by adding the comparison as 0 or 1, so info lines do
// not add to it.
int Warnings(const LogCapture& cap) {
  int n = 0;
  for (const auto& l : cap.Lines()) n += l.level == LogLevel::Warning;
  return n;
}

// Looks for a whole line, not a part of one, and gives the first position, or -1 when the text was
// not logged.
int IndexOf(const LogCapture& cap, const std::string& text) {
  const auto texts = cap.Texts();
  for (size_t i = 0; i < texts.size(); ++i)
    if (texts[i] == text) return static_cast<int>(i);
  return -1;
}

}  // namespace

using StartupTest = ServicesTest;

TEST_F(StartupTest, EveryOutcomeOfTheCheckEndsInOneInitializedEventAndOnlyAvailableSendsAnalytics) {
  enum class How { Available, Unavailable, Throws, Faults, Cancels, NeverAnswers };
  struct Case {
    const char* name;
    How how;
    bool analytics;
    int warnings;
  };
  // An unavailable answer is still an answer and logs no warning. A throw, a faulted or cancelled
  // task and silence each cost exactly one warning, and all of them leave analytics off.
  const Case cases[] = {
      {"available", How::Available, true, 0},       {"unavailable", How::Unavailable, false, 0},
      {"throws", How::Throws, false, 1},            {"faults", How::Faults, false, 1},
      {"cancelled", How::Cancels, false, 1},        {"never answers", How::NeverAnswers, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeDependencyCheck check;  // a fresh one per case, over the fixture's
    FakeAnalytics sink;
    FakeCrash crashes;
    FakePush pushes;
    // Must be set before the first frame, because the check is begun inside that step.
    check.throwOnCheck = c.how == How::Throws;
    // The wait below ends as soon as order has an entry, so one left by the previous case would
    // end it at once.
    order.clear();
    LogCapture cap;
    Make();
    engine.Step();  // first frame: consent, the check begun
    const double begun = engine.realtimeSinceStartup();
    EXPECT_EQ(check.checks, 1);
    EXPECT_EQ(sink.consent.size(), 4u);
    for (const auto& [kind, status] : sink.consent) EXPECT_EQ(status, vb::ConsentStatus::Granted);
    switch (c.how) {
      case How::Available: check.Answer(DependencyStatus::Available); break;
      case How::Unavailable: check.Answer(DependencyStatus::UnavailableUpdateRequired); break;
      case How::Faults: check.source.SetException("play services crashed"); break;
      case How::Cancels: check.source.SetCanceled(); break;
      default: break;
    }
    if (c.how == How::NeverAnswers) {
      // Nothing before the limit of 10 s of real time, then unavailable.
      while (engine.realtimeSinceStartup() < begun + 9.8) engine.Step();
      // The loop stops about 0.2 s short of the limit, so an event by now would mean the manager
      // gave up early.
      EXPECT_TRUE(order.empty());
      StepUntil([&] { return !order.empty(); }, 10);
      check.Answer(DependencyStatus::Available);  // late: ignored
    } else {
      StepUntil([&] { return !order.empty(); }, 3);
    }
    // Three more frames give a second initialized event, for instance from the late answer, the
    // chance to show up in the count.
    Step(3);
    EXPECT_EQ(Count("initialized"), 1);
    EXPECT_EQ(manager->sendAnalytics, c.analytics);
    EXPECT_EQ(sink.collection, c.analytics);
    EXPECT_EQ(check.defaultInstances, c.analytics ? 1 : 0);
    EXPECT_TRUE(crashes.enabled) << "crash collection is on whatever the check said";
    EXPECT_EQ(pushes.TokenReceived.Count(), c.analytics ? 1u : 0u);
    EXPECT_EQ(pushes.MessageReceived.Count(), c.analytics ? 1u : 0u);
    EXPECT_EQ(cap.Count(kOk), c.analytics ? 1 : 0);
    EXPECT_EQ(cap.Count(kFailed), c.analytics ? 0 : 1);
    EXPECT_LT(IndexOf(cap, "Checking Dependencies"), IndexOf(cap, c.analytics ? kOk : kFailed));
    EXPECT_EQ(Warnings(cap), c.warnings);
    // The fetch follows the start-up, fresh.
    ASSERT_FALSE(remote.cacheAges.empty());
    EXPECT_EQ(remote.cacheAges.back(), 0.0);
    // The manager is destroyed and a frame run while this case's fakes are still in scope, and go
    // is cleared so that it does not dangle. The fixture's remote service is shared by the cases,
    // so its records are emptied too.
    vb::Object::Destroy(go);
    engine.Step();
    go = nullptr;
    remote.fetches.clear();
    remote.cacheAges.clear();
  }
}

// Only the consent step fails here. The dependency check still completes, so analytics ends up on
// despite the warning.
TEST_F(StartupTest, AStepThatThrowsIsOneWarningAndStartUpGoesOn) {
  analytics.throwOnConsent = true;
  LogCapture cap;
  StartAvailable();
  EXPECT_EQ(Count("initialized"), 1);
  EXPECT_TRUE(manager->sendAnalytics);
  EXPECT_EQ(Warnings(cap), 1);
  EXPECT_TRUE(cap.Contains("Services start-up: setting the analytics consent failed: consent refused; going on."));
}

TEST_F(StartupTest, TheControllerIsStartedAndTheFetchBegunFromTheInitializedEvent) {
  Make();
  engine.Step();
  // The controller's start and the fetch, then the test's own listener.
  EXPECT_EQ(manager->OnFirebaseInitialized.Count(), 3u);
  EXPECT_EQ(manager->OnRemoteConfigInitialized.Count(), 3u);
  EXPECT_TRUE(remote.fetches.empty()) << "no fetch before the services have started";
  deps.Answer(DependencyStatus::Available);
  StepUntil([&] { return !order.empty(); }, 3);
  EXPECT_EQ(remote.fetches.size(), 1u);
}

TEST_F(StartupTest, WithoutAControllerTheServicesStillStart) {
  Make(false);
  LogCapture cap;
  engine.Step();
  deps.Answer(DependencyStatus::Available);
  StepUntil([&] { return !order.empty(); }, 3);
  EXPECT_TRUE(manager->sendAnalytics);
  EXPECT_TRUE(cap.Contains("Services started, but there is no ad controller to start."));
}

// The second object is followed through a Ref, since the raw pointer dangles once the frame has
// destroyed it. Its removal must leave both Instance and the live AdsAnalytics pointing at the
// first manager.
TEST_F(StartupTest, ASecondManagerDestroysItsOwnObject) {
  Make();
  vb::GameObject* other = vb::GameObject::Create("Other");
  auto* second = other->AddComponent<ZorbAnalysisManager>();
  vb::Ref<ZorbAnalysisManager> secondRef = second;
  engine.Step();
  EXPECT_EQ(ZorbAnalysisManager::Instance.get(), manager);
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(AdsAnalytics::Live(), static_cast<AdsAnalytics*>(manager));
}

TEST_F(StartupTest, PushTokensAreNotLoggedAndMessagesAreLoggedEscaped) {
  StartAvailable();
  struct Case {
    const char* name;
    vb::PushMessage message;
    std::vector<std::string> lines;
  };
  vb::PushMessage full;
  full.Notification = vb::PushNotification{"Sale\nE fake line", "50% off"};
  full.Data = {{"level", "3"}, {"k\r", "v"}};
  vb::PushMessage titled;
  titled.Notification = vb::PushNotification{"Hi", ""};
  // Control characters come out as hex escapes, so a line break in a title becomes \x0a and the
  // title stays one line. Data pairs are logged in key order, k before level, and an empty body
  // still gets its own line.
  const Case cases[] = {
      {"empty", {}, {"Received a new message"}},
      {"notification only", titled, {"Received a new message", "Title: Hi", "Body: "}},
      {"both",
       full,
       {"Received a new message", "Title: Sale\\x0aE fake line", "Body: 50% off", "Message data:", "k\\x0d: v",
        "level: 3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture cap;
    push.MessageReceived(&push, vb::MessageReceivedEventArgs{c.message});
    EXPECT_EQ(cap.Texts(), c.lines);
  }
  LogCapture cap;
  push.TokenReceived(&push, vb::TokenReceivedEventArgs{"secret-token-123"});
  // The line ends after the colon and its space, which shows that the token text was left out.
  EXPECT_EQ(cap.Texts(), std::vector<std::string>{"Received Registration Token: "});

  vb::Object::Destroy(go);
  go = nullptr;
  engine.Step();
  EXPECT_EQ(push.TokenReceived.Count(), 0u) << "a destroyed manager leaves the push service";
  EXPECT_EQ(push.MessageReceived.Count(), 0u);
}
