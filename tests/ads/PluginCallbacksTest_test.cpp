// The callbacks component: one instance, its answers to the controller's events.
#include "ads/PluginCallbacksTest.h"

#include "ads/AdConstants.h"
#include "ads/NativeAndroidRateDialogListener.h"
#include "ads/RateDialogResources.h"
#include "platform/engine/engine.h"
#include "rating_fixture.h"

using vb::GameObject;

namespace {

// Raises the ad controller's events and watches how the callbacks component answers them: log
// lines for rewards, a dialog for the rate prompt, a stored number for a remote fetch. The
// component listens while it is enabled, and one instance is kept in a static field. The instance,
// the dialog resources and the remote values outlive a test, so the destructor clears them.
class PluginCallbacksTestTest : public RatingTest {
 protected:
  ~PluginCallbacksTestTest() override {
    RateDialogResources::Register(RateDialogResources::kLandscape, nullptr);
    RateDialogResources::Register(RateDialogResources::kPortrait, nullptr);
    vb::RemoteConfig::Clear();
    PluginCallbacksTest::instance.reset();
  }
  PluginCallbacksTest* Make() { return GameObject::Create("PluginCallbacks")->AddComponent<PluginCallbacksTest>(); }
  // A dialog resource that counts its copies.
  void RegisterDialogs() {
    // The factories capture the fixture, so they must not outlive it; the destructor replaces them
    // with null. The name is captured as a pointer to a static string, which stays valid after the
    // loop.
    for (const std::string* name : {&RateDialogResources::kLandscape, &RateDialogResources::kPortrait})
      RateDialogResources::Register(*name, [this, name] {
        made.push_back(*name);
        GameObject* go = GameObject::Create(*name);
        go->AddComponent<NativeAndroidRateDialogListener>();
        return go;
      });
  }
  std::vector<std::string> made;
};

const std::string kNoRewards =
    "=========================================================== No Rewards===========================================================";

}  // namespace

TEST_F(PluginCallbacksTestTest, TheFirstInstanceAnswersOnceAndALaterOneDestroysItself) {
  PluginCallbacksTest* first = Make();
  PluginCallbacksTest* second = Make();
  EXPECT_EQ(PluginCallbacksTest::instance.get(), first);
  AdController::noRewardedVideoMethod();
  AdController::cancelRewardedAdMethod();
  // The second component still exists at this point, as no frame has ended. A count of 1 shows
  // that it never subscribed.
  EXPECT_EQ(log.Count(kNoRewards), 1);
  EXPECT_EQ(log.Count("========== Cancel Reward ================="), 1);
  vb::Ref<PluginCallbacksTest> dup = second;
  engine.Step();
  EXPECT_FALSE(dup);
  // Disabled, it answers nothing; enabled again, once.
  first->set_enabled(false);
  AdController::noRewardedVideoMethod();
  EXPECT_EQ(log.Count(kNoRewards), 1);
  first->set_enabled(true);
  AdController::noRewardedVideoMethod();
  EXPECT_EQ(log.Count(kNoRewards), 2);
  first->EarnedReward();
  EXPECT_TRUE(log.Contains("========== Earned Reward ================="));
  vb::Object::Destroy(first->gameObject());
  engine.Step();
  // No listener may stay behind on the event, or the next call would reach a destroyed component.
  EXPECT_EQ(AdController::reviewDialogMethod.Count(), 0u);
  // Asking for the missing instance returns null and also writes the log line checked next.
  EXPECT_EQ(PluginCallbacksTest::Instance(), nullptr);
  EXPECT_TRUE(log.Contains("AdController instance is null. Make sure the instance is initialized before accessing it."));
}

TEST_F(PluginCallbacksTestTest, TheRatePromptOpensTheDialogForTheScreenOnceAndOnlyBeforeARating) {
  RegisterDialogs();
  Make();
  struct Case {
    int w, h;
    const std::string& resource;
  } cases[] = {{1280, 720, RateDialogResources::kLandscape}, {720, 1280, RateDialogResources::kPortrait}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    made.clear();
    // Wider than tall selects the landscape resource, taller than wide the portrait one.
    engine.screenWidth = c.w;
    engine.screenHeight = c.h;
    AdController::reviewDialogMethod();
    AdController::reviewDialogMethod();  // one dialog at a time
    EXPECT_EQ(made, std::vector<std::string>{c.resource});
    // Both prompts are logged although one dialog is made, so the line is written even when an
    // open dialog stops the second.
    EXPECT_EQ(log.Count("Rate event called"), 2);
    log.Clear();
    // A dialog left open would keep the next case from making its own.
    for (auto* d : vb::FindObjectsOfType<NativeAndroidRateDialogListener>()) vb::Object::Destroy(d->gameObject());
    engine.Step();
  }
  AdConstants::userHasRatedApp();
  made.clear();
  AdController::reviewDialogMethod();
  EXPECT_TRUE(made.empty());
  // The log was cleared at the end of the last pass. After a rating the prompt stops before it
  // logs anything.
  EXPECT_FALSE(log.Contains("Rate event called"));
}

TEST_F(PluginCallbacksTestTest, AMissingDialogResourceOpensNothing) {
  Make();
  // No dialogs were registered in this test, so the lookup fails and the prompt must end with a
  // log line.
  AdController::reviewDialogMethod();
  EXPECT_TRUE(log.Contains("Resource not found: NativeAndroidRateDialogMenu"));
  EXPECT_EQ(vb::FindObjectOfType<NativeAndroidRateDialogListener>(), nullptr);
}

TEST_F(PluginCallbacksTestTest, ARemoteFetchStoresTheNumberOfEachKeyFoundInTheDummyKey) {
  PluginCallbacksTest* cb = Make();
  cb->dummyRemoteKey = "gameplay_timer_ad";
  // Fractions are cut towards zero: 90.7 gives 90 and -12.9 gives -12, not -13. "soon" is no
  // number, "1e12" is one but exceeds the int32_t maximum of 2147483647, and "nan" has no integer
  // value. These three log an error and keep the old number, while a key that does not match keeps
  // it without an error.
  struct Case {
    std::map<std::string, std::string> values;
    int32_t expected;
    bool error;
  } cases[] = {
      {{{"gameplay_timer_ad", "45"}}, 45, false},
      {{{"timer", "90.7"}}, 90, false},  // a key inside the dummy key, taken whole
      {{{"Rate_us_popup", "5"}}, 7, false},  // not inside: untouched
      {{{"gameplay_timer_ad", "-12.9"}}, -12, false},
      {{{"gameplay_timer_ad", "soon"}}, 7, true},
      {{{"gameplay_timer_ad", "1e12"}}, 7, true},
      {{{"gameplay_timer_ad", "nan"}}, 7, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.begin()->first + "=" + c.values.begin()->second);
    log.Clear();
    // Set again for each case, so a 7 afterwards means that nothing was stored.
    cb->dummyDefaultRemoteValue = 7;
    vb::RemoteConfig::Activate(c.values);
    AdController::onFirebaseRemoteConfigSuccess({});
    EXPECT_TRUE(log.Contains("==============> Firebase Data Fetched => User Side <=============="));
    EXPECT_EQ(cb->dummyDefaultRemoteValue, c.expected);
    bool error = false;
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    for (const auto& l : log.Lines()) error |= l.level == vb::LogLevel::Error && l.text.rfind("Error Occur: ", 0) == 0;
    EXPECT_EQ(error, c.error);
  }
}
