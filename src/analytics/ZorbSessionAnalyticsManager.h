// ZorbSessionAnalyticsManager.h: how long a play session has lasted. From
// its first frame it counts seconds of real time and, at each of fourteen
// milestones from 1 to 50 minutes whose switch is on, sends the analytics
// event named after it, records its minute in currentMinutes and raises its
// static notification. Counting ends after 50 minutes.
//
//   auto* s = persistent->AddComponent<ZorbSessionAnalyticsManager>();
//   s->for1minutes = s->for10minutes = true;
//   ZorbSessionAnalyticsManager::on10minuteMethod += &OnTenMinutes;
//
// The count goes on at time scale 0. After a gap in real time (the app in
// the background, a stalled machine) the running wait ends once and the
// next one counts from then, so a gap shifts the milestones rather than
// firing them all at once.
#pragma once

#include <cstdint>

#include "platform/engine/event.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

class ZorbSessionAnalyticsManager : public vb::MonoBehaviour {
 public:
  enum class SessionThreshold : int32_t {
    Session_1_Minutes = 0,
    Session_2_Minutes = 1,
    Session_3_Minutes = 2,
    Session_4_Minutes = 3,
    Session_5_Minutes = 4,
    Session_10_Minutes = 5,
    Session_15_Minutes = 6,
    Session_20_Minutes = 7,
    Session_25_Minutes = 8,
    Session_30_Minutes = 9,
    Session_35_Minutes = 10,
    Session_40_Minutes = 11,
    Session_45_Minutes = 12,
    Session_50_Minutes = 13,
  };
  static constexpr int kMilestones = 14;
  // "Session_10_Minutes"; also the event's name.
  static const char* ToString(SessionThreshold t);
  static int MinuteOf(SessionThreshold t);

  bool for1minutes = false, for2minutes = false, for3minutes = false, for4minutes = false, for5minutes = false,
       for10minutes = false, for15inutes = false, for20inutes = false, for25inutes = false, for30inutes = false,
       for35inutes = false, for40inutes = false, for45inutes = false, for50inutes = false;
  int32_t currentMinutes = 0;

  static inline vb::Ref<ZorbSessionAnalyticsManager> Instance;

  using on1minute = vb::Event<>;
  using on2minute = vb::Event<>;
  using on3minute = vb::Event<>;
  using on4minute = vb::Event<>;
  using on5minute = vb::Event<>;
  using on10minute = vb::Event<>;
  using on15minute = vb::Event<>;
  using on20minute = vb::Event<>;
  using on25minute = vb::Event<>;
  using on30minute = vb::Event<>;
  using on35minute = vb::Event<>;
  using on40minute = vb::Event<>;
  using on45minute = vb::Event<>;
  using on50minute = vb::Event<>;
  static inline on1minute on1minuteMethod;
  static inline on2minute on2minuteMethod;
  static inline on3minute on3minuteMethod;
  static inline on4minute on4minuteMethod;
  static inline on5minute on5minuteMethod;
  static inline on10minute on10minuteMethod;
  static inline on15minute on15minuteMethod;
  static inline on20minute on20minuteMethod;
  static inline on25minute on25minuteMethod;
  static inline on30minute on30minuteMethod;
  static inline on35minute on35minuteMethod;
  static inline on40minute on40minuteMethod;
  static inline on45minute on45minuteMethod;
  static inline on50minute on50minuteMethod;
  static vb::Event<>& NotificationOf(SessionThreshold t);

  void Awake() override;
  void Start() override;

  // Whether the milestone's switch is on.
  bool IsOn(SessionThreshold t) const;

 private:
  vb::Routine Counting();
  void SendAnalytics(const char* eventName);
};
