#include "app/soak/soak_checks.h"

#include <sqlite3.h>

#include <cstdio>

#include "ads/AdController.h"
#include "ads/GameplayTimerAd.h"
#include "ads/IOSRateMenuSupportManager.h"
#include "ads/MyAdsManager.h"
#include "ads/NativeAndroidRateDialogListener.h"
#include "ads/RateUsMenu.h"
#include "platform/audio/audio_listener.h"
#include "shell/MainManager.h"
#include "shell/Panels.h"
#include "shell/Settings_Panel.h"
#include "shell/UIPanel.h"

namespace vb {
namespace {

const char* const kCards[] = {"/SimAds/interstitial", "/SimAds/rewarded", "/SimAds/appOpen"};

// A missing object counts as not shown, so a card that was never built is no error.
bool Shown(const Engine& engine, const char* path) {
  GameObject* go = engine.FindByPath(path);
  return go && go->activeInHierarchy();
}

bool PanelShown(Panels p) {
  if (!MainManager::instance) return false;
  UIPanel* panel = MainManager::instance->Panel(p);
  return panel && panel->gameObject()->activeInHierarchy();
}

// Only the addresses are used, to tell the two subscriptions apart; the destructor passes the same
// ones to remove them.
const int kGrantKey = 0, kSoundKey = 0;

std::string Seconds(const nlohmann::json& line) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f s", line.value("t", 0.0));
  return buf;
}

}  // namespace

// Reads through a connection of its own, so it sees what is committed and not a transaction the
// game still has open. A file that can't be opened or queried gives an empty map.
std::map<std::string, std::string> ReadCommittedSettings(const std::string& path) {
  std::map<std::string, std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, so it still has to be closed;
    // closing null does nothing.
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, kind, ivalue, fvalue, svalue FROM settings", -1, &st, nullptr) == SQLITE_OK) {
    while (sqlite3_step(st) == SQLITE_ROW) {
      // SQLite's text pointers last only until the next step, so key and value are copied into
      // strings within the loop.
      const char* key = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
      const int kind = sqlite3_column_int(st, 1);
      std::string v;
      if (kind == 1) {
        v = "i:" + std::to_string(sqlite3_column_int(st, 2));
      } else if (kind == 2) {
        char buf[64];
        // Nine significant digits are enough to tell any two float values apart.
        std::snprintf(buf, sizeof buf, "f:%.9g", sqlite3_column_double(st, 3));
        v = buf;
      } else {
        const char* s = reinterpret_cast<const char*>(sqlite3_column_text(st, 4));
        v = std::string("s:") + (s ? s : "");
      }
      rows[key ? key : ""] = v;
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return rows;
}

SoakChecks::SoakChecks(Engine& engine, std::string storePath, std::vector<std::string> expectedErrors)
    : engine_(engine), storePath_(std::move(storePath)), expectedErrors_(std::move(expectedErrors)) {
  // These events are static and the lambdas hold this, so both must be removed before the object
  // dies.
  MyAdsManager::RewardGranted += Delegate<const std::string&>(this, &kGrantKey,
                                                              [this](const std::string& p) { OnGranted(p); });
  AdController::updateGameSoundMethod += Delegate<bool>(this, &kSoundKey, [this](bool on) { soundOn_ = on; });
}

SoakChecks::~SoakChecks() {
  MyAdsManager::RewardGranted -= Delegate<const std::string&>(this, &kGrantKey, {});
  AdController::updateGameSoundMethod -= Delegate<bool>(this, &kSoundKey, {});
}

// The count is 0 only the first time, so later repeats return early. A detail with changing
// numbers is a new entry: "2 rewards for 1" and "3 rewards for 1" are both kept.
void SoakChecks::Fail(const std::string& invariant, const std::string& detail) {
  // One report per invariant and detail: a stuck state would otherwise fill the report every frame.
  if (failedOnce_[invariant + "\n" + detail]++) return;
  failures_.push_back({engine_.frameCount(), invariant, detail});
}

void SoakChecks::OnGranted(const std::string& placement) {
  ++granted_;
  // The action ran just now: what it stored is committed already.
  std::map<std::string, std::string> now = ReadCommittedSettings(storePath_);
  bool rose = false;
  for (const auto& [key, v] : now) {
    if (v.rfind("i:", 0) != 0) continue;
    auto before = storedBeforeReward_.find(key);
    // A key that is new, or was not an integer before, counts as 0: going from "i:3" to "i:4" is a
    // rise, a new "i:1" is too, but a new "i:0" is not.
    const int was = before == storedBeforeReward_.end() || before->second.rfind("i:", 0) != 0
                        ? 0
                        : std::stoi(before->second.substr(2));
    if (std::stoi(v.substr(2)) > was) rose = true;
  }
  if (!rose) Fail("stored counts equal the rewards granted", "the reward at \"" + placement + "\" stored no count");
  // The fresh snapshot becomes the baseline, so a second reward before the next show must raise a
  // count again.
  storedBeforeReward_ = std::move(now);
}

void SoakChecks::OnTrace(const nlohmann::json& line) {
  const std::string piece = line.value("piece", "");
  if (piece == "app") {
    // The return that follows a full-screen ad's close (the ad's own resume, or the player's first return when the
    // ad closed with the app away) is the one its skip flag covers; a later return may show an app-open ad.
    if (line.value("event", "") == "Resumed") {
      resumeSkips_ = skipNextReturn_;
      resumeCause_ = skipCause_;
      skipNextReturn_ = false;
      resumeOpen_ = true;
    } else {
      resumeOpen_ = false;
    }
    return;
  }
  if (piece != "mediation") return;
  const nlohmann::json args = line.value("args", nlohmann::json::object());
  const std::string format = args.is_object() ? args.value("format", "") : "";
  if (line.contains("call")) {
    const std::string call = line["call"];
    if (call == "ShowAppOpenAd") {
      if (resumeOpen_ && resumeSkips_ && args.value("placement", "") == "AppOpenOnResume")
        Fail("no app-open ad on the return right after a full-screen ad",
             "an app-open ad shown on the return that follows " + resumeCause_);
      // The gate sets the skip flag as it shows, for the return after this ad.
      skipNextReturn_ = true;
      skipCause_ = "an app-open show (" + args.value("placement", "") + ") at " + Seconds(line);
    }
    if (call == "ShowRewardedAd") {
      // Still open, the last one was given back by the watchdog without its close: the controller decides it
      // as this one starts, paying it when its reward notice came.
      if (rewardedPending_ && rewardedEarned_) ++earned_;
      rewardedPending_ = true;
      rewardedEarned_ = false;
      storedBeforeReward_ = ReadCommittedSettings(storePath_);
    }
    return;
  }
  const std::string event = line.value("event", "");
  const bool fullscreen = format == "INTER" || format == "REWARDED" || format == "APPOPEN";
  if (!fullscreen) return;
  if (event == "Displayed") {
    ++shows_;
    for (const auto& [other, since] : onScreen_)
      if (other != format) Fail("never two full-screen ads at once", format + " displayed over " + other);
    onScreen_[format] = line.value("t", 0.0);
  } else if (event == "Hidden" || event == "DisplayFailed") {
    onScreen_.erase(format);
    // An interstitial's or rewarded ad's close sets the skip flag; an app-open ad's display failure clears it.
    if (event == "Hidden" && format != "APPOPEN") {
      skipNextReturn_ = true;
      skipCause_ = "a " + format + " close at " + Seconds(line);
    }
    if (event == "DisplayFailed" && format == "APPOPEN") skipNextReturn_ = false;
    if (format == "REWARDED" && rewardedPending_) {
      rewardedPending_ = false;
      if (event == "Hidden" && rewardedEarned_) ++earned_;
    }
  } else if (event == "Loaded" && format == "APPOPEN" && offerOnLoad_) {
    // The start's offer runs the gate as a return does, and so takes the skip flag too.
    skipNextReturn_ = false;
  } else if (event == "ReceivedReward" && format == "REWARDED" && rewardedPending_) {
    rewardedEarned_ = true;
  }
}

bool SoakChecks::Quiet(bool appPaused) const {
  if (appPaused) return false;
  for (const char* c : kCards)
    if (Shown(engine_, c)) return false;
  if (Shown(engine_, "/SimDialogs/alert") || Shown(engine_, "/SimDialogs/review")) return false;
  if (AdController::instance && AdController::instance->IsFullscreenAdBusy()) return false;
  for (GameplayTimerAd* t : engine_.FindObjectsOfType<GameplayTimerAd>())
    if (t->breakShown()) return false;
  for (RateUsMenu* m : engine_.FindObjectsOfType<RateUsMenu>())
    if (m->rateUsPanel && m->rateUsPanel->activeInHierarchy()) return false;
  if (!engine_.FindObjectsOfType<NativeAndroidRateDialogListener>().empty()) return false;
  if (!engine_.FindObjectsOfType<IOSRateMenuSupportManager>().empty()) return false;
  if (PanelShown(Panels::Character) || PanelShown(Panels::Weapon)) return false;
  return true;
}

void SoakChecks::AfterFrame(bool appPaused) {
  for (const nlohmann::json& line : trace_.Objects()) OnTrace(line);
  trace_.Clear();
  // Whether an app-open ad loading in the next frame gets the start's offer (the scene changes only at a frame's end).
  offerOnLoad_ = AdController::instance && AdController::instance->showMaxOpenAdOnSplashSecondTime &&
                 engine_.activeSceneIndex() == 0;
  for (const LogLine& l : log_.Lines()) {
    if (l.level < LogLevel::Error) continue;
    bool expected = false;
    for (const std::string& e : expectedErrors_) expected = expected || l.text.find(e) != std::string::npos;
    if (!expected) Fail("no error-level log line", l.text.substr(0, 300));
  }
  log_.Clear();
  // A reward runs in the frame its close arrives, so the two counts meet after each frame.
  if (granted_ != earned_)
    Fail("one reward per earned showing",
         std::to_string(granted_) + " rewards for " + std::to_string(earned_) + " earned showings");

  int cards = 0;
  for (const char* c : kCards) cards += Shown(engine_, c);
  if (cards > 1) Fail("never two full-screen ads at once", std::to_string(cards) + " ad cards on the overlay");
  if (Shown(engine_, "/SimDialogs/alert2")) Fail("never two alerts at once", "a second alert is open");
  // A pause and a resume each arrive a frame after their screen opens or closes (one may close and the next open
  // in the frame after); a cover left over would keep every return from the app.
  if (screensUp_) {
    const int up = screensUp_();
    const bool lagging = engine_.covers() == up || engine_.covers() == screensUpBefore_;
    screensUpBefore_ = up;
    coverMismatch_ = lagging ? 0 : coverMismatch_ + 1;
    if (coverMismatch_ > 1)
      Fail("the app is paused exactly while ads and dialogs are up",
           std::to_string(engine_.covers()) + " covers for " + std::to_string(up) + " screens up");
  }

  const double now = engine_.realtimeSinceStartup();
  if (!Quiet(appPaused)) {
    quietSince_ = -1;
    return;
  }
  if (quietSince_ < 0) quietSince_ = now;
  if (now - quietSince_ < kSettleSeconds) return;
  if (engine_.timeScale() != 1.0f)
    Fail("time scale back to 1", "time scale " + std::to_string(engine_.timeScale()) + " with nothing up");
  if (!soundOn_) Fail("sound back on", "the game's sound is off with nothing up");
  // The listener's pause is the player's own sound button: it must be off only while a button says so.
  std::vector<Settings_Panel*> buttons = engine_.FindObjectsOfType<Settings_Panel>(true);
  bool playerMuted = buttons.empty();
  for (Settings_Panel* b : buttons) playerMuted = playerMuted || !b->isSoundOn();
  if (AudioListener::pause() && !playerMuted) Fail("sound back on", "the listener is paused with nothing up");
}

// Passes false for paused, so the app must be resumed before this call. The settle time is not
// waited out: time and sound are judged only if the quiet has already lasted long enough.
void SoakChecks::AtEnd() {
  AfterFrame(false);
  if (granted_ != earned_)
    Fail("one reward per earned showing",
         "at the end: " + std::to_string(granted_) + " rewards for " + std::to_string(earned_) + " earned showings");
}

}  // namespace vb
