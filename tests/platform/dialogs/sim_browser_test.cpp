// The simulated browser: the address the game opens takes the screen and
// pauses the app until the user comes back, by itself or by back.
#include "platform/dialogs/sim_browser.h"

#include <gtest/gtest.h>

#include "platform/sim_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/sim_overlay.h"

namespace {

class SimBrowserTest : public SimTest {};

// One engine serves all three cases, so each must end with the app running. The closing loop
// uncovers it for the case that never returns.
TEST_F(SimBrowserTest, AnOpenedAddressPausesTheAppUntilTheUserComesBack) {
  struct Case {
    const char* name;
    std::optional<double> returnAfter;
    bool tapBack;
  } cases[] = {{"reads for 2 s", 2.0, false}, {"taps back", std::nullopt, true}, {"never comes back", std::nullopt, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vb::SimBrowser browser({c.returnAfter});
    vb::Application::OpenURL("file:///game/docs/privacy.html");
    EXPECT_FALSE(engine.paused()) << "not inside the call";
    EXPECT_EQ(browser.away(), 1);
    // The pause arrives with the next frame, so the caller of OpenURL finishes its own frame
    // first.
    engine.Step();
    EXPECT_TRUE(engine.paused());
    vb::GameObject* back = vb::SimOverlay::Find("/SimDialogs/browser/back");
    ASSERT_TRUE(back) << "the browser has the screen";
    RunFor(1);
    EXPECT_TRUE(engine.paused());
    if (c.tapBack) back->GetComponent<vb::Button>()->onClick.Invoke();
    // Together with the second above this makes 2.5 s, past the 2 s return of the first case,
    // while the check at 1 s still found it away.
    RunFor(1.5);
    const bool back_ = c.returnAfter || c.tapBack;
    EXPECT_EQ(engine.paused(), !back_);
    EXPECT_EQ(browser.away(), back_ ? 0 : 1);
    EXPECT_EQ(vb::SimOverlay::Find("/SimDialogs/browser") != nullptr, !back_);
    while (engine.paused()) engine.UncoverApp();
  }
  // The trace holds all three cases in a row. The last has no Returned, since uncovering the
  // engine by hand is not a return.
  EXPECT_EQ(Names("browser"), (std::vector<std::string>{"call OpenURL", "event Opened", "event Returned",
                                                        "call OpenURL", "event Opened", "event Returned",
                                                        "call OpenURL", "event Opened"}));
}

}  // namespace
