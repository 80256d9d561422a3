/*
 * Brings the services up and ties the later steps together through two events. Awake keeps one
 * instance, Start attaches the handlers and launches firebaseAnalysis, and that coroutine works
 * through consent, dependency check, crash collection, analytics and push. It ends by raising
 * OnFirebaseInitialized whether or not the services came up; the handlers start the ad controller
 * and, if wanted, the fetch. OnRemoteConfigInitialized later leads to the banner manager and the
 * start banner. OnDestroy takes back the push handlers and the registration.
 */
#include <exception>
#include <optional>

#include "ads/ZorbAdmobManager.h"
#include "analytics/RemoteText.h"
#include "analytics/ZorbAnalysisManager.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/services/analytics_service.h"
#include "platform/services/crash_collection.h"
#include "platform/services/dependency_check.h"

using vb::Debug;

namespace {

// Push titles and bodies are remote text; a line of the log shows at most this much of each.
constexpr size_t kPushTextLimit = 200;

// The banner manager may be built without a start of its own; then there is nothing to call.
template <class M>
void InitializeIfItCan(M* banner) {
  // The test depends on M, so a missing method makes it false and drops the call; outside a
  // template it would be a compile error.
  if constexpr (requires { banner->InitializeAdMob(); }) banner->InitializeAdMob();
}

}  // namespace

// The result lets a caller make later steps depend on this one, as firebaseAnalysis does with
// analytics.
bool ZorbAnalysisManager::Guarded(const char* what, const std::function<void()>& step) {
  try {
    step();
    return true;
  } catch (const std::exception& e) {
    Debug::LogWarning(std::string("Services start-up: ") + what + " failed: " + e.what() + "; going on.");
  } catch (...) {
    Debug::LogWarning(std::string("Services start-up: ") + what + " failed; going on.");
  }
  return false;
}

void ZorbAnalysisManager::Awake() {
  // A second manager removes its whole game object, and the first keeps its place and its
  // registration.
  if (Instance && Instance.get() != this) {
    vb::Object::Destroy(gameObject());
    return;
  }
  Instance = this;
  AdsAnalytics::Register(this, this);
}

void ZorbAnalysisManager::OnDestroy() {
  // The push service outlives this component; its events must not call into it.
  if (subscribedPush_) {
    // Bind must name the same method and object as when subscribing, so that the right handler is
    // removed.
    subscribedPush_->TokenReceived -= vb::Bind<&ZorbAnalysisManager::OnTokenReceived>(this);
    subscribedPush_->MessageReceived -= vb::Bind<&ZorbAnalysisManager::OnMessageReceived>(this);
    subscribedPush_ = nullptr;
  }
  // A duplicate destroyed by Awake gets here too and must leave the real instance registered.
  if (Instance.get() == this) {
    Instance.reset();
    AdsAnalytics::Register(nullptr, nullptr);
  }
}

void ZorbAnalysisManager::Start() {
  // The handlers are attached before the coroutine that raises the event starts, with the ad
  // controller ahead of the fetch.
  OnFirebaseInitialized += vb::Bind<&ZorbAnalysisManager::CallStartAdController>(this);
  if (fetchOnFirebaseInitialized) OnFirebaseInitialized += vb::Bind<&ZorbAnalysisManager::FetchFireBase>(this);
  OnRemoteConfigInitialized += vb::Bind<&ZorbAnalysisManager::InitializeBannerSdk>(this);
  OnRemoteConfigInitialized += vb::Bind<&ZorbAnalysisManager::ShowBannerOnIntialization>(this);
  StartCoroutine(firebaseAnalysis());
  SetupPluginRemoteData();
}

void ZorbAnalysisManager::CallStartAdController() {
  if (!adController) {
    Debug::LogWarning("Services started, but there is no ad controller to start.");
    return;
  }
  adController->StartAdController();
}

void ZorbAnalysisManager::InitializeBannerSdk() {
  if (ZorbAdmobManager* banner = ZorbAdmobManager::instance.get()) InitializeIfItCan(banner);
}

vb::Routine ZorbAnalysisManager::firebaseAnalysis() {
  Guarded("setting the analytics consent", [] {
    vb::AnalyticsService::Current().SetConsent({{vb::ConsentType::AdUserData, vb::ConsentStatus::Granted},
                                                {vb::ConsentType::AnalyticsStorage, vb::ConsentStatus::Granted},
                                                {vb::ConsentType::AdPersonalization, vb::ConsentStatus::Granted},
                                                {vb::ConsentType::AdStorage, vb::ConsentStatus::Granted}});
  });
  Debug::Log("Checking Dependencies");
  // Stays empty when starting the check throws; the services then count as unavailable.
  std::optional<vb::Task<vb::DependencyStatus>> check;
  Guarded("starting the dependency check",
          [&] { check = vb::DependencyCheck::Current().CheckAndFixDependenciesAsync(); });

  bool available = false;
  if (check) {
    // An absolute moment: begun at 2.5 s with a timeout of 10, the wait ends at 12.5 s at the
    // latest.
    const double deadline = vb::Engine::Current()->realtimeSinceStartup() + dependencyTimeout;
    // Capturing by reference works across the wait because check and deadline live in the
    // coroutine's frame.
    co_await vb::WaitUntil(
        [&] { return check->IsCompleted() || vb::Engine::Current()->realtimeSinceStartup() >= deadline; });
    // Read once: an answer after the limit is never looked at.
    switch (check->Status()) {
      // A completed check is not enough; its result must also be Available.
      case vb::TaskStatus::Completed: available = check->Result() == vb::DependencyStatus::Available; break;
      case vb::TaskStatus::Faulted:
        Debug::LogWarning("Services start-up: the dependency check failed: " +
                          RemoteText::ForLog(check->Exception(), 200) + "; going on.");
        break;
      case vb::TaskStatus::Canceled: Debug::LogWarning("Services start-up: the dependency check was cancelled; going on."); break;
      case vb::TaskStatus::Pending:
        Debug::LogWarning("Services start-up: the dependency check gave no answer within " +
                          std::to_string(static_cast<int>(dependencyTimeout)) +
                          " s; the services count as unavailable.");
        break;
    }
  }

  // Does not depend on the outcome of the dependency check.
  Guarded("enabling crash collection", [] { vb::CrashCollection::Current().SetCrashlyticsCollectionEnabled(true); });

  if (available) {
    available = Guarded("starting analytics", [this] {
      vb::DependencyCheck::Current().DefaultInstance();
      vb::AnalyticsService::Current().SetAnalyticsCollectionEnabled(true);
      // Last in the step, so a throw above leaves it false and the event methods send nothing.
      sendAnalytics = true;
    });
  }
  if (available) {
    Guarded("subscribing to push messages", [this] {
      vb::PushMessaging& push = vb::PushMessaging::Current();
      push.TokenReceived += vb::Bind<&ZorbAnalysisManager::OnTokenReceived>(this);
      push.MessageReceived += vb::Bind<&ZorbAnalysisManager::OnMessageReceived>(this);
      // Recorded once both handlers are attached; OnDestroy relies on it to know where to remove
      // them.
      subscribedPush_ = &push;
    });
    Debug::Log("=================> Firebase Initialized Successfully =================>");
  } else {
    Debug::Log("=================> Firebase Initialization Failed =================>");
  }
  // Raised after a failure too, because the ad controller's start hangs on it.
  OnFirebaseInitialized();
}

void ZorbAnalysisManager::OnTokenReceived(const vb::PushMessaging*, const vb::TokenReceivedEventArgs&) {
  // The token itself is kept out of the log.
  Debug::Log("Received Registration Token: ");
}

void ZorbAnalysisManager::OnMessageReceived(const vb::PushMessaging*, const vb::MessageReceivedEventArgs& e) {
  Debug::Log("Received a new message");
  const vb::PushMessage& m = e.Message;
  // A message may carry only data, so the notification is tested before use.
  if (m.Notification) {
    Debug::Log("Title: " + RemoteText::ForLog(m.Notification->Title, kPushTextLimit));
    Debug::Log("Body: " + RemoteText::ForLog(m.Notification->Body, kPushTextLimit));
  }
  if (!m.Data.empty()) {
    Debug::Log("Message data:");
    for (const auto& [key, value] : m.Data)
      Debug::Log(RemoteText::ForLog(key, kPushTextLimit) + ": " + RemoteText::ForLog(value, kPushTextLimit));
  }
}
