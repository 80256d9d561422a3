// The script's push line: parsing, and the message it sends through the
// simulated push service, received in a later frame.
#include <gtest/gtest.h>

#include "app/script.h"
#include "engine_fixture.h"
#include "platform/engine/log.h"
#include "platform/engine/sim_events.h"
#include "platform/services/sim_push_messaging.h"

using namespace vb;

// Takes a push line from script text to a delivered message. ParseScript must split title from
// body at the first bar, trim both and undo percent escapes, or refuse the line and give its
// number. The parsed events then move into a ScriptPlayer, whose BeforeFrame has to run ahead of
// each engine.Step so that the message can reach the handler. The last test creates no push
// service and expects a single warning instead.
TEST(ScriptPush, ParsesTitleAndBody) {
  struct Case {
    const char* line;
    const char* title;
    const char* body;
  } cases[] = {
      {"at 1 push Hello | World", "Hello", "World"},
      {"at 1 push   New shapes  |  Five new shapes to build  ", "New shapes", "Five new shapes to build"},
      {"at 1 push Title|", "Title", ""},
      {"at 1 push A | b | c", "A", "b | c"},
      {"at 1 push 50%25 off | line%0Abreak # a comment", "50% off", "line\nbreak"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(ParseScript(c.line, ev, err)) << err;
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, ScriptEvent::Kind::Push);
    EXPECT_EQ(ev[0].text, c.title);
    EXPECT_EQ(ev[0].body, c.body);
  }
  for (const char* bad : {"at 1 push", "at 1 push Title only", "at 1 push | body"}) {
    std::vector<ScriptEvent> ev;
    std::string err;
    // The valid first line puts the bad one second, so the check below also proves that lines are
    // counted.
    EXPECT_FALSE(ParseScript(std::string("at 0 pause\n") + bad, ev, err)) << bad;
    EXPECT_EQ(err.rfind("script line 2: ", 0), 0u) << err;
  }
}

class ScriptPushTest : public EngineTest {
 protected:
  ScriptPushTest() : EngineTest(0.1) { engine.Service<SimEvents>(); }
};

TEST_F(ScriptPushTest, TheLineSendsAMessageThroughThePushService) {
  std::vector<ScriptEvent> ev;
  std::string err;
  ASSERT_TRUE(ParseScript("at 0.5 push Hi | there", ev, err)) << err;
  PushSimSettings s;
  s.tokenLatency = 1000;
  SimPushMessaging push(s);
  std::vector<std::pair<int64_t, std::string>> got;
  static int key;
  vb::Delegate<const PushMessaging*, const MessageReceivedEventArgs&> on(
      this, &key, [&](const PushMessaging*, const MessageReceivedEventArgs& a) {
        got.push_back({engine.frameCount(), a.Message.Notification->Title + "/" + a.Message.Notification->Body});
      });
  push.MessageReceived += on;
  ScriptPlayer player(std::move(ev));
  int64_t fired = -1;
  // Ten frames have to cover both the wait until 0.5 and the later delivery, or got stays empty.
  for (int i = 0; i < 10; ++i) {
    player.BeforeFrame(engine);
    // Read between BeforeFrame and Step, so it holds the count at which the line was played. The
    // -1 guard keeps later iterations from overwriting it.
    if (fired < 0 && player.finished()) fired = engine.frameCount();
    engine.Step();
  }
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].second, "Hi/there");
  EXPECT_GT(got[0].first, fired) << "received in a later frame than the line's";
}

TEST_F(ScriptPushTest, WithoutTheSimulatedServiceTheLineWarns) {
  std::vector<ScriptEvent> ev;
  std::string err;
  ASSERT_TRUE(ParseScript("at 0 push Hi | there", ev, err)) << err;
  ScriptPlayer player(std::move(ev));
  LogCapture log;
  player.BeforeFrame(engine);
  engine.Step();
  EXPECT_EQ(log.Count("script line 1: push: no simulated push service; nothing done"), 1);
}
