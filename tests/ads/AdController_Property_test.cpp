// Seeded random sessions of requests and SDK outcomes for the full-screen
// formats, each checked against what a player must always get: one
// full-screen ad at a time, one alert at a time, one reward per earned
// showing and none for any other, the game's time and sound back whenever
// no ad is up, and load retries at 2^min(6, n) seconds. A rewarded video
// the watchdog gave up on may still be playing: it is earned by a reward
// notice before its own close or before the next video starts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "AdController_fixture.h"
#include "ads/AdsManager.h"
#include "ads/MyAdsManager.h"

namespace {

// A plain enum, because its values index the tables below as well as the fails, timeouts and retry
// arrays. Their entries must keep this order.
enum F { Inter = 0, Rew = 1, Open = 2 };
constexpr int kFormats = 3;
constexpr double kDt = 0.1;
constexpr int kRuns = 2000;
// Random requests are made only during these frames, about 40 s of wall time at 0.1 s each. Play
// then runs on without new requests until everything is settled.
constexpr int kActiveFrames = 400;

const char* const kLoadCall[] = {"LoadInterstitial", "LoadRewardedAd", "LoadAppOpenAd"};
const char* const kShowCall[] = {"ShowInterstitial", "ShowRewardedAd", "ShowAppOpenAd"};
// Scan counts these lines in the log to learn that the watchdog ended a show, so they must match
// the controller's text exactly. If one differed, the model would keep the show up and report it
// as outliving its timeout.
const char* const kTimeoutLine[] = {"-------- Interstitial show timed out --------",
                                    "-------- Rewarded ad show timed out --------",
                                    "=============> App Open Ad show timed out <==============="};
const FakeFormat kFake[] = {FakeFormat::Interstitial, FakeFormat::Rewarded, FakeFormat::AppOpen};

vb::MaxFullscreenEvents& Events(FakeMediationSdk& sdk, F f) {
  return f == Inter ? sdk.Interstitial : f == Rew ? sdk.Rewarded : sdk.AppOpen;
}
std::string Unit(F f) {
  return f == Inter ? AdsIds::InterstitialAdUnitId() : f == Rew ? AdsIds::RewardedAdUnitId() : AdsIds::AppOpenAdUnitId_MAX();
}

enum class Ev { Loaded, LoadFailed, Reward, Hidden, DisplayFailed };

struct Scheduled {
  double at;  // wall seconds
  F f;
  Ev ev;
  int show;  // index into the run's shows, or -1 for loads
};

// The model's record of one showing, judged apart from the controller. It starts up and ends at
// its first close, display failure or timeout; a rewarded one that timed out moves on to open.
struct Show {
  F f;
  double shownAt;
  int request;  // the rewarded request that asked for it
  bool up = true;
  // No close is scheduled before kShowTimeout, so the watchdog has to end this one. A timeout on
  // any other show is an error.
  bool stuck = false;
  // Rewarded, given back by the watchdog, not decided yet.
  bool open = false;
  bool rewardSeen = false;
  bool earned = false;
};

// What all runs together went through, so the test cannot pass by meeting nothing.
struct Totals {
  int shows[3] = {0, 0, 0};
  int earned = 0, timeouts = 0, alerts = 0, retriesTimed = 0, pauses = 0;
};

// The retry expected after a failed load. It is active from the failure until the next load call
// of that format.
struct Retry {
  bool active = false;
  // Set when something else happened that may start a load or change the schedule by itself. The
  // next load is then accepted at any time, since it need not be the retry.
  bool tainted = false;
  double due = 0;  // game seconds
};

// One seeded run: the real controller against a fake SDK, with a model beside it. Act makes
// requests, Scan reads the controller's SDK calls into the model, Deliver plays the SDK's answers
// and Check compares the state after each frame. The same seed gives the same choices, so a
// failing seed can be run again.
class Session {
 public:
  Session(uint32_t seed, Totals& totals) : totals(totals), rng(seed), engine(&clock) {
    store.OpenInMemory();
    vb::PlayerPrefs::Use(&store);
    ResetAdStatics();
    // After ResetAdStatics, since the reset drops what is subscribed to the static events.
    sound.Listen();
    vb::GameObject* go = vb::GameObject::Create("AdController");
    ads = go->AddComponent<AdController>();
    panel = vb::GameObject::Create("adLoadingPanel");
    panel->transform()->SetParent(go->transform());
    panel->SetActive(false);
    ads->adLoadingPanel = panel;
    // Half the sessions run at 0.5, so a controller that set the time scale to 1 instead of the
    // value it found would be caught.
    base = Chance(0.5) ? 1.f : 0.5f;
    vb::Time::set_timeScale(base);
    ads->StartAdController();
    sdk.RaiseInitialized();
    // Picks up the loads started at set-up, so that they get answers scheduled like any later
    // load.
    Scan();
  }
  // The statics, the time scale and the preferences outlive the session. The preferences must let
  // go of the store here, before the member they point to is destroyed.
  ~Session() {
    ResetAdStatics();
    vb::Time::set_timeScale(1);
    vb::PlayerPrefs::Use(nullptr);
  }

  void Play() {
    for (int i = 0; i < kActiveFrames && !::testing::Test::HasFailure(); ++i) {
      Act();
      Frame();
    }
    // Let every show end and every load answer; stuck shows end at the timeout.
    for (int i = 0; i < 2000 && (Up() >= 0 || !schedule.empty() || panel->activeSelf()); ++i) {
      dialogs.CloseAll();
      Frame();
    }
    // The loop above is bounded, so a show that never ends comes out as a failure here instead of
    // a hang.
    EXPECT_EQ(Up(), -1) << "a show never ended";
    std::vector<int> want;
    for (const Show& s : shows) {
      ++totals.shows[s.f];
      // A timed-out video with its reward seen but neither a close nor a successor stays
      // undecided: it is not earned here and must not have been paid.
      if (s.earned) want.push_back(s.request);
    }
    totals.earned += static_cast<int>(want.size());
    totals.alerts += static_cast<int>(dialogs.alerts.size());
    // Rewards may be paid in another order than the requests, so both lists are sorted. Duplicates
    // survive the sort: paid {3, 3} against wanted {3} fails.
    std::sort(want.begin(), want.end());
    std::vector<int> got = paid;
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, want) << "one reward per earned showing, to its own caller";
  }

 private:
  bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; }
  double Between(double a, double b) { return std::uniform_real_distribution<double>(a, b)(rng); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
  double Wall() { return engine.WallNow(); }
  int Up() const {
    for (size_t i = 0; i < shows.size(); ++i)
      if (shows[i].up) return static_cast<int>(i);
    return -1;
  }
  // At most one show is open at a time, because the next rewarded show settles the earlier one in
  // OnShow.
  int Undecided() const {
    for (size_t i = 0; i < shows.size(); ++i)
      if (shows[i].open) return static_cast<int>(i);
    return -1;
  }
  void Taint(F f) { retry[f].tainted = true; }

  // One draw per frame decides: 4 % interstitial, 4 % rewarded, 2 % leaving and returning to the
  // app, 3 % closing alerts, 0.5 % a loaded ad expiring. In the remaining 86.5 % of frames nothing
  // is asked.
  void Act() {
    const double r = Between(0, 1);
    if (r < 0.04) {
      Taint(Inter);
      AdsManager::ShowInterstitialAD("Inter_Setting");
    } else if (r < 0.08) {
      Taint(Rew);
      const int id = nextRequest++;
      request = id;
      MyAdsManager::ShowRewarded("Get_Houses_Formats", [this, id] { paid.push_back(id); });
      // Scanned while request still holds this id, so that a show started by the call is booked to
      // its caller. Afterwards request is -1 again, and a rewarded show that appears without a
      // request fails in OnShow.
      Scan();
      request = -1;
    } else if (r < 0.10) {
      Taint(Open);
      engine.SetPaused(true);
      engine.SetPaused(false);
    } else if (r < 0.13) {
      dialogs.CloseAll();
    } else if (r < 0.135) {
      const F f = static_cast<F>(Pick(kFormats));
      Taint(f);
      sdk.ready[kFake[f]] = false;  // expired
    }
    Scan();
  }

  // The step's own shows and timeouts are read before the SDK's events are played, so a close in
  // the same frame meets an up-to-date model. Check comes last and sees the settled frame.
  void Frame() {
    engine.Step();
    Scan();
    Deliver();
    Check();
  }

  void Deliver() {
    const double now = Wall();
    std::stable_sort(schedule.begin(), schedule.end(), [](const Scheduled& a, const Scheduled& b) { return a.at < b.at; });
    // Scan may append new entries during this loop. They lie at least 0.1 s ahead, so they are
    // never due in this pass and can wait for the next sort. The entry is copied and erased first,
    // because such an append can move the vector's storage.
    while (!schedule.empty() && schedule.front().at <= now) {
      Scheduled e = schedule.front();
      schedule.erase(schedule.begin());
      Raise(e);
      Scan();
    }
  }

  void Raise(const Scheduled& e) {
    vb::MaxFullscreenEvents& ev = Events(sdk, e.f);
    const std::string unit = Unit(e.f);
    switch (e.ev) {
      case Ev::Loaded:
        Taint(e.f);
        // Only the app-open count carries on through a success: failure, success, failure expects
        // 4 s for app-open and 2 s for the other two.
        if (e.f != Open) fails[e.f] = 0;
        sdk.ready[kFake[e.f]] = true;
        ev.OnAdLoadedEvent(unit, {});
        return;
      case Ev::LoadFailed: {
        Taint(e.f);
        ++fails[e.f];
        ev.OnAdLoadFailedEvent(unit, {vb::MaxErrorCode::NoFill, ""});
        // Due in game seconds, so the time stands still during a pause and runs at half speed with
        // a base of 0.5. A third failure is due after 2^3 = 8 s.
        retry[e.f] = {true, false, engine.time() + std::pow(2.0, std::min(6, fails[e.f]))};
        return;
      }
      case Ev::Reward:
        // A reward notice after the close no longer counts, but the event is still raised, to show
        // that the controller pays nothing for it.
        if (shows[e.show].up || shows[e.show].open) shows[e.show].rewardSeen = true;
        ev.OnAdReceivedRewardEvent(unit, {"coins", 1}, {});
        return;
      case Ev::Hidden:
      case Ev::DisplayFailed: {
        Taint(e.f);
        Show& s = shows[e.show];
        // Only the first close or display failure of a show decides it. A later one finds both
        // flags down and must pay nothing.
        const bool ends = s.up || s.open;
        if (ends) {
          s.up = s.open = false;
          s.earned = e.f == Rew && e.ev == Ev::Hidden && s.rewardSeen;
        }
        const size_t before = paid.size();
        if (e.ev == Ev::Hidden)
          ev.OnAdHiddenEvent(unit, {});
        else
          ev.OnAdDisplayFailedEvent(unit, {vb::MaxErrorCode::AdDisplayFailed, ""}, {});
        // Paid at once when earned; never by anything else.
        EXPECT_EQ(paid.size() - before, ends && s.earned ? 1u : 0u);
        if (ends && s.earned) {
          EXPECT_EQ(paid.back(), s.request);
        }
        return;
      }
    }
  }

  // Reads what the controller asked of the SDK since the last look.
  void Scan() {
    // Timeouts are read before the SDK calls. A show that follows a timeout in the same scan would
    // otherwise look like two ads on screen at once.
    for (int f = 0; f < kFormats; ++f) {
      const int n = log.Count(kTimeoutLine[f]);
      for (; timeouts[f] < n; ++timeouts[f]) {
        const int i = Up();
        ASSERT_GE(i, 0) << "a timeout with nothing on screen";
        Show& s = shows[i];
        ASSERT_EQ(s.f, f);
        EXPECT_TRUE(s.stuck) << "the SDK closed it, yet it timed out";
        EXPECT_GE(Wall() - s.shownAt, kShowTimeout - 1e-6) << "ended early";
        s.up = false;
        // Only a rewarded video can still be decided after its timeout; for the other formats the
        // show is over.
        s.open = f == Rew;
        Taint(static_cast<F>(f));
        ++totals.timeouts;
      }
    }
    for (; seen < sdk.calls.size(); ++seen) {
      const auto& c = sdk.calls[seen];
      for (int fi = 0; fi < kFormats; ++fi) {
        const F f = static_cast<F>(fi);
        if (c.name == kLoadCall[f]) OnLoad(f);
        if (c.name == kShowCall[f]) OnShow(f);
      }
    }
  }

  void OnLoad(F f) {
    Retry& r = retry[f];
    if (r.active && !r.tainted) {
      // The retry may come no earlier than its due time and at most one frame after it.
      EXPECT_GE(engine.time(), r.due - 1e-6) << kLoadCall[f] << " retried early";
      EXPECT_LE(engine.time(), r.due + kDt + 1e-6) << kLoadCall[f] << " retried late";
      ++totals.retriesTimed;
    }
    r.active = false;
    schedule.push_back({Wall() + Between(0.1, 3), f, Chance(0.7) ? Ev::Loaded : Ev::LoadFailed, -1});
  }

  void OnShow(F f) {
    EXPECT_EQ(Up(), -1) << kShowCall[f] << " over another full-screen ad";
    EXPECT_FALSE(panel->activeSelf());
    if (const int open = Undecided(); f == Rew && open >= 0) {
      // The next video's start decides the one the watchdog gave back.
      shows[open].open = false;
      // A reward noticed before this point is owed now, even though the old video's close never
      // came.
      shows[open].earned = shows[open].rewardSeen;
    }
    Show s{f, Wall(), f == Rew ? request : -1};
    EXPECT_TRUE(f != Rew || request >= 0) << "a rewarded video nobody asked for";
    sdk.ready[kFake[f]] = false;
    const int i = static_cast<int>(shows.size());
    const double t = Between(0.5, 5);
    // Schedules an event at d seconds after the show, tied to index i, which is the place the show
    // takes when it is pushed at the end.
    auto at = [&](double d, Ev ev) { schedule.push_back({s.shownAt + d, f, ev, i}); };
    if (f == Rew) {
      const double longer = kShowTimeout + t;  // a video that outlasts the watchdog
      // Cases 0 to 5 end before the watchdog, including a reward after the close and a doubled
      // close. The rest are stuck: 6 brings only a reward, 7 falls to the default and brings
      // nothing, and 8 to 10 close at least 0.5 s after the timeout.
      switch (Pick(11)) {
        case 8: at(longer, Ev::Reward); at(longer + 0.3, Ev::Hidden); s.stuck = true; break;
        case 9: at(longer, Ev::Hidden); s.stuck = true; break;
        case 10: at(t, Ev::Reward); at(longer, Ev::Hidden); s.stuck = true; break;
        case 0: at(t, Ev::Reward); at(t + 0.3, Ev::Hidden); break;
        case 1: at(t, Ev::Hidden); at(t + 0.2, Ev::Reward); break;
        case 2: at(t, Ev::Hidden); break;
        case 3: at(t, Ev::Reward); at(t + 0.3, Ev::Hidden); at(t + 0.6, Ev::Hidden); break;
        case 4: at(0.2, Ev::DisplayFailed); break;
        case 5: at(0.2, Ev::DisplayFailed); at(0.5, Ev::Hidden); break;
        case 6: at(t, Ev::Reward); s.stuck = true; break;
        default: s.stuck = true; break;
      }
    } else {
      // The doubled close, case 3, is drawn only for interstitials. Case 2 falls to the default
      // and never closes.
      switch (Pick(f == Inter ? 4 : 3)) {
        case 0: at(t, Ev::Hidden); break;
        case 1: at(0.2, Ev::DisplayFailed); break;
        case 3: at(t, Ev::Hidden); at(t + 0.3, Ev::Hidden); break;
        default: s.stuck = true; break;
      }
    }
    shows.push_back(s);
  }

  void Check() {
    EXPECT_LE(dialogs.OpenCount(), 1) << "two alerts at once";
    const bool pausing = panel->activeSelf();
    if (pausing && !wasPausing) ++totals.pauses;
    wasPausing = pausing;
    if (pausing) {
      EXPECT_EQ(Up(), -1);
      EXPECT_EQ(vb::Time::timeScale(), 0.f);
    } else if (Up() < 0) {
      EXPECT_EQ(vb::Time::timeScale(), base) << "time not given back";
      EXPECT_TRUE(sound.on()) << "sound not given back";
      EXPECT_FALSE(AdConstants::resumeFromAds);
    }
    const int up = Up();
    if (up >= 0 && shows[up].stuck) {
      EXPECT_LT(Wall() - shows[up].shownAt, kShowTimeout + kDt + 1e-6) << "a stuck show outlived its timeout";
    }
    for (int f = 0; f < kFormats; ++f) {
      Retry& r = retry[f];
      // Nothing to judge until the retry is more than a frame overdue. Past that, only an
      // interstitial retry may be missing, and only while a show or a pause is on; clearing it
      // then reports it once.
      if (!r.active || r.tainted || engine.time() <= r.due + kDt + 1e-6) continue;
      // An interstitial on screen at the due time skips the retry; its close loads.
      EXPECT_TRUE(f == Inter && (up >= 0 || pausing)) << kLoadCall[f] << " retry never came";
      r.active = false;
    }
  }

  Totals& totals;
  bool wasPausing = false;
  std::mt19937 rng;
  // Declared before engine, which takes its address in the constructor: members are built in the
  // order of their declaration.
  vb::ManualClock clock{kDt};
  vb::Engine engine;
  vb::SettingsStore store;
  FakeMediationSdk sdk;
  FakeDialogs dialogs;
  SoundLog sound;
  vb::LogCapture log;
  AdController* ads = nullptr;
  vb::GameObject* panel = nullptr;
  float base = 1;
  size_t seen = 0;
  std::vector<Scheduled> schedule;
  std::vector<Show> shows;
  std::vector<int> paid;
  int request = -1, nextRequest = 0;
  int fails[kFormats] = {0, 0, 0};
  int timeouts[kFormats] = {0, 0, 0};
  Retry retry[kFormats];
};

}  // namespace

TEST(AdControllerProperty, RandomSessionsKeepEveryPromiseToThePlayer) {
  Totals totals;
  // Stops at the first failing seed, which the trace names.
  for (uint32_t seed = 1; seed <= kRuns && !::testing::Test::HasFailure(); ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Session s(seed, totals);
    s.Play();
  }
  // Lower bounds that prove the sessions reached each situation: 500 shows of each format over
  // 2000 runs, and 100 timeouts. Without them, a controller that refused every request could pass.
  for (int f = 0; f < kFormats; ++f) EXPECT_GT(totals.shows[f], kRuns / 4) << kShowCall[f];
  EXPECT_GT(totals.earned, kRuns / 4);
  EXPECT_GT(totals.timeouts, kRuns / 20);
  EXPECT_GT(totals.alerts, kRuns / 4);
  EXPECT_GT(totals.retriesTimed, kRuns / 4);
  EXPECT_GT(totals.pauses, kRuns / 4);
  std::printf("shows %d/%d/%d, earned %d, timeouts %d, alerts %d, retries timed %d, pauses %d\n", totals.shows[0],
              totals.shows[1], totals.shows[2], totals.earned, totals.timeouts, totals.alerts, totals.retriesTimed,
              totals.pauses);
}
