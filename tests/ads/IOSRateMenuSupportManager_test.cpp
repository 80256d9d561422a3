// The rate flow's loading screen: it holds the game while "Loading" shows
// for about 0.83 s, then offers OK, which restarts the game and closes it;
// the rate dialog opens it after a high rating only.
#include "ads/IOSRateMenuSupportManager.h"

#include <gtest/gtest.h>

#include "ads/NativeAndroidRateDialogListener.h"
#include "ads/RateDialogResources.h"
#include "engine_fixture.h"
#include "scenes/ads_parts.h"

namespace {

class RateLoadingScreenTest : public EngineTest {
 protected:
  RateLoadingScreenTest() : EngineTest(0.05) {}
  ~RateLoadingScreenTest() override { RateDialogResources::Register(RateDialogResources::kLoadingScreen, {}); }
  bool Shown(const char* path) const {
    vb::GameObject* go = engine.FindByPath(path);
    return go && go->activeInHierarchy();
  }
};

TEST_F(RateLoadingScreenTest, HoldsTheGameThroughTheLoadingThenOkRestartsItAndCloses) {
  vb::MakeRateLoadingScreen();
  engine.Step();
  EXPECT_EQ(engine.timeScale(), 0);
  // The timer runs 1.2 times real time from the first frame: loading up to 0.8 s, OK from 0.85 s on; the screen
  // keeps the game stopped throughout.
  for (int frame = 2; frame <= 18; ++frame) {
    vb::Time::set_timeScale(1);
    engine.Step();
    SCOPED_TRACE(frame);
    const bool ok = frame * 0.05 * 1.2 > 1;
    EXPECT_EQ(Shown("/IOSRateMenuSupport/dim/txt_Loading"), !ok);
    EXPECT_EQ(Shown("/IOSRateMenuSupport/dim/txt_Ok/okButton"), ok);
    EXPECT_EQ(engine.timeScale(), 0);
  }
  vb::GameObject* ok = engine.FindByPath("/IOSRateMenuSupport/dim/txt_Ok/okButton");
  ASSERT_TRUE(ok);
  ok->GetComponent<vb::Button>()->onClick.Invoke();
  engine.Step();
  EXPECT_FALSE(engine.FindByPath("/IOSRateMenuSupport"));
  EXPECT_EQ(engine.timeScale(), 1);
}

TEST_F(RateLoadingScreenTest, TheRateDialogOpensItAfterAHighRatingOnly) {
  RateDialogResources::Register(RateDialogResources::kLoadingScreen, [] { return vb::MakeRateLoadingScreen(); });
  for (int star : {2, 3, 4}) {
    SCOPED_TRACE(star);
    vb::GameObject* root = vb::MakeRateDialog(false);
    auto* dialog = root->GetComponent<NativeAndroidRateDialogListener>();
    engine.Step();
    dialog->starsClicked(engine.FindByPath("/NativeAndroidRateDialogMenu/dim/stars/" + std::to_string(star)));
    dialog->rateInStoreClicked();
    engine.Step();
    engine.Step();
    vb::GameObject* screen = engine.FindByPath("/IOSRateMenuSupport");
    EXPECT_EQ(screen != nullptr, star >= 3);
    EXPECT_EQ(engine.timeScale(), star >= 3 ? 0 : 1) << "the screen holds the game the dialog let go";
    if (screen) screen->GetComponent<IOSRateMenuSupportManager>()->okButtonCLicked();
    engine.Step();
  }
}

}  // namespace
