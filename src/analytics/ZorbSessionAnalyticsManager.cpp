/*
 * Counts the seconds of a session and, at each milestone that is switched on, sends an analytics
 * event and raises the matching notification. Start launches the counting loop, which asks the
 * lookup methods for a milestone's name, minute, switch and notification. Those tables are indexed
 * by the enum's number, so they must all keep its order.
 */
#include "analytics/ZorbSessionAnalyticsManager.h"

#include "analytics/ZorbAnalysisManager.h"
#include "platform/engine/engine.h"

namespace {

using T = ZorbSessionAnalyticsManager::SessionThreshold;

// A wait of real seconds that keeps exact time within a frame's step but
// does not catch up after a gap: when its start lies further behind now
// than the engine's longest step, it counts from now instead.
struct RealSecondsWithoutCatchUp : vb::detail::WaitBase {
  explicit RealSecondsWithoutCatchUp(float s) : seconds(s) {}
  float seconds;
  void await_suspend(vb::Routine::Handle h) {
    vb::RoutineState& s = *h.promise().state;
    vb::Engine* e = vb::Engine::Current();
    const double now = e->realtimeSinceStartup();
    // With a longest step of 0.3 s and a start at 10.0, a 1 s wait reached at 10.02 is due at
    // 11.0, so small delays do not add up; reached at 70, it is due at 71.
    if (now - s.realCursor > e->maximumDeltaTime) s.realCursor = now;
    s.wait = vb::WaitKind::RealSeconds;
    s.deadline = s.realCursor + seconds;
  }
};

}  // namespace

const char* ZorbSessionAnalyticsManager::ToString(SessionThreshold t) {
  static const char* const names[kMilestones] = {
      "Session_1_Minutes",  "Session_2_Minutes",  "Session_3_Minutes",  "Session_4_Minutes",  "Session_5_Minutes",
      "Session_10_Minutes", "Session_15_Minutes", "Session_20_Minutes", "Session_25_Minutes", "Session_30_Minutes",
      "Session_35_Minutes", "Session_40_Minutes", "Session_45_Minutes", "Session_50_Minutes"};
  const int i = static_cast<int>(t);
  return i >= 0 && i < kMilestones ? names[i] : "";
}

int ZorbSessionAnalyticsManager::MinuteOf(SessionThreshold t) {
  static const int minutes[kMilestones] = {1, 2, 3, 4, 5, 10, 15, 20, 25, 30, 35, 40, 45, 50};
  const int i = static_cast<int>(t);
  return i >= 0 && i < kMilestones ? minutes[i] : 0;
}

vb::Event<>& ZorbSessionAnalyticsManager::NotificationOf(SessionThreshold t) {
  static vb::Event<>* const events[kMilestones] = {
      &on1minuteMethod,  &on2minuteMethod,  &on3minuteMethod,  &on4minuteMethod,  &on5minuteMethod,
      &on10minuteMethod, &on15minuteMethod, &on20minuteMethod, &on25minuteMethod, &on30minuteMethod,
      &on35minuteMethod, &on40minuteMethod, &on45minuteMethod, &on50minuteMethod};
  // Has no range check, unlike the other lookups; the caller must pass a real milestone, as the
  // loop in Counting does.
  return *events[static_cast<int>(t)];
}

bool ZorbSessionAnalyticsManager::IsOn(SessionThreshold t) const {
  // Built on each call, so a switch changed during the session takes effect.
  const bool switches[kMilestones] = {for1minutes,  for2minutes,  for3minutes, for4minutes, for5minutes,
                                      for10minutes, for15inutes,  for20inutes, for25inutes, for30inutes,
                                      for35inutes,  for40inutes,  for45inutes, for50inutes};
  const int i = static_cast<int>(t);
  return i >= 0 && i < kMilestones && switches[i];
}

void ZorbSessionAnalyticsManager::Awake() { Instance = this; }

void ZorbSessionAnalyticsManager::Start() { StartCoroutine(Counting()); }

vb::Routine ZorbSessionAnalyticsManager::Counting() {
  co_await RealSecondsWithoutCatchUp(0.5f);
  currentMinutes = 0;
  // Without a manager by now, the counting ends for good.
  if (!ZorbAnalysisManager::instance()) co_return;
  int counter = 0;
  while (true) {
    co_await RealSecondsWithoutCatchUp(1);
    for (int i = 0; i < kMilestones; ++i) {
      const auto t = static_cast<SessionThreshold>(i);
      // The counter is compared before it grows: it is 0 after the first one-second wait, so the
      // 60 of minute 1 is met after 61 waits. A milestone switched off at that moment is passed
      // for good.
      if (counter != MinuteOf(t) * 60 || !IsOn(t)) continue;
      SendAnalytics(ToString(t));
      currentMinutes = MinuteOf(t);
      vb::Event<>& note = NotificationOf(t);
      // Raised even when analytics is off.
      if (note) note();
    }
    ++counter;
    // 3000 is minute 50, the last milestone, and was checked above before the loop ends.
    if (counter > 3000) co_return;
  }
}

void ZorbSessionAnalyticsManager::SendAnalytics(const char* eventName) {
  // Looked up for each event, as the manager may have gone since counting began.
  ZorbAnalysisManager* m = ZorbAnalysisManager::instance();
  if (m && m->sendAnalytics) m->CustomEvent(eventName);
}
