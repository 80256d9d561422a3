// Script lines that call the ad facade as a screen would.
#include <gtest/gtest.h>

#include "ads/AdConstants.h"
#include "ads/PluginCallbacksTest.h"
#include "ads/RateDialogResources.h"
#include "app/script.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/storage/player_prefs.h"

using namespace vb;
using A = ScriptEvent::AdCall;

// Follows ad lines of a script from text to effect: they are parsed into events, refused when
// malformed, and played into the ad facade. The last test builds an engine on a manual clock and
// calls BeforeFrame ahead of each Step, since the player must hand out its lines before the frame
// they belong to. What the facade did is then read from the captured log.
TEST(ScriptAd, ParsesEachAdLine) {
  struct Case {
    const char* line;
    A call;
    const char* placement;
  } cases[] = {
      {"at 1 ad interstitial Inter_Setting", A::Interstitial, "Inter_Setting"},
      {"at 1 ad rewarded Get_Houses_Formats # a video", A::Rewarded, "Get_Houses_Formats"},
      {"at 1 ad mrec Setting_mrec", A::Mrec, "Setting_mrec"},
      {"at 1 ad mrec My%20mrec", A::Mrec, "My mrec"},
      {"at 1 ad mrec-hide", A::MrecHide, ""},
      {"at 1 ad banner", A::Banner, ""},
      {"at 1 ad rate", A::Rate, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(ParseScript(c.line, ev, err)) << err;
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].kind, ScriptEvent::Kind::Ad);
    EXPECT_EQ(ev[0].ad, c.call);
    // Calls without a placement leave the text empty. In "My%20mrec" the %20 stands for a space,
    // as words are split at spaces.
    EXPECT_EQ(ev[0].text, c.placement);
  }
}

TEST(ScriptAd, BadAdLinesAreBadScriptLines) {
  // Covers missing and surplus words, an unknown kind, a missing time and a capital letter, as the
  // kinds are case-sensitive.
  const char* bad[] = {"at 1 ad",           "at 1 ad video x",          "at 1 ad interstitial",
                       "at 1 ad rewarded",  "at 1 ad mrec a b",         "at 1 ad mrec-hide now",
                       "at 1 ad banner top", "at 1 ad rate 5",          "at 1 ad Interstitial Inter_Setting",
                       "ad banner",         "at 1 ad rewarded Get_A Get_B"};
  for (const char* line : bad) {
    std::vector<ScriptEvent> ev;
    std::string err;
    EXPECT_FALSE(ParseScript(std::string("at 0 pause\n") + line + "\n", ev, err)) << line;
    // The message must begin with this text, not merely hold it.
    EXPECT_EQ(err.rfind("script line 2: ", 0), 0u) << err;
  }
}

TEST(ScriptAd, LinesReachTheFacadeInTheirFrame) {
  // The preferences are shared by the whole process, so they are emptied before and after.
  PlayerPrefs::DeleteAll();
  ManualClock clock(0.1);
  Engine engine(&clock);
  GameObject::Create("PluginCallbacks")->AddComponent<PluginCallbacksTest>();
  int dialogs = 0;
  RateDialogResources::Register(RateDialogResources::kLandscape, [&] {
    ++dialogs;
    return GameObject::Create("dialog");
  });
  std::vector<ScriptEvent> ev;
  std::string err;
  ASSERT_TRUE(ParseScript("at 0.5 ad rewarded Get_Houses_Formats\nat 0.5 ad mrec Setting_mrec\n"
                          "at 0.5 ad mrec-hide\nat 0.5 ad interstitial Inter_Setting\nat 0.5 ad banner\n"
                          "at 0.5 ad rate\n",
                          ev, err))
      << err;
  ScriptPlayer player(std::move(ev));
  LogCapture log;
  // Four frames of 0.1 s reach 0.4, short of the script's 0.5, so no reward may be logged yet. The
  // fifth frame has to run all six lines.
  for (int i = 0; i < 4; ++i) {
    player.BeforeFrame(engine);
    engine.Step();
  }
  EXPECT_FALSE(log.Contains("script: reward Get_Houses_Formats"));
  player.BeforeFrame(engine);
  engine.Step();
  // Without an ad controller the reward comes at once, as a screen's would.
  EXPECT_EQ(log.Count("script: reward Get_Houses_Formats"), 1);
  for (const auto& l : log.Lines())
    if (l.text == "script: reward Get_Houses_Formats") {
      EXPECT_EQ(l.level, LogLevel::Warning);
    }
  EXPECT_TRUE(log.Contains("======================= Show Max MREC ======================="));
  EXPECT_TRUE(log.Contains("======================= Hide Max MRec ======================="));
  // The rate prompt goes through the ad controller; without one nothing opens.
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(player.finished());
  // The registered function refers to the local `dialogs`, so it has to be taken out before this
  // test returns.
  RateDialogResources::Register(RateDialogResources::kLandscape, nullptr);
  PlayerPrefs::DeleteAll();
}
