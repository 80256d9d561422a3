/*
 * Checks when ZorbSessionAnalyticsManager sends its session milestones, using a clock the test
 * controls. The fixture starts the services first, then adds the session component and takes its
 * first frame as time zero. RunTo steps the engine and records each new analytics event with its
 * time since then. A milestone is due 1.5 s after its full minute, and only if its switch is on.
 * Its effects are an analytics event, a new currentMinutes and a static notification.
 */
#include "analytics/ZorbSessionAnalyticsManager.h"

#include <gtest/gtest.h>

#include "services_fixture.h"

using S = ZorbSessionAnalyticsManager::SessionThreshold;
using vb::LogCapture;

namespace {

class SessionTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    StartAvailable();
    // Start-up may send events of its own; dropping them leaves seen at 0 pointing at the
    // session's first event.
    analytics.events.clear();
    session = go->AddComponent<ZorbSessionAnalyticsManager>();
    engine.Step();  // the session's first frame
    started = engine.realtimeSinceStartup();
  }
  void TearDown() override {
    // The notifications are static and outlive the test, while the delegates added to them refer
    // to its local variables. They have to be cleared before those could be called again.
    for (int i = 0; i < ZorbSessionAnalyticsManager::kMilestones; ++i)
      ZorbSessionAnalyticsManager::NotificationOf(static_cast<S>(i)).Clear();
    ServicesTest::TearDown();
  }
  void AllOn() {
    for (bool* b : {&session->for1minutes, &session->for2minutes, &session->for3minutes, &session->for4minutes,
                    &session->for5minutes, &session->for10minutes, &session->for15inutes, &session->for20inutes,
                    &session->for25inutes, &session->for30inutes, &session->for35inutes, &session->for40inutes,
                    &session->for45inutes, &session->for50inutes})
      *b = true;
  }
  // Frames until `until` seconds after the first frame; each milestone event with when it came.
  void RunTo(double until) {
    // The position in seen survives between calls, so a test can run in stages and each event is
    // still recorded once.
    while (engine.realtimeSinceStartup() < started + until) {
      engine.Step();
      while (seen < analytics.events.size())
        sent.push_back({analytics.events[seen++].name, engine.realtimeSinceStartup() - started});
    }
  }
  ZorbSessionAnalyticsManager* session = nullptr;
  double started = 0;
  size_t seen = 0;
  std::vector<std::pair<std::string, double>> sent;
};

}  // namespace

TEST_F(SessionTest, EachMilestoneComesAtItsMinuteAndASecondAndAHalfAtAnyFrameRate) {
  AllOn();
  for (const double dt : {0.1, 1.0 / 60, 0.2}) {
    SCOPED_TRACE(dt);
    clock.SetStep(dt);
    Step(1);
    sent.clear();
    // Skips the events already sent, so that the new session's times start from an empty record.
    seen = analytics.events.size();
    vb::Object::Destroy(session);
    Step(1);
    session = go->AddComponent<ZorbSessionAnalyticsManager>();
    AllOn();
    engine.Step();
    started = engine.realtimeSinceStartup();
    // The last milestone is due at 50 * 60 + 1.5 = 3001.5 s, so 3100 s covers all 14. At 320 s the
    // fifth, due at 301.5, has come and the next, due at 601.5, has not.
    RunTo(dt == 0.1 ? 3100 : 320);  // the whole count once, the first five minutes at other rates
    const size_t want = dt == 0.1 ? 14u : 5u;
    ASSERT_EQ(sent.size(), want);
    for (size_t i = 0; i < want; ++i) {
      const auto t = static_cast<S>(i);
      EXPECT_EQ(sent[i].first, ZorbSessionAnalyticsManager::ToString(t));
      const double due = 60.0 * ZorbSessionAnalyticsManager::MinuteOf(t) + 1.5;
      EXPECT_GE(sent[i].second, due - 1e-6) << sent[i].first;
      EXPECT_LE(sent[i].second, due + dt + 1e-6) << sent[i].first;
    }
  }
  EXPECT_EQ(ZorbSessionAnalyticsManager::Instance.get(), session);
}

TEST_F(SessionTest, OneSwitchSendsOneEventAndKeepsItsMinute) {
  session->for10minutes = true;
  int notified = 0;
  ZorbSessionAnalyticsManager::on10minuteMethod += vb::Delegate<>(this, &notified, [&] { ++notified; });
  RunTo(3050);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "Session_10_Minutes");
  EXPECT_NEAR(sent[0].second, 601.5, 0.11);
  // The run goes on to 3050 s, so milestones that are switched off leave the minute at 10.
  EXPECT_EQ(session->currentMinutes, 10);
  EXPECT_EQ(notified, 1);
}

TEST_F(SessionTest, AGapShiftsTheMilestonesInsteadOfFiringThemAll) {
  AllOn();
  RunTo(150);
  ASSERT_EQ(sent.size(), 2u);
  clock.Advance(600);  // ten minutes in the background
  engine.SetPaused(true);
  engine.SetPaused(false);
  // Frames resume at about 750 s, past several original due times. The third milestone moves from
  // 181.5 to 781.5, by the full 600 s of the gap.
  RunTo(751);
  EXPECT_EQ(sent.size(), 2u) << "the gap fired milestones";
  RunTo(790);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[2].first, "Session_3_Minutes");
  EXPECT_NEAR(sent[2].second, 781.5, 1.2);
}

TEST_F(SessionTest, CountingGoesOnAtTimeScaleZero) {
  session->for1minutes = true;
  vb::Time::set_timeScale(0);
  RunTo(62);
  // Restored before the fatal check, since the time scale is static and a failure there would
  // leave it at zero.
  vb::Time::set_timeScale(1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_NEAR(sent[0].second, 61.5, 0.11);
}

TEST_F(SessionTest, AMilestoneBeforeAnalyticsIsOnIsLostButStillCounted) {
  session->for1minutes = session->for2minutes = true;
  manager->sendAnalytics = false;
  int notified = 0;
  ZorbSessionAnalyticsManager::on1minuteMethod += vb::Delegate<>(this, &notified, [&] { ++notified; });
  RunTo(100);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(session->currentMinutes, 1);
  EXPECT_EQ(notified, 1);
  // Switched on at 100 s, after the first milestone at 61.5 and before the second at 121.5. Only
  // the second is sent, so the missed one is not made up for.
  manager->sendAnalytics = true;
  RunTo(130);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].first, "Session_2_Minutes");
}

// The 700 frames of 0.1 s make 70 s, enough to pass the first milestone at 61.5. The minute is set
// to 7 beforehand so that the reset to 0 can be seen.
TEST(SessionWithoutManager, SaysSoOnceAndNeverCounts) {
  vb::ManualClock clock(0.1);
  vb::Engine engine(&clock);
  auto* go = vb::GameObject::Create("Session");
  auto* session = go->AddComponent<ZorbSessionAnalyticsManager>();
  session->for1minutes = true;
  session->currentMinutes = 7;
  LogCapture cap;
  for (int i = 0; i < 700; ++i) engine.Step();
  EXPECT_EQ(session->currentMinutes, 0);
  EXPECT_EQ(cap.Count("ZorbAnalysisManager instance is null. Make sure the instance is initialized before accessing it."),
            1);
}
