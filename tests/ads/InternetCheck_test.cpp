// The connectivity check: watching while online, one alert while offline, retry.
#include "ads/InternetCheck.h"

#include "engine_fixture.h"
#include "fake_dialogs.h"
#include "platform/device/device.h"
#include "platform/engine/log.h"

using vb::NetworkReachability;

namespace {

// The dialogs and the log capture are members, so both are in place before a checker is made and
// stay until the test ends. An alert stays open until the test closes it, which lets a test run
// frames while one is up.
class InternetCheckTest : public EngineTest {
 protected:
  // Reachability is set through a static call and outlives the fixture, so an offline test has to
  // hand the next one an online device.
  void TearDown() override { Net(NetworkReachability::ReachableViaLocalAreaNetwork); }
  static void Net(NetworkReachability r) { vb::Network::SetInternetReachability(r); }
  InternetCheck* Make() { return vb::GameObject::Create("InternetCheck")->AddComponent<InternetCheck>(); }
  FakeDialogs dialogs;
  vb::LogCapture log;
};

}  // namespace

TEST_F(InternetCheckTest, OnlineItChecksEveryFrameAndNeverAlerts) {
  for (auto r : {NetworkReachability::ReachableViaLocalAreaNetwork, NetworkReachability::ReachableViaCarrierDataNetwork}) {
    Net(r);
    InternetCheck* c = Make();
    for (int i = 0; i < 30; ++i) engine.Step();
    EXPECT_TRUE(c->watching());
    EXPECT_EQ(dialogs.shown, 0);
    // Removes this round's checker and gives the engine a frame for it, so the next round runs
    // with one checker only.
    vb::Object::Destroy(c->gameObject());
    engine.Step();
  }
}

TEST_F(InternetCheckTest, StartingOfflineAlertsAfterTheFirstFrameAndAgainAtOnceWhenClosedOffline) {
  Net(NetworkReachability::NotReachable);
  InternetCheck* c = Make();
  engine.Step();
  EXPECT_EQ(dialogs.shown, 0);
  engine.Step();
  ASSERT_EQ(dialogs.shown, 1);
  EXPECT_EQ(dialogs.alerts[0]->title, "No Internet Connection");
  EXPECT_EQ(dialogs.alerts[0]->message, "Check Your Internet Connection And Try Again.");
  EXPECT_EQ(log.Count("No internet connection"), 1);
  EXPECT_FALSE(c->watching());
  for (int i = 0; i < 10; ++i) engine.Step();
  EXPECT_EQ(dialogs.shown, 1);

  // No frame runs between this close and the checks, so the second alert is raised from inside the
  // close callback. The fake marks an alert closed before it calls back, which leaves just the new
  // one open.
  dialogs.Close(0);
  EXPECT_EQ(dialogs.shown, 2);
  EXPECT_EQ(dialogs.OpenCount(), 1);

  // Back online: closing returns to watching.
  Net(NetworkReachability::ReachableViaLocalAreaNetwork);
  dialogs.Close(0);
  EXPECT_EQ(dialogs.shown, 2);
  EXPECT_TRUE(c->watching());
}

TEST_F(InternetCheckTest, GoingOfflineDuringPlayAlertsOnTheNextFrame) {
  InternetCheck* c = Make();
  for (int i = 0; i < 5; ++i) engine.Step();
  Net(NetworkReachability::NotReachable);
  engine.Step();
  EXPECT_EQ(dialogs.shown, 1);
  EXPECT_FALSE(c->watching());
}

TEST_F(InternetCheckTest, RetryNeverStacksAlertsNorMultipliesTheChecks) {
  InternetCheck* c = Make();
  engine.Step();
  // Online: retries while watching keep one scheduled check.
  for (int i = 0; i < 5; ++i) c->Retry_Btn_Clicked();
  engine.Step();
  EXPECT_TRUE(c->watching());
  Net(NetworkReachability::NotReachable);
  engine.Step();
  ASSERT_EQ(dialogs.shown, 1);
  // Offline with the alert open: retry opens no second one.
  for (int i = 0; i < 5; ++i) c->Retry_Btn_Clicked();
  EXPECT_EQ(dialogs.shown, 1);
  // Online again, retry resumes watching; the open alert's close then adds no chain.
  Net(NetworkReachability::ReachableViaLocalAreaNetwork);
  c->Retry_Btn_Clicked();
  // The first alert is still open although watching has resumed, so this close calls back into a
  // checker that is already running.
  dialogs.Close(0);
  EXPECT_TRUE(c->watching());
  Net(NetworkReachability::NotReachable);
  engine.Step();
  EXPECT_EQ(dialogs.shown, 2);
  engine.Step();
  EXPECT_EQ(dialogs.shown, 2);
}

TEST_F(InternetCheckTest, WithoutAHandleItWaitsForRetry) {
  // ShowAlert now counts the call and returns null. With no handle there is no close to wait for,
  // so ten frames bring nothing more, and it takes Retry_Btn_Clicked to get the check going again.
  dialogs.giveNone = true;
  Net(NetworkReachability::NotReachable);
  InternetCheck* c = Make();
  for (int i = 0; i < 10; ++i) engine.Step();
  EXPECT_EQ(dialogs.shown, 1);
  EXPECT_FALSE(c->watching());
  c->Retry_Btn_Clicked();
  EXPECT_EQ(dialogs.shown, 2);
  Net(NetworkReachability::ReachableViaCarrierDataNetwork);
  c->Retry_Btn_Clicked();
  EXPECT_TRUE(c->watching());
}

TEST_F(InternetCheckTest, AnAlertClosedAfterTheCheckIsGoneReachesNothing) {
  Net(NetworkReachability::NotReachable);
  InternetCheck* c = Make();
  engine.Step();
  engine.Step();
  ASSERT_EQ(dialogs.OpenCount(), 1);
  vb::Object::Destroy(c->gameObject());
  engine.Step();
  // The fake still holds the alert and it is open, so the close does go through. The device is
  // offline too: a callback that still reached the checker could raise another alert and make
  // shown 2.
  dialogs.Close(0);
  EXPECT_EQ(dialogs.shown, 1);
}

TEST_F(InternetCheckTest, RetriesWhileOnlineLeaveOneCheckChain) {
  // Without handles, every chain that found the device offline would open its own alert.
  dialogs.giveNone = true;
  InternetCheck* c = Make();
  engine.Step();
  for (int i = 0; i < 5; ++i) {
    // Each retry is followed by a frame of its own, so the checker is retried at five different
    // moments and not five times within one.
    c->Retry_Btn_Clicked();
    engine.Step();
  }
  Net(NetworkReachability::NotReachable);
  engine.Step();
  EXPECT_EQ(dialogs.shown, 1);
  for (int i = 0; i < 5; ++i) engine.Step();
  EXPECT_EQ(dialogs.shown, 1);
}

// The ads' "Try Later" alert is up when the connection drops: the check waits for it, then alerts alone.
TEST_F(InternetCheckTest, AnotherOpenAlertIsWaitedForNotStackedOn) {
  InternetCheck* c = Make();
  engine.Step();
  // The test opens this alert itself, so it is the one that shown counts through the 300 frames;
  // the checker's own becomes alerts[1].
  auto other = vb::NativeDialogs::Current().ShowAlert("Try Later", "Ad is Not Available right now.");
  Net(NetworkReachability::NotReachable);
  for (int i = 0; i < 300; ++i) engine.Step();
  EXPECT_EQ(dialogs.shown, 1);
  EXPECT_EQ(dialogs.OpenCount(), 1);
  EXPECT_TRUE(c->watching());
  EXPECT_EQ(log.Count("No internet connection"), 1) << "once for the wait, not every frame";
  dialogs.Close(0);
  engine.Step();
  ASSERT_EQ(dialogs.shown, 2);
  EXPECT_EQ(dialogs.alerts[1]->title, "No Internet Connection");
  EXPECT_EQ(dialogs.OpenCount(), 1);
  EXPECT_EQ(log.Count("No internet connection"), 1) << "the wait's own alert";
  // Closed while still offline: a new check, a new line.
  dialogs.Close(0);
  EXPECT_EQ(log.Count("No internet connection"), 2);
}
