/*
 * Checks tasks that are ended through a completion source and continued on the engine's main
 * thread, one frame at a time. A source ends its task once, from whichever thread, and the
 * continuation waits for a later engine step instead of running inside the call. The fixture notes
 * frame numbers to prove that delay. The remaining tests cover the answers given when no service
 * is present, repeated activation of config values, and how long a pending task keeps its
 * continuation alive.
 */
#include "platform/services/task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "engine_fixture.h"
#include "platform/engine/log.h"
#include "platform/services/dependency_check.h"
#include "platform/services/remote_config.h"

using vb::LogCapture;
using vb::LogLevel;
using vb::Task;
using vb::TaskCompletionSource;
using vb::TaskStatus;

namespace {

class TaskTest : public EngineTest {
 protected:
  // The frame in which each continuation ran.
  std::vector<int64_t> ranAt;
  // The task itself is ignored, so a continuation that has none at hand can pass an empty one.
  void Record(Task<int>) { ranAt.push_back(engine.frameCount()); }
};

}  // namespace

// With the request made in frame 10, a task that had already ended continues in frame 11. One that
// ends during frame 11 continues in frame 12.
TEST_F(TaskTest, AContinuationRunsInALaterFrameThanItsRequestAndItsEnd) {
  struct Case {
    const char* name;
    bool endBeforeContinue;
  };
  for (const Case c : {Case{"ended before", true}, Case{"ended after", false}}) {
    SCOPED_TRACE(c.name);
    ranAt.clear();
    engine.Step();
    TaskCompletionSource<int> source;
    if (c.endBeforeContinue) source.SetResult(7);
    const int64_t asked = engine.frameCount();
    source.Task().ContinueWithOnMainThread([this](Task<int> t) {
      EXPECT_EQ(t.Result(), 7);
      Record(t);
    });
    engine.Step();
    if (!c.endBeforeContinue) {
      EXPECT_TRUE(ranAt.empty()) << "ran while still pending";
      source.SetResult(7);  // during frame asked + 1, after its input phase
    }
    engine.Step();
    // A step more than needed, so that a continuation running twice would show up in the count.
    engine.Step();
    ASSERT_EQ(ranAt.size(), 1u);
    EXPECT_EQ(ranAt[0], c.endBeforeContinue ? asked + 1 : asked + 2);
  }
}

// The task has already ended, so nothing but the frame rule holds back the inner continuation.
// Without that rule, a continuation that keeps asking again could hold up a frame forever.
TEST_F(TaskTest, AContinuationRequestedInsideAContinuationWaitsForTheNextFrame) {
  const auto done = vb::CompletedTask(1);
  done.ContinueWithOnMainThread([&](Task<int>) {
    Record({});
    done.ContinueWithOnMainThread([&](Task<int>) { Record({}); });
  });
  engine.Step();
  engine.Step();
  ASSERT_EQ(ranAt.size(), 2u);
  EXPECT_EQ(ranAt[1], ranAt[0] + 1);
}

TEST_F(TaskTest, ATaskEndedOnAnotherThreadContinuesOnTheMainThread) {
  TaskCompletionSource<int> source;
  std::thread::id ranOn;
  source.Task().ContinueWithOnMainThread([&](Task<int> t) {
    ranOn = std::this_thread::get_id();
    EXPECT_EQ(t.Result(), 3);
  });
  std::thread worker([&] { source.SetResult(3); });
  // Joining before the step makes sure that the result is set when the frame looks for it.
  worker.join();
  engine.Step();
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(TaskTest, WhatAContinuationThrowsIsOneErrorAndTheOthersStillRun) {
  const auto done = vb::CompletedTask(1);
  int ran = 0;
  done.ContinueWithOnMainThread([](Task<int>) { throw std::runtime_error("boom"); });
  // Registered after the one that throws, so it would be skipped if the exception escaped the
  // loop.
  done.ContinueWithOnMainThread([&](Task<int>) { ++ran; });
  LogCapture cap;
  engine.Step();
  EXPECT_EQ(ran, 1);
  ASSERT_EQ(cap.Lines().size(), 1u);
  EXPECT_EQ(cap.Lines()[0].level, LogLevel::Error);
  EXPECT_EQ(cap.Lines()[0].text, "Task continuation failed: boom");
}

// The first ending wins: later attempts return false and change neither the state nor the value.
TEST_F(TaskTest, ATaskEndsOnceAndTellsHow) {
  TaskCompletionSource<int> ok, bad, off;
  EXPECT_TRUE(ok.SetResult(5));
  EXPECT_FALSE(ok.SetException("late"));
  EXPECT_FALSE(ok.SetResult(6));
  EXPECT_TRUE(bad.SetException("no network"));
  EXPECT_FALSE(bad.SetCanceled());
  EXPECT_TRUE(off.SetCanceled());
  EXPECT_EQ(ok.Task().Status(), TaskStatus::Completed);
  EXPECT_EQ(ok.Task().Result(), 5);
  EXPECT_EQ(bad.Task().Status(), TaskStatus::Faulted);
  EXPECT_EQ(bad.Task().Exception(), "no network");
  // Reading the result of a failed task does not throw but gives the type's default value, so the
  // status has to be checked first.
  EXPECT_EQ(bad.Task().Result(), 0);
  EXPECT_TRUE(off.Task().IsCanceled());
  EXPECT_TRUE(off.Task().IsCompleted());
  EXPECT_FALSE(TaskCompletionSource<int>().Task().IsCompleted());
}

// No simulated service exists here, so the built-in answers apply. They are complete on return,
// without a frame passing, and a caller that waits for them cannot hang.
TEST_F(TaskTest, WithoutServicesTheCheckSaysUnavailableAndEveryFetchFails) {
  auto check = vb::DependencyCheck::Current().CheckAndFixDependenciesAsync();
  ASSERT_TRUE(check.IsCompletedSuccessfully());
  EXPECT_EQ(check.Result(), vb::DependencyStatus::UnavailableOther);

  auto fetch = vb::RemoteConfig::FetchAsync(0);
  EXPECT_TRUE(fetch.IsCompleted());
  EXPECT_EQ(vb::RemoteConfig::Info().lastFetchStatus, vb::LastFetchStatus::Failure);
  EXPECT_EQ(vb::RemoteConfig::Info().lastFetchFailureReason, vb::FetchFailureReason::Error);
  auto activation = vb::RemoteConfig::ActivateAsync();
  ASSERT_TRUE(activation.IsCompletedSuccessfully());
  EXPECT_FALSE(activation.Result());
}

// The sets are compared as a whole: a changed value counts as new, and so does a key that has
// gone. An empty set over an empty one does not.
TEST(RemoteConfigActivation, NothingNewWhenTheSameValuesAreActiveAlready) {
  vb::RemoteConfig::Clear();
  EXPECT_FALSE(vb::RemoteConfig::ActivateIfChanged({}));
  EXPECT_TRUE(vb::RemoteConfig::ActivateIfChanged({{"a", "1"}, {"b", "x"}}));
  EXPECT_FALSE(vb::RemoteConfig::ActivateIfChanged({{"a", "1"}, {"b", "x"}}));
  EXPECT_TRUE(vb::RemoteConfig::ActivateIfChanged({{"a", "1"}, {"b", "y"}}));
  EXPECT_EQ(vb::RemoteConfig::GetValue("b")->StringValue(), "y");
  EXPECT_TRUE(vb::RemoteConfig::ActivateIfChanged({{"a", "1"}}));
  EXPECT_EQ(vb::RemoteConfig::GetValue("b"), nullptr);
  vb::RemoteConfig::Clear();
}

// The continuation holds a copy of the token, so the weak pointer tells whether the continuation
// still exists.
TEST_F(TaskTest, ATaskThatNeverEndsIsFreedWithItsLastHandle) {
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  {
    vb::TaskCompletionSource<bool> source;
    source.Task().ContinueWithOnMainThread([token](vb::Task<bool>) {});
    // Leaves the copy inside the continuation as the sole owner.
    token.reset();
    engine.Step();
    EXPECT_FALSE(watch.expired()) << "kept while the task may still end";
  }
  EXPECT_TRUE(watch.expired()) << "nothing left to end it";
  // One that ends still continues with its result, its handles dropped meanwhile.
  bool got = false;
  {
    auto source = std::make_shared<vb::TaskCompletionSource<bool>>();
    source->Task().ContinueWithOnMainThread([&got](vb::Task<bool> t) { got = t.Result(); });
    // Once the result is set, the waiting continuation no longer depends on the source, which is
    // destroyed before the next step.
    source->SetResult(true);
  }
  engine.Step();
  EXPECT_TRUE(got);
}
