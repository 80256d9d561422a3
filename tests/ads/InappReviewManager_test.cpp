// The in-app review routine over the review service.
#include "ads/InappReviewManager.h"

#include "ads/AdConstants.h"
#include "engine_fixture.h"
#include "fake_dialogs.h"
#include "platform/engine/log.h"

using vb::ReviewErrorCode;

namespace {

// Runs the review routine against a fake service whose two steps, request and launch, stay pending
// until the test finishes them. The routine picks up a result on a later frame, which is why each
// Finish is followed by a Step before anything is checked. The outcome shows in the log: green for
// success, orange for an error, nothing for a launch that showed nothing.
class InappReviewTest : public EngineTest {
 protected:
  InappReviewManager* iap = vb::GameObject::Create("AdController")->AddComponent<InappReviewManager>();
  FakeReview review;
  vb::LogCapture log;
};

}  // namespace

TEST_F(InappReviewTest, RequestsAfterATenthOfASecondThenLaunchesAndReportsSuccess) {
  iap->showRateMenu();
  for (int i = 0; i < 5; ++i) engine.Step();  // 0.083 s
  EXPECT_EQ(review.requests, 0);
  // At 1/60 s a frame, the sixth one reaches 0.1 s.
  engine.Step();
  EXPECT_EQ(review.requests, 1);
  review.Finish(ReviewErrorCode::NoError);
  engine.Step();
  EXPECT_EQ(review.launches, 1);
  review.Finish(ReviewErrorCode::NoError, true);
  engine.Step();
  EXPECT_TRUE(log.Contains(AdConstants::Colorize("Rate Us operation successfull", "green", false)));
}

TEST_F(InappReviewTest, AnErrorOfEitherStepIsLoggedInOrangeAndEndsTheRoutine) {
  struct Case {
    bool atLaunch;
    ReviewErrorCode error;
  } cases[] = {{false, ReviewErrorCode::ErrorRequestFlowInvalid}, {false, ReviewErrorCode::ErrorPlayStoreNotFound},
               {true, ReviewErrorCode::ErrorLaunchFlowInvalid}, {true, ReviewErrorCode::ErrorGeneric}};
  for (const Case& c : cases) {
    SCOPED_TRACE(vb::ToString(c.error));
    log.Clear();
    // Clears what an earlier case left in the fake, so the launch count below belongs to this case
    // alone.
    review.launches = 0;
    review.launch.reset();
    iap->StartCoroutine(iap->requireRate());
    for (int i = 0; i < 10; ++i) engine.Step();
    if (c.atLaunch) {
      review.Finish(ReviewErrorCode::NoError);
      engine.Step();
    }
    review.Finish(c.error);
    for (int i = 0; i < 3; ++i) engine.Step();
    EXPECT_TRUE(log.Contains(AdConstants::Colorize(vb::ToString(c.error), "orange", false)));
    // An error in the request must end the routine before it launches.
    EXPECT_EQ(review.launches, c.atLaunch ? 1 : 0);
    EXPECT_FALSE(log.Contains(AdConstants::Colorize("Rate Us operation successfull", "green", false)));
  }
}

TEST_F(InappReviewTest, ALaunchThatShowedNothingSaysNothing) {
  iap->showRateMenu();
  for (int i = 0; i < 10; ++i) engine.Step();
  review.Finish(ReviewErrorCode::NoError);
  engine.Step();
  review.Finish(ReviewErrorCode::NoError, false);
  engine.Step();
  // Counting lines instead of searching for a text makes any output at all fail the test.
  EXPECT_EQ(log.Lines().size(), 0u);
}
