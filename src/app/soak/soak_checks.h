// soak_checks.h: the invariants a monkey run must keep, checked after every
// frame and at the end.
//
//   vb::SoakChecks checks(engine, storePath, expectedErrors);
//   ... engine.Step(); checks.AfterFrame(monkey.paused());
//   checks.AtEnd();
//   for (auto& f : checks.failures()) ...   // frame, invariant, detail
//
// It listens to the trace (the simulated SDKs' calls and events), the log,
// the ad facade's granted rewards and the controller's sound switch, and
// reads the simulated overlay and the stored settings' file:
// - no error-level line but those the scenario provokes on purpose;
// - one reward per earned showing (the reward notice before the close),
//   none for a skipped one, and each reward stored (a stored count rises);
// - never two full-screen ads at once, never two alerts at once;
// - no app-open ad on the app's return right after a full-screen ad's close
//   (the ad's own resume, or the first return when the ad closed while the
//   app was away); a later return may show one, as far as the cap allows;
// - the app is covered (paused under them) exactly while ads and dialogs
//   are up, give or take the frame their pause and resume take;
// - time scale 1 and the sound on once nothing that stops them is up.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/trace.h"

namespace vb {

struct SoakFailure {
  int64_t frame = 0;
  std::string invariant;
  std::string detail;
};

// Every row of a settings file as committed on disk: key -> "i:3", "f:0.5", "s:text".
std::map<std::string, std::string> ReadCommittedSettings(const std::string& path);

class SoakChecks {
 public:
  // How long (real seconds) the game may take to put time and sound back once nothing holds them.
  static constexpr double kSettleSeconds = 1.0;

  SoakChecks(Engine& engine, std::string storePath, std::vector<std::string> expectedErrors);
  ~SoakChecks();
  SoakChecks(const SoakChecks&) = delete;
  SoakChecks& operator=(const SoakChecks&) = delete;

  void AfterFrame(bool appPaused);
  // How many ads and dialogs are up now, as the simulated pieces count them.
  void SetScreensUp(std::function<int()> count) { screensUp_ = std::move(count); }
  void AtEnd();
  const std::vector<SoakFailure>& failures() const { return failures_; }
  // What the run did, for the report.
  int rewardsGranted() const { return granted_; }
  int earnedShowings() const { return earned_; }
  int fullscreenShows() const { return shows_; }

 private:
  void Fail(const std::string& invariant, const std::string& detail);
  void OnTrace(const nlohmann::json& line);
  void OnGranted(const std::string& placement);
  bool Quiet(bool appPaused) const;

  Engine& engine_;
  std::string storePath_;
  std::vector<std::string> expectedErrors_;
  LogCapture log_;
  TraceCapture trace_;
  std::vector<SoakFailure> failures_;
  std::map<std::string, int> failedOnce_;

  // Full-screen formats the SDK has on screen (displayed, not yet closed).
  std::map<std::string, double> onScreen_;
  // A full-screen ad closed since the app's last return; the latest return was right after one.
  bool skipNextReturn_ = false;
  bool resumeSkips_ = false;
  std::string skipCause_, resumeCause_;  // for the report
  bool offerOnLoad_ = false;
  std::function<int()> screensUp_;
  int screensUpBefore_ = 0;  // at the last frame's end
  int coverMismatch_ = 0;    // frames in a row
  // The app's return is the latest app line of the trace.
  bool resumeOpen_ = false;
  // The rewarded showing being decided.
  bool rewardedPending_ = false;
  bool rewardedEarned_ = false;
  int earned_ = 0;
  int granted_ = 0;
  int shows_ = 0;
  std::map<std::string, std::string> storedBeforeReward_;
  bool soundOn_ = true;
  double quietSince_ = -1;
  int listenerKey_ = 0;
};

}  // namespace vb
