// Script lines: how they are read, and how they drive an engine.
#include "app/script.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/engine.h"

using namespace vb;

namespace {

// Keys fire in the first frame whose unscaled time reaches theirs, whatever the step and its cap.
TEST(ScriptPlayer, EventsFireInTheFirstFrameThatReachesTheirTime) {
  for (double dt : {1.0 / 60, 0.2, 0.5, 1.0}) {
    SCOPED_TRACE(dt);
    ManualClock clock(dt);
    Engine engine(&clock);
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(ParseScript("at 1 key down E\nat 2.5 key up E\n", events, error)) << error;
    ScriptPlayer player(std::move(events));
    std::vector<double> downs, ups;
    engine.AddSystem(FramePhase::Input, [&] {
      if (Input::GetKeyDown(KeyCode::E)) downs.push_back(engine.unscaledTime());
      if (Input::GetKeyUp(KeyCode::E)) ups.push_back(engine.unscaledTime());
    });
    const double step = std::min(dt, static_cast<double>(engine.maximumDeltaTime));
    for (int i = 0; i < 400 && !player.finished(); ++i) {
      player.BeforeFrame(engine);
      engine.Step();
    }
    ASSERT_EQ(downs.size(), 1u);
    ASSERT_EQ(ups.size(), 1u);
    EXPECT_GE(downs[0], 1 - 1e-6);
    EXPECT_LT(downs[0] - step, 1 - 1e-6) << "not a frame late";
    EXPECT_GE(ups[0], 2.5 - 1e-6);
    EXPECT_LT(ups[0] - step, 2.5 - 1e-6);
  }
}

// A bad line is echoed short and printable, whatever it holds.
TEST(Script, BadLinesAreEchoedAtMostTwoHundredCharactersAndEscaped) {
  struct Case {
    const char* name;
    std::string line, echoStart;
  } cases[] = {
      {"plain", "at 1 jump", "at 1 jump"},
      {"control bytes", std::string("at 1 \x1b[2Jjump\x01\x7f"), "at 1 \\x1B[2Jjump\\x01\\x7F"},
      {"a backslash", "at 1 jump\\n", "at 1 jump\\\\n"},
      {"bytes above ASCII", "at 1 jump \xC3\xA9\xFF", "at 1 jump \\xC3\\xA9\\xFF"},
      {"exactly 200 characters", "at 1 " + std::string(195, 'y'), "at 1 " + std::string(195, 'y')},
      {"very long", "at 1 " + std::string(5000, 'x'), "at 1 xxxx"},
      {"long and unprintable", "at 1 " + std::string(3000, '\x02'), "at 1 \\x02\\x02"},
      {"a NUL", std::string("at 1 ju\0mp", 11), "at 1 ju\\x00mp"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_FALSE(ParseScript("at 0 pause\n" + c.line + "\n", ev, err));
    EXPECT_EQ(err.rfind("script line 2: ", 0), 0u) << err;
    const size_t colon = err.find(": ", err.find(": ") + 2);  // after "script line 2: WHY"
    ASSERT_NE(colon, std::string::npos) << err;
    const std::string echo = err.substr(colon + 2);
    EXPECT_LE(echo.size(), 200u) << echo;
    EXPECT_EQ(echo.rfind(c.echoStart, 0), 0u) << echo;
    for (unsigned char ch : err) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << int(ch);
    if (c.line.size() > 200) {
      EXPECT_EQ(echo.substr(echo.size() - 3), "...") << "a cut line says so";
    }
    // An escape is never cut in half.
    const size_t slash = echo.rfind("\\x");
    if (slash != std::string::npos && echo.size() - slash < 4) ADD_FAILURE() << echo;
  }
}

}  // namespace
