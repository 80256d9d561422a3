/*
 * Checks where analytics calls end up: ad kinds go to the engine's analytics, while ad revenue and
 * named events go to the analytics service. Nothing leaves the manager until sendAnalytics is
 * true, which the fixture sets by hand instead of running a start-up. After that, analyticsType
 * decides the route for ad kinds and revenue. Sent events pile up in analytics.engineEvents and
 * analytics.events, so tests that loop clear them between cases.
 */
#include <gtest/gtest.h>

#include "services_fixture.h"

using A = AdController::AdType;
using B = AdController::BannerAdTypes;
using Type = ZorbAnalysisManager::AnalyticsType;
using vb::LogCapture;

namespace {

class EventsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Make();
    manager->sendAnalytics = true;  // as after a successful start-up
  }
  // These fixed values come back in the expected ad_impression text, so a change here has to be
  // made there too.
  static vb::MaxAdInfo Info() {
    vb::MaxAdInfo i;
    i.AdUnitIdentifier = "unit-7";
    i.AdFormat = "INTER";
    i.NetworkName = "Mintegral";
    i.Revenue = 0.0025;
    return i;
  }
};

}  // namespace

TEST_F(EventsTest, EveryAdKindSendsItsValueToTheEnginesAnalytics) {
  const std::pair<A, const char*> full[] = {
      {A::STATIC, "ad_static"},         {A::INTERSTITIAL, "ad_interstitial"},
      {A::REWARDED, "ad_rewarded"},     {A::REWARDED_INTERSTITIAL, "ad_rewarded_interstitial"},
      {A::NO_AD, "ad_no_reward"},       {A::OPEN_AD, "ad_app_open"},
      {A::OPEN_AD_MAX, "ad_app_open_max"}, {A::INTERSTITIAL_LIMITED, "ad_limited_interstitial"},
  };
  // A null value marks a kind that must send nothing; IDLE_NATIVE must not log anything either.
  const std::pair<B, const char*> banners[] = {
      {B::BANNER, "ad_banner"}, {B::ADAPTIVE, "ad_adaptive_banner"}, {B::NATIVE, "ad_native"}, {B::IDLE_NATIVE, nullptr}};
  // The ASSERT inside returns from the lambda only, so a wrong count ends this check before
  // engineEvents[0] is read, and the loop goes on to the next kind.
  auto expectSent = [&](const char* value) {
    if (!value) {
      EXPECT_TRUE(analytics.engineEvents.empty());
      return;
    }
    ASSERT_EQ(analytics.engineEvents.size(), 1u);
    EXPECT_EQ(analytics.engineEvents[0].first, "Ads_Analysis");
    EXPECT_EQ(analytics.engineEvents[0].second, (std::map<std::string, std::string>{{"1.0", value}}));
  };
  for (const auto& [kind, value] : full) {
    SCOPED_TRACE(value);
    analytics.engineEvents.clear();
    manager->AdAnalysis(kind);
    expectSent(value);
  }
  for (const auto& [kind, value] : banners) {
    // The value can be null here, so the trace needs a name in its place.
    SCOPED_TRACE(value ? value : "IDLE_NATIVE");
    analytics.engineEvents.clear();
    LogCapture cap;
    manager->AdAnalysis(kind);
    expectSent(value);
    if (!value) {
      EXPECT_TRUE(cap.Lines().empty());
    }
  }
  EXPECT_TRUE(analytics.events.empty()) << "ad kinds never go to the analytics service";
}

TEST_F(EventsTest, TheAnalyticsTypeRoutesAdKindsAndRevenue) {
  struct Case {
    const char* name;
    Type type;
    bool kindSent, revenueSent;
    int noAnalyticsLines;
  };
  // ENGINE takes ad kinds but no revenue, and FIREBASE the reverse. NONE logs its line once per
  // call, hence 2 for the two calls below. The last two types send nothing and say nothing about
  // it.
  const Case cases[] = {
      {"engine", Type::ENGINE, true, false, 0},
      {"firebase", Type::FIREBASE, false, true, 0},
      {"none", Type::NONE, false, false, 2},
      {"facebook", Type::FACEBOOK, false, false, 0},
      {"firebase and gameanalytics", Type::FIREBASE_AND_GAMEANALYTICS, false, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    analytics.events.clear();
    analytics.engineEvents.clear();
    manager->analyticsType = c.type;
    LogCapture cap;
    manager->AdAnalysis(B::NATIVE);
    manager->PaidAdAnalytics("Interstitial", Info());
    EXPECT_EQ(analytics.engineEvents.size(), c.kindSent ? 1u : 0u);
    EXPECT_EQ(cap.Count("No analytics sent"), c.noAnalyticsLines);
    // An ASSERT, because events[0] is read below whenever revenue was expected.
    ASSERT_EQ(analytics.events.size(), c.revenueSent ? 1u : 0u);
    if (!c.revenueSent) continue;
    const auto& e = analytics.events[0];
    EXPECT_EQ(e.name, "ad_impression");
    EXPECT_EQ(vb::ToString(e.params),
              "ad_platform: AppLovin, ad_source: Mintegral, ad_unit_name: unit-7, ad_format: INTER, value: 0.0025, "
              "currency: USD");
    ASSERT_EQ(e.params.size(), 6u);
    // The revenue must travel as a double, not as text; std::get throws if the parameter holds
    // another type. Index 4 is "value" in the order of the text above.
    EXPECT_EQ(std::get<double>(e.params[4].value), 0.0025);
    EXPECT_TRUE(cap.Contains("ad_impression " + vb::ToString(e.params)));
  }
}

TEST_F(EventsTest, NothingIsSentOrLoggedBeforeTheServicesHaveStarted) {
  manager->sendAnalytics = false;
  // NONE is included because it would otherwise log "No analytics sent"; silence here shows that
  // sendAnalytics is checked before the type.
  for (const Type t : {Type::ENGINE, Type::FIREBASE, Type::NONE}) {
    manager->analyticsType = t;
    LogCapture cap;
    manager->CustomEvent("Session_5_Minutes");
    manager->AdAnalysis(A::REWARDED);
    manager->AdAnalysis(B::BANNER);
    manager->PaidAdAnalytics("Rewarded", Info());
    EXPECT_TRUE(cap.Lines().empty());
  }
  EXPECT_TRUE(analytics.events.empty());
  EXPECT_TRUE(analytics.engineEvents.empty());
}

TEST_F(EventsTest, ANamedEventIsLoggedAndSentByItsName) {
  LogCapture cap;
  manager->CustomEvent("Session_5_Minutes");
  // The prefix belongs to the log line alone; the event is sent under the bare name. analyticsType
  // is as the fixture left it, the same state in which ad kinds go to the engine, yet this event
  // reaches the service.
  EXPECT_EQ(cap.Texts(), std::vector<std::string>{"Zorb_Firebase_Session_5_Minutes"});
  ASSERT_EQ(analytics.events.size(), 1u);
  EXPECT_EQ(analytics.events[0].name, "Session_5_Minutes");
  EXPECT_TRUE(analytics.events[0].params.empty());
  // The ad layer reaches the same operation through its hook.
  ASSERT_EQ(AdsAnalytics::Live(), static_cast<AdsAnalytics*>(manager));
  AdsAnalytics::Live()->CustomEvent("Rate_US_5_Star");
  EXPECT_EQ(analytics.events.back().name, "Rate_US_5_Star");
}
