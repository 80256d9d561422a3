// The delivery point of the simulated pieces, and the trace's lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include "platform/engine/log.h"
#include "platform/sim_fixture.h"

namespace {

class SimEventsTest : public SimTest {};

TEST_F(SimEventsTest, NeverInTheQueueingFrameAndDueByRealTimeAtTimeScaleZero) {
  engine.set_timeScale(0);
  std::vector<int64_t> at;
  // Posted between frames, inside a frame (a behaviour's call), and with a delay.
  vb::SimEvents::Post(0, [&] { at.push_back(engine.frameCount()); });
  engine.Step();
  // Posted before the first frame, so a delay of 0 means the very next step, frame 1.
  ASSERT_EQ(at, std::vector<int64_t>{1});
  int64_t queuedIn = -1;
  engine.AddSystem(vb::FramePhase::Tweens, [&] {
    // The system runs in every frame, so the guard lets it post only once. Here that is frame 2,
    // which puts the two deliveries in frames 3 and 32.
    if (queuedIn < 0) {
      queuedIn = engine.frameCount();
      vb::SimEvents::Post(0, [&] { at.push_back(engine.frameCount()); });
      vb::SimEvents::Post(0.5, [&] { at.push_back(engine.frameCount()); });
    }
  });
  engine.Step();
  engine.Step();
  ASSERT_EQ(at.size(), 2u);
  EXPECT_EQ(at[1], queuedIn + 1);
  RunFor(0.5);
  ASSERT_EQ(at.size(), 3u);
  // 0.5 s of real time at 60 frames a second, though no game time passed.
  EXPECT_EQ(at[2], queuedIn + 30);
  EXPECT_EQ(engine.time(), 0);
}

// The posts are made out of order on purpose: c is queued first but due last, while a and b are
// due at the same moment and keep the order they were queued in.
TEST_F(SimEventsTest, DeliversBeforeTheOtherInputSystemsInDueThenQueueOrder) {
  std::vector<std::string> order;
  engine.AddSystem(vb::FramePhase::Input, [&] { order.push_back("ui"); });
  // All three fall due between frame 6 (0.100 s) and frame 7 (0.117 s).
  vb::SimEvents::Post(0.105, [&] { order.push_back("c"); });
  vb::SimEvents::Post(0.101, [&] { order.push_back("a"); });
  vb::SimEvents::Post(0.101, [&] { order.push_back("b"); });
  for (int i = 0; i < 6; ++i) engine.Step();
  // Six frames pass with only the input system's own entry, so nothing is delivered early.
  EXPECT_EQ(order, std::vector<std::string>(6, "ui"));
  order.clear();
  engine.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"a", "b", "c", "ui"}));
}

TEST_F(SimEventsTest, ThrowingHandlerIsLoggedAndTheOthersRun) {
  vb::LogCapture log;
  int ran = 0;
  vb::SimEvents::Post(0, [] { throw std::runtime_error("boom"); });
  vb::SimEvents::Post(0, [&] { ++ran; });
  engine.Step();
  EXPECT_EQ(ran, 1);
  // The exception is caught for that one item, so the second still runs in the same step, and the
  // single error line carries the exception's text.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, vb::LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, "sim: a delivered event threw: boom");
}

TEST_F(SimEventsTest, CancelledAndOrphanedItemsAreSkipped) {
  int ran = 0;
  auto owner = std::make_shared<int>(0);
  // The owner is only watched, not kept alive: once the last shared pointer is reset, the item is
  // dropped when its turn comes.
  vb::SimEvents::Post(0, [&] { ++ran; }, owner);
  uint64_t id = vb::SimEvents::Post(0, [&] { ++ran; });
  // Cancelled from an item of the same batch.
  uint64_t later = 0;
  // Captured by reference, because the id is known only after the next Post. This item is queued
  // first and so runs first, cancelling one that is already due in the same delivery.
  vb::SimEvents::Post(0, [&] { vb::SimEvents::Cancel(later); });
  // Adds 100 rather than 1, so a failure shows which item slipped through.
  later = vb::SimEvents::Post(0, [&] { ran += 100; });
  vb::SimEvents::Cancel(id);
  owner.reset();
  engine.Step();
  EXPECT_EQ(ran, 0);
  // Skipped items must leave the queue as well, not stay pending.
  EXPECT_EQ(engine.Service<vb::SimEvents>().pending(), 0u);
}

TEST_F(SimEventsTest, TraceLinesCarryTimeFramePieceAndArgs) {
  RunFor(1.0);
  vb::TracePiece mediation("mediation");
  mediation.Call("ShowRewardedAd", {{"unit", "u1"}, {"placement", "Get_Houses_Formats"}});
  mediation.Event("Hidden", {{"format", "REWARDED"}, {"unit", "u1"}});
  // Arguments keep the order they were given in, not alphabetical order: unit comes before
  // placement. The two lines differ in shape only by the key "call" or "event".
  ASSERT_EQ(trace.Lines().size(), 2u);
  EXPECT_EQ(trace.Lines()[0],
            R"({"t":1.0,"frame":60,"piece":"mediation","call":"ShowRewardedAd","args":{"unit":"u1","placement":"Get_Houses_Formats"}})");
  EXPECT_EQ(trace.Lines()[1], R"({"t":1.0,"frame":60,"piece":"mediation","event":"Hidden","args":{"format":"REWARDED","unit":"u1"}})");
}

TEST_F(SimEventsTest, TraceFileHasOneFlushedLinePerRecord) {
  // The process id keeps test processes running side by side from writing to the same file.
  std::string path = ::testing::TempDir() + "/vb-trace-test-" + std::to_string(getpid()) + ".jsonl";
  std::string error;
  ASSERT_TRUE(vb::Trace::Open(path, error)) << error;
  vb::TracePiece("network").Call("internetReachability", {{"answer", "NotReachable"}});
  std::ifstream in(path);  // read while still open: flushed per line
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  EXPECT_EQ(nlohmann::json::parse(line)["piece"], "network");
  vb::Trace::Close();
  std::remove(path.c_str());
  EXPECT_FALSE(vb::Trace::Open("/nonexistent-dir/x.jsonl", error));
  // The message names the path, so a mistyped trace path can be recognised from the error alone.
  EXPECT_NE(error.find("/nonexistent-dir/x.jsonl"), std::string::npos);
}

// The filter is global, so the test has to unpin it and set it back to Info at the end, or later
// tests would lose their info lines.
TEST(LogPin, NarrowingWhilePinnedIsRecordedNotApplied) {
  vb::LogCapture log;
  vb::Debug::PinFilter(vb::LogLevel::Info);
  vb::Debug::SetFilter(vb::LogLevel::Warning);
  vb::Debug::Log("still shown");
  EXPECT_EQ(vb::Debug::Filter(), vb::LogLevel::Info);
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"log: the filter is pinned at all; narrowing it to warning is not applied",
                                                    "still shown"}));
  // The notice is logged at Info, so the pinned filter lets it through.
  EXPECT_EQ(log.Lines()[0].level, vb::LogLevel::Info);
  vb::Debug::UnpinFilter();
  vb::Debug::SetFilter(vb::LogLevel::Warning);
  EXPECT_EQ(vb::Debug::Filter(), vb::LogLevel::Warning);
  vb::Debug::SetFilter(vb::LogLevel::Info);
}

}  // namespace
