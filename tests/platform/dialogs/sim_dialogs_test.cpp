// The simulated alert dialog and review sheet: answers in a later frame,
// closed by a press, by the scenario's timer, never twice.
#include <gtest/gtest.h>

#include "platform/dialogs/sim_dialogs.h"
#include "platform/dialogs/sim_review.h"
#include "platform/sim_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace {

// Drives the simulated alert and review sheet through the objects they build under /SimDialogs,
// and checks both the visible state and the answer that reaches the caller. A test opens a dialog
// through the service, steps the engine, and either presses a button by its path or lets the
// scripted delay run out. Closing and answering are separate moments: a press removes the alert at
// once, while its callback waits for a later frame.
class SimDialogsTest : public SimTest {
 protected:
  // The path must name an active object that carries a Button. A failed ASSERT here leaves only
  // this helper, and the calling test goes on.
  void Click(const std::string& path) {
    vb::GameObject* go = engine.FindByPath(path);
    ASSERT_TRUE(go && go->activeInHierarchy()) << path;
    go->GetComponent<vb::Button>()->Click();
  }
};

TEST_F(SimDialogsTest, AlertAnswersThePressedButtonOnceInALaterFrame) {
  vb::SimDialogs dialogs;
  auto alert = vb::NativeDialogs::Current().ShowAlert("No Internet", "Check your connection.", {"Retry", "Cancel"});
  ASSERT_TRUE(alert);
  std::vector<int> pressed;
  alert->OnComplete += On(alert->OnComplete, [&](int b) { pressed.push_back(b); });
  engine.Step();
  EXPECT_EQ(engine.FindByPath("/SimDialogs/alert/title")->GetComponent<vb::Text>()->text, "No Internet");
  // Button names count from 0, so button1 is "Cancel" and the expected answer is 1.
  Click("/SimDialogs/alert/button1");
  EXPECT_FALSE(alert->open());
  EXPECT_FALSE(engine.FindByPath("/SimDialogs/alert"));
  // The alert is already gone here, but the callback must not run inside the press itself.
  EXPECT_TRUE(pressed.empty());
  engine.Step();
  EXPECT_EQ(pressed, std::vector<int>{1});
  // A further second of frames would expose a second delivery of the same answer.
  RunFor(1);
  EXPECT_EQ(pressed, std::vector<int>{1});
}

TEST_F(SimDialogsTest, ScenarioClosesAlertsAfterItsDelayWithItsButtonClamped) {
  struct Case {
    int button, expected;
  };
  // With two buttons the valid indices are 0 and 1, so a scripted 7 is clamped to 1.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{7, 1}}) {
    vb::AlertSimSettings s;
    s.closeAfter = 1.0;
    s.button = c.button;
    vb::SimDialogs dialogs(s);
    auto first = dialogs.ShowAlert("A", "a", {"OK", "Cancel"});
    auto second = dialogs.ShowAlert("B", "b", {"OK", "Cancel"});
    EXPECT_TRUE(engine.FindByPath("/SimDialogs/alert2"));  // stacked above the first
    // -1 is no button index, so an alert that never answers cannot pass by accident.
    int got = -1;
    first->OnComplete += On(first->OnComplete, [&](int b) { got = b; });
    RunFor(0.9);
    EXPECT_EQ(dialogs.openCount(), 2);
    // Brings the total to 1.1 s, past the delay of 1.0 s; at 0.9 s both alerts had to be open
    // still.
    RunFor(0.2);
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(dialogs.openCount(), 0);
  }
}

TEST_F(SimDialogsTest, ReviewFlowsEndAsScripted) {
  // request and launch are the scripted results; launchError and sheet are what the caller should
  // then see. The two differ in the last case, where launch is NoError but the failed request
  // makes the launch end in ErrorLaunchFlowInvalid.
  struct Case {
    const char* name;
    vb::ReviewErrorCode request, launch;
    bool userCloses;
    vb::ReviewErrorCode launchError;
    bool sheet;
  };
  const Case cases[] = {
      {"shown and closed by the user", vb::ReviewErrorCode::NoError, vb::ReviewErrorCode::NoError, true,
       vb::ReviewErrorCode::NoError, true},
      {"shown and closed after closeAfter", vb::ReviewErrorCode::NoError, vb::ReviewErrorCode::NoError, false,
       vb::ReviewErrorCode::NoError, true},
      {"launch refused", vb::ReviewErrorCode::NoError, vb::ReviewErrorCode::ErrorLaunchFlowInvalid, false,
       vb::ReviewErrorCode::ErrorLaunchFlowInvalid, false},
      {"request failed, launched anyway", vb::ReviewErrorCode::ErrorPlayStoreNotFound, vb::ReviewErrorCode::NoError, false,
       vb::ReviewErrorCode::ErrorLaunchFlowInvalid, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb::ReviewSimSettings s;
    s.requestResult = c.request;
    s.launchResult = c.launch;
    // The timer is set only for cases without a press, so in the first case it is the click that
    // ends the flow.
    if (!c.userCloses) s.closeAfter = 2;
    vb::SimReview review(s);
    auto manager = vb::ReviewService::Current().CreateManager();
    auto request = manager->RequestReviewFlow();
    EXPECT_FALSE(request->isDone);
    RunFor(0.55);
    ASSERT_TRUE(request->isDone);
    EXPECT_EQ(request->error, c.request);
    // The request's result is passed on even when the request failed, which is what the last case
    // needs.
    auto launch = manager->LaunchReviewFlow(request->result);
    RunFor(0.55);
    EXPECT_EQ(review.sheetOpen(), c.sheet);
    // A shown sheet keeps the launch pending until it closes; a launch without a sheet has already
    // ended by now.
    EXPECT_EQ(launch->isDone, !c.sheet);
    if (c.userCloses) Click("/SimDialogs/review/star5");
    // Longer than closeAfter of 2 s, so a sheet that opened during the previous wait has reached
    // its timer.
    RunFor(2.1);
    ASSERT_TRUE(launch->isDone);
    EXPECT_EQ(launch->error, c.launchError);
    // The result is true exactly in the cases where the sheet was shown.
    EXPECT_EQ(launch->result, c.sheet);
    EXPECT_FALSE(engine.FindByPath("/SimDialogs/review"));
  }
}

}  // namespace
