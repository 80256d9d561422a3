// The gameplay timer ad: interval, availability check, countdown, ad break, OK.
#include "ads/GameplayTimerAd.h"

#include "ads/AdsRemote.h"
#include "engine_fixture.h"
#include "platform/engine/log.h"
#include "platform/ui/ui.h"

using vb::GameObject;

namespace {

// Drives the timer ad through an engine stepped by hand, with a subclass that answers the
// availability question. From the first frame an interval of the remote value plus one second
// runs, then availability is asked. A yes leads to a three second countdown and a break that sets
// the time scale to 0 until OK is clicked; a no restarts the interval. The count of asks is the
// main probe, since it rises once for an interval that has run out.
const std::string kRestart = "Starting ad time again as inter is not available";

// Stands in for the facade's answer (no ad controller runs here).
class TestTimerAd : public GameplayTimerAd {
 public:
  bool available = true;
  int asks = 0;

 protected:
  bool InterstitialAvailable() override {
    ++asks;
    return available;
  }
};

class GameplayTimerAdTest : public EngineTest {
 protected:
  // An eighth of a second is exact in binary, so frame times add up without rounding and a check
  // one frame short of a deadline stays reliable.
  GameplayTimerAdTest() : EngineTest(0.125) {}
  void SetUp() override {
    // The lambda reads the member at each call, so a test can change the interval midway. It holds
    // the fixture's this, so TearDown has to clear the hook before the fixture goes.
    AdsRemote::gameplay_timer_ad = [this] { return interval; };
  }
  void TearDown() override { AdsRemote::gameplay_timer_ad = nullptr; }

  // withOk counts only together with withPanel, because the button is a child of the panel.
  TestTimerAd* Make(bool withOk = true, bool withPanel = true) {
    vb::Canvas* c = vb::CreateCanvas("Canvas");
    auto* t = GameObject::Create("GameplayTimerAd")->AddComponent<TestTimerAd>();
    GameObject* counter = vb::CreateUIObject("adCounter", c->transform());
    t->adCounter = counter;
    t->adCounterText = vb::CreateText(counter->transform(), "adCounterText", "");
    if (withPanel) {
      GameObject* panel = vb::CreateUIObject("adBreakPanel", c->transform());
      t->adBreakPanel = panel;
      if (withOk) t->ok = vb::CreateButton(panel->transform(), "ok", "OK");
    }
    return t;
  }
  // Frames of 1/8 s (the engine caps a step at 0.2 s).
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest frame instead of cutting off: 60.875 s gives 487 frames.
    for (int i = 0, n = static_cast<int>(seconds * 8 + 0.5); i < n; ++i) engine.Step();
  }
  int32_t interval = 60;
  vb::LogCapture log;
};

}  // namespace

TEST_F(GameplayTimerAdTest, CountsDownThreeTwoOneThenStopsTheGameBehindTheBreakUntilOk) {
  TestTimerAd* t = Make();
  engine.Step();  // first frame: interval started, panels off
  EXPECT_FALSE(t->adBreakPanel->activeSelf());
  EXPECT_FALSE(t->adCounter->activeSelf());
  // The interval is gameplay_timer_ad + 1 seconds from the first frame.
  Run(60.875);
  EXPECT_EQ(t->asks, 0);
  EXPECT_FALSE(t->adCounter->activeSelf());
  // Frame 488 after the first one, which is 61 s, or 60 + 1.
  Run(0.125);
  EXPECT_EQ(t->asks, 1);
  ASSERT_TRUE(t->adCounter->activeSelf());
  EXPECT_EQ(t->adCounterText->text, "Ad is loading in: 3");
  Run(1);
  EXPECT_EQ(t->adCounterText->text, "Ad is loading in: 2");
  Run(1);
  EXPECT_EQ(t->adCounterText->text, "Ad is loading in: 1");
  EXPECT_FALSE(t->adBreakPanel->activeSelf());
  Run(1);
  EXPECT_EQ(t->adCounterText->text, "");
  EXPECT_FALSE(t->adCounter->activeSelf());
  EXPECT_TRUE(t->adBreakPanel->activeSelf());
  EXPECT_EQ(engine.timeScale(), 0);
  EXPECT_TRUE(log.Contains("======================= Show Max MREC ======================="));

  // Stopped: no interval time passes behind the break.
  Run(500);
  EXPECT_EQ(t->asks, 1);
  EXPECT_TRUE(t->adBreakPanel->activeSelf());

  ASSERT_TRUE(t->ok->Click());
  EXPECT_EQ(engine.timeScale(), 1);
  EXPECT_FALSE(t->adBreakPanel->activeSelf());
  EXPECT_TRUE(log.Contains("======================= Hide Max MRec ======================="));
  // The next interval starts at OK.
  Run(60.875);
  EXPECT_EQ(t->asks, 1);
  // Two frames take the total to 61.125 s, one past the deadline, because this wait began at a
  // click between frames.
  Run(0.25);
  EXPECT_EQ(t->asks, 2);
}

TEST_F(GameplayTimerAdTest, WithoutAnInterstitialTheIntervalRestartsWithItsLogLine) {
  interval = 10;
  TestTimerAd* t = Make();
  t->available = false;
  engine.Step();
  // Each refused interval is 10 + 1 s with no countdown after it, so three fit end to end.
  Run(11 * 3);
  EXPECT_EQ(t->asks, 3);
  EXPECT_EQ(log.Count(kRestart), 3);
  EXPECT_FALSE(t->adCounter->activeSelf());
  EXPECT_EQ(engine.timeScale(), 1);
}

TEST_F(GameplayTimerAdTest, AnIntervalOfZeroOrLessDoesNothingAtAll) {
  for (int32_t off : {0, -5}) {
    SCOPED_TRACE(off);
    interval = off;
    TestTimerAd* t = Make();
    Run(300);
    // Had 0 been run as 0 + 1 s, asks would have come within this time. The routine is checked as
    // well, since one that merely waited would also leave the count at 0.
    EXPECT_EQ(t->asks, 0);
    EXPECT_FALSE(t->timerRoutine.IsRunning());
    vb::Object::Destroy(t->gameObject());
  }
}

TEST_F(GameplayTimerAdTest, TheRemoteIntervalIsReadAfreshAtEveryRestart) {
  interval = 10;
  TestTimerAd* t = Make();
  t->available = false;
  engine.Step();
  Run(11);
  EXPECT_EQ(t->asks, 1);  // restarted with 10 + 1 read now
  interval = 20;
  Run(11);
  EXPECT_EQ(t->asks, 2);  // this one was still 11 long; the next reads 20
  Run(20.875);
  EXPECT_EQ(t->asks, 2);
  Run(0.25);
  EXPECT_EQ(t->asks, 3);
}

TEST_F(GameplayTimerAdTest, CheckScenarioKeepsOneIntervalRunning) {
  interval = 10;
  TestTimerAd* t = Make();
  t->available = false;
  engine.Step();
  Run(5);
  t->CheckScenario();
  t->CheckScenario();
  // The 5 s already waited are dropped. Had the first interval lived on, it would have asked 6 s
  // into this run, and a count of 1 at the end shows that the two calls left a single routine.
  Run(10.875);
  EXPECT_EQ(t->asks, 0);
  Run(0.25);
  EXPECT_EQ(t->asks, 1);
}

TEST_F(GameplayTimerAdTest, ABreakWithNoWayBackIsSkippedAndTheGameKeepsRunning) {
  interval = 10;
  for (bool withPanel : {false, true}) {
    SCOPED_TRACE(withPanel ? "panel without OK" : "no panel");
    TestTimerAd* t = Make(false, withPanel);
    engine.Step();
    Run(11 + 3);
    EXPECT_EQ(t->asks, 1);
    // The break sets the time scale to 0 and OK is what brings it back, so without a button the
    // game would stay stopped.
    EXPECT_EQ(engine.timeScale(), 1);
    if (t->adBreakPanel) {
      EXPECT_FALSE(t->adBreakPanel->activeSelf());
    }
    EXPECT_FALSE(log.Contains("======================= Show Max MREC ======================="));
    // And the next interval runs.
    Run(11 + 3);
    EXPECT_EQ(t->asks, 2);
    vb::Object::Destroy(t->gameObject());
    // Destroy takes effect when the frame ends, so the step removes this ad before the next pass
    // builds another.
    engine.Step();
  }
}

TEST_F(GameplayTimerAdTest, DestroyedDuringTheBreakTheGameRunsAgain) {
  interval = 10;
  TestTimerAd* t = Make();
  engine.Step();
  Run(11 + 3);
  ASSERT_EQ(engine.timeScale(), 0);
  // OK can no longer be clicked after this, so the component has to restore the time scale as it
  // goes.
  vb::Object::Destroy(t->gameObject());
  engine.Step();
  EXPECT_EQ(engine.timeScale(), 1);
}
