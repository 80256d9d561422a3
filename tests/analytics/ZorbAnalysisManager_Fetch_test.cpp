/*
 * Follows a remote config fetch from its answer to the "ready" signal, for success, failure,
 * pending, timeout and a fetch that cannot start. A success goes on to activation, and then the
 * flags are read and the values relayed; a failed fetch or activation keeps the values in use.
 * Both ways end in one "ready" per fetch so that the ads can go on, while a pending answer gives
 * none. SetUp leaves one fetch open, and Answer completes it along with any activation it led to.
 */
#include <gtest/gtest.h>

#include "ads/AdConstants.h"
#include "analytics/ZorbRemoteConfig.h"
#include "services_fixture.h"

using vb::FetchFailureReason;
using vb::LastFetchStatus;
using vb::LogCapture;
using vb::LogLevel;

namespace {

// This line marks the failure path and the next one the success path, so tests tell the outcomes
// apart by which of them was logged.
const std::string kLocal = AdConstants::Colorize("Firebase Local Json Activated", "Red", true);
const std::string kCustom = AdConstants::Colorize("Custom Firebase Fetched", "green", true);
const std::string kLoaded = "Remote data loaded and ready (last fetch time 2026-01-01 00:00:00 UTC).";

class FetchTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Make();
    // Subscribed before the start, so no relay can be missed; every map is kept in order to check
    // both the count and the contents.
    AdController::onFirebaseRemoteConfigSuccess +=
        vb::Delegate<std::map<std::string, vb::ConfigValue>>(this, &kRelay, [this](std::map<std::string, vb::ConfigValue> m) {
          relayed.push_back(m);
        });
    StartAvailable();
    ASSERT_EQ(remote.fetches.size(), 1u);
  }
  // Lines from the fetch's answer on, with the filter open as on a listed device.
  std::vector<std::string> Answer(LastFetchStatus status, FetchFailureReason reason = FetchFailureReason::Error) {
    LogCapture cap;
    remote.EndFetch(status, reason);
    Step(2);
    // A failed or pending fetch asks for no activation, and the last one in the list may belong to
    // an earlier fetch and be completed already; neither may be ended here.
    if (!remote.activations.empty() && !remote.activations.back().Task().IsCompleted()) {
      remote.EndActivation();
      Step(2);
    }
    vb::Debug::SetFilter(LogLevel::Info);
    return cap.Texts();
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }
  static inline const char kRelay = 0;
  std::vector<std::map<std::string, vb::ConfigValue>> relayed;
};

}  // namespace

TEST_F(FetchTest, ASuccessActivatesRelaysReadsTheFlagsAndIsReadyOnce) {
  remote.values = {{"Inter_Setting", "true"}, {"Rate_us_popup", "90.7"}};
  const auto lines = Answer(LastFetchStatus::Success);
  EXPECT_EQ(lines.front(), "Fetch completed successfully!");
  EXPECT_TRUE(Has(lines, kLoaded));
  EXPECT_TRUE(Has(lines, kCustom));
  EXPECT_FALSE(Has(lines, kLocal));
  EXPECT_TRUE(ZorbRemoteConfig::Inter_Setting);
  // The flag is a whole number, so "90.7" is cut to 90, while the relayed map still holds the text
  // as it came.
  EXPECT_EQ(ZorbRemoteConfig::Rate_us_popup, 90);
  EXPECT_EQ(Count("ready"), 1);
  ASSERT_EQ(relayed.size(), 1u);
  EXPECT_EQ(relayed[0].size(), 2u);
  EXPECT_EQ(relayed[0].at("Rate_us_popup").StringValue(), "90.7");
}

TEST_F(FetchTest, NothingNewToActivateStillReadsTheActiveValues) {
  remote.values = {{"Inter_Setting", "true"}};
  Answer(LastFetchStatus::Success);
  // Sending the same values again gives activation nothing new, so only a fresh reading of the
  // active values can turn this flag back to true.
  ZorbRemoteConfig::Inter_Setting = false;  // as if changed since
  manager->FetchFireBase();
  const auto lines = Answer(LastFetchStatus::Success);
  EXPECT_TRUE(Has(lines, "Remote config activation: nothing new; the active values stay in use."));
  EXPECT_TRUE(ZorbRemoteConfig::Inter_Setting);
  EXPECT_EQ(Count("ready"), 2);
  EXPECT_EQ(relayed.size(), 2u);
}

TEST_F(FetchTest, AFailureKeepsTheDefaultsAndIsReadyWithItsReason) {
  struct Case {
    const char* name;
    FetchFailureReason reason;
    const char* line;  // after the red line; nullptr: none
  };
  // "Fetch completed successfully!" comes first even for a failure, since it tells only that the
  // request ended. The whole list is compared, so the invalid case also proves that no reason line
  // follows.
  const Case cases[] = {
      {"error", FetchFailureReason::Error, "Fetch failed for unknown reason"},
      {"throttled", FetchFailureReason::Throttled, "Fetch throttled until 2026-01-01 01:00:00 UTC"},
      {"invalid", FetchFailureReason::Invalid, nullptr},
  };
  remote.values = {{"Inter_Setting", "true"}};
  // 1767225600 is 2026-01-01 00:00:00 UTC; one hour more gives the 01:00:00 in the throttled line.
  remote.info.throttledEndTime = 1767225600 + 3600;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    order.clear();
    if (remote.fetches.back().Task().IsCompleted()) manager->FetchFireBase();
    const auto lines = Answer(LastFetchStatus::Failure, c.reason);
    std::vector<std::string> want = {"Fetch completed successfully!", kLocal};
    if (c.line) want.push_back(c.line);
    EXPECT_EQ(lines, want);
    EXPECT_EQ(Count("ready"), 1);
    EXPECT_FALSE(ZorbRemoteConfig::Inter_Setting);
    EXPECT_TRUE(remote.activations.empty());
    EXPECT_TRUE(relayed.empty());
  }
}

TEST_F(FetchTest, APendingFetchOnlySaysSo) {
  const auto lines = Answer(LastFetchStatus::Pending);
  EXPECT_EQ(lines, (std::vector<std::string>{"Fetch completed successfully!", "Latest Fetch call still pending."}));
  // No "ready" here: a pending answer is neither a success nor a failure, so nothing that waits
  // for the signal goes on.
  EXPECT_EQ(Count("ready"), 0);
}

TEST_F(FetchTest, AFaultedOrCancelledActivationTakesTheFailurePath) {
  for (const bool cancel : {false, true}) {
    SCOPED_TRACE(cancel ? "cancelled" : "faulted");
    order.clear();
    if (remote.fetches.back().Task().IsCompleted()) manager->FetchFireBase();
    remote.values = {{"Inter_Setting", "true"}};
    LogCapture cap;
    remote.EndFetch(LastFetchStatus::Success);
    Step(2);
    // Stops the test if no activation was asked for, since back() on an empty list is undefined.
    ASSERT_FALSE(remote.activations.empty());
    if (cancel)
      remote.activations.back().SetCanceled();
    else
      remote.activations.back().SetException("disk full");
    Step(2);
    EXPECT_TRUE(cap.Contains(kLocal));
    // The fetch itself succeeded, but the loaded line must wait for the activation to succeed as
    // well.
    EXPECT_FALSE(cap.Contains(kLoaded));
    EXPECT_TRUE(cap.Contains(cancel ? "Remote config activation was cancelled; the values in use stay."
                                    : "Remote config activation failed: disk full; the values in use stay."));
    EXPECT_EQ(Count("ready"), 1);
    EXPECT_FALSE(ZorbRemoteConfig::Inter_Setting);
    EXPECT_TRUE(relayed.empty());
  }
}

TEST_F(FetchTest, AFetchWithoutAnAnswerFailsAtItsLimitAndALateAnswerIsIgnored) {
  LogCapture cap;
  // The fetch was opened in SetUp, a little before this reading, so the loop stops at 14.8 s
  // rather than right at the 15 s limit.
  const double begun = engine.realtimeSinceStartup();
  while (engine.realtimeSinceStartup() < begun + 14.8) engine.Step();
  EXPECT_EQ(Count("ready"), 0);
  StepUntil([&] { return Count("ready") == 1; }, 5);
  EXPECT_TRUE(cap.Contains("The remote config fetch gave no answer within 15 s; it counts as failed."));
  EXPECT_TRUE(cap.Contains(kLocal));
  remote.values = {{"Inter_Setting", "true"}};
  // The failure has already been reported, so this success must not start an activation, change a
  // flag or give a second "ready".
  remote.EndFetch(LastFetchStatus::Success);
  Step(3);
  EXPECT_TRUE(cap.Contains("A remote config fetch answered after its limit; the answer is ignored."));
  EXPECT_TRUE(remote.activations.empty());
  EXPECT_EQ(Count("ready"), 1);
  EXPECT_FALSE(ZorbRemoteConfig::Inter_Setting);
}

TEST_F(FetchTest, TheStartUpBannerIsAskedForOnceOverTwoFetches) {
  controller->showBannerOnIntialization = true;
  LogCapture cap;
  Answer(LastFetchStatus::Failure);
  // The first "ready" clears the request even though its fetch failed, which is why the second
  // fetch shows no further banner.
  EXPECT_FALSE(controller->showBannerOnIntialization);
  manager->FetchFireBase();
  Answer(LastFetchStatus::Success);
  vb::Debug::SetFilter(LogLevel::Info);
  EXPECT_EQ(Count("ready"), 2);
  // The facade's line for a banner shown through the banner SDK.
  EXPECT_EQ(cap.Count("======================= Show Admob Banner ======================="), 1);
}

TEST_F(FetchTest, AFetchThatCannotStartIsAFailureSoTheAdsGoOn) {
  // Closes the fetch left open by SetUp, and the record is then emptied, so the "ready" counted
  // below belongs to the fetch that throws.
  remote.EndFetch(LastFetchStatus::Failure);
  Step(2);
  order.clear();
  remote.throwOnFetch = true;
  LogCapture cap;
  manager->FetchFireBase();
  // No engine step comes before this check: the exception is handled inside FetchFireBase, and the
  // failure path has finished when it returns.
  EXPECT_EQ(cap.Texts(), (std::vector<std::string>{"no remote config backend", kLocal}));
  EXPECT_EQ(Count("ready"), 1);
}
