// AnalyticsManager.h: the game's older analytics singleton. Its events send
// nothing; all events go through ZorbAnalysisManager. Kept so scenes that
// carry it still load.
//
//   AnalyticsManager::Instance()->TimeSpentAnalytics;   // found or made, once per process
#pragma once

#include "analytics/GenericSingletonClass.h"

class AnalyticsManager : public GenericSingletonClass<AnalyticsManager> {
 public:
  bool TimeSpentAnalytics = true;
};
