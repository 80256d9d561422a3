/*
 * Hands callers operations that finish later: the manager posts each outcome to SimEvents after a
 * scripted latency, and a launch that succeeds opens the sheet instead of finishing. Closing the
 * sheet, by button, timer or replacement, posts the event that completes the launch and lifts the
 * cover from the app. The manager and the posted callbacks hold plain pointers to the service, so
 * each is also given a weak reference to life_, which expires with the service.
 */
#include "platform/dialogs/sim_review.h"

#include "platform/engine/engine.h"
#include "platform/engine/sim_events.h"
#include "platform/ui/sim_overlay.h"

namespace vb {

// Accepts both "ok" and the name of NoError for success; on false, out is left as it was.
bool ParseReviewResult(const std::string& text, ReviewErrorCode& out) {
  if (text == "ok") return out = ReviewErrorCode::NoError, true;
  for (ReviewErrorCode c : {ReviewErrorCode::NoError, ReviewErrorCode::ErrorRequestFlowInvalid,
                            ReviewErrorCode::ErrorLaunchFlowInvalid, ReviewErrorCode::ErrorPlayStoreNotFound,
                            ReviewErrorCode::ErrorGeneric})
    if (text == ToString(c)) return out = c, true;
  return false;
}

class SimReview::Manager : public ReviewManager {
 public:
  // The caller shares the manager and can keep it after the service is gone, so owner_ may be used
  // only after life_ has been checked.
  Manager(SimReview* owner, std::weak_ptr<int> life) : owner_(owner), life_(std::move(life)) {}

  std::shared_ptr<ReviewOperation<PlayReviewInfo>> RequestReviewFlow() override {
    auto op = std::make_shared<ReviewOperation<PlayReviewInfo>>();
    if (life_.expired()) return Failed(op);
    owner_->trace_.Call("RequestReviewFlow");
    SimReview* o = owner_;
    // Captures the service and not the manager, which may be released before the latency is over;
    // the shared op lives on in the callback. The scripted result is read when the callback runs,
    // whereas a launch fixes its error at the call.
    SimEvents::Post(o->settings_.requestLatency, [o, op] {
      op->error = o->settings_.requestResult;
      if (op->error == ReviewErrorCode::NoError) op->result.token = "sim-review-info";
      op->isDone = true;
      o->trace_.Event("RequestCompleted", {{"error", ToString(op->error)}});
    }, life_);
    return op;
  }

  std::shared_ptr<ReviewOperation<bool>> LaunchReviewFlow(const PlayReviewInfo& info) override {
    auto op = std::make_shared<ReviewOperation<bool>>();
    if (life_.expired()) return Failed(op);
    owner_->trace_.Call("LaunchReviewFlow", {{"token", info.token}});
    SimReview* o = owner_;
    ReviewErrorCode error = o->settings_.launchResult;
    // Launching with no info (a failed request's) is what the store refuses.
    if (error == ReviewErrorCode::NoError && info.token.empty()) error = ReviewErrorCode::ErrorLaunchFlowInvalid;
    SimEvents::Post(o->settings_.launchLatency, [o, op, error] {
      if (error != ReviewErrorCode::NoError) {
        op->error = error;
        op->isDone = true;
        o->trace_.Event("LaunchCompleted", {{"error", ToString(error)}, {"shown", false}});
        return;
      }
      // The operation stays unfinished here; CloseSheet completes it.
      o->OpenSheet(op);
    }, life_);
    return op;
  }

 private:
  template <class T>
  static std::shared_ptr<T> Failed(std::shared_ptr<T> op) {
    // Finished at once, with no latency and no trace, since the settings and trace belong to the
    // service that is gone.
    op->isDone = true;
    op->error = ReviewErrorCode::ErrorPlayStoreNotFound;
    return op;
  }
  SimReview* owner_;
  std::weak_ptr<int> life_;
};

SimReview::SimReview(ReviewSimSettings settings) : settings_(settings) { ReviewService::SetCurrent(this); }

SimReview::~SimReview() {
  // A service installed after this one must stay current, so only its own registration is cleared.
  if (&ReviewService::Current() == this) ReviewService::SetCurrent(nullptr);
  if (sheetOpen_) SimOverlay::Remove("/SimDialogs/review");
}

std::shared_ptr<ReviewManager> SimReview::CreateManager() {
  trace_.Call("CreateManager");
  return std::make_shared<Manager>(this, life_);
}

void SimReview::OpenSheet(std::shared_ptr<ReviewOperation<bool>> op) {
  // The older sheet's uncover is posted, so it follows the CoverApp below: the cover count goes 1,
  // 2, 1 and the app stays paused through the swap.
  if (sheetOpen_) CloseSheet("replaced");
  sheetOpen_ = true;
  sheetOp_ = std::move(op);
  // Numbers the sheet for its timer: if sheet 2 replaces sheet 1 before closeAfter, the first
  // timer finds sheet_ at 2 and leaves the new sheet alone.
  const int sheet = ++sheet_;
  trace_.Event("SheetShown");
  // The store's sheet is its own activity: the app pauses under it.
  if (Engine* e = Engine::Current()) e->CoverApp();
  if (Canvas* c = SimOverlay::Canvas("SimDialogs")) {
    GameObject* shade = SimOverlay::FullScreen(c->transform(), "review", {0, 0, 0, 0.45f});
    CreateImage(shade->transform(), "box", {1, 1, 1, 1}, {600, 320});
    Text* t = CreateText(shade->transform(), "title", "Enjoying Voxel Builder?", 34, {560, 50});
    t->color = Color::Black();
    t->alignment = TextAnchor::MiddleCenter;
    RectTransform::Of(t)->anchoredPosition = {0, 110};
    for (int s = 1; s <= 5; ++s) {
      Button* b = CreateButton(shade->transform(), "star" + std::to_string(s), std::to_string(s), {80, 80});
      // The centres fall at -240, -120, 0, 120 and 240, which leaves 40 between buttons 80 wide
      // and keeps the row inside the 600 wide box.
      RectTransform::Of(b)->anchoredPosition = {-240.0f + 120 * (s - 1), 10};
      b->GetComponent<Image>()->color = {1, 0.85f, 0.3f, 1};
      b->onClick.AddListener([this, s] { CloseSheet(("star" + std::to_string(s)).c_str()); });
    }
    Button* later = CreateButton(shade->transform(), "notNow", "Not now", {200, 60});
    RectTransform::Of(later)->anchoredPosition = {0, -110};
    later->GetComponent<Image>()->color = {0.85f, 0.85f, 0.85f, 1};
    later->onClick.AddListener([this] { CloseSheet("notNow"); });
  }
  if (settings_.closeAfter)
    SimEvents::Post(*settings_.closeAfter, [this, sheet] {
      if (sheetOpen_ && sheet_ == sheet) CloseSheet("closeAfter");
    }, life_);
}

void SimReview::CloseSheet(const char* how) {
  // Makes a second close harmless, so an operation completes once.
  if (!sheetOpen_) return;
  sheetOpen_ = false;
  SimOverlay::Remove("/SimDialogs/review");
  // Moved out now, because another sheet may store its own operation in sheetOp_ before the posted
  // event runs.
  auto op = std::move(sheetOp_);
  // Copied because how may point into a temporary string, as it does for the stars, that is gone
  // when the event runs.
  std::string by = how;
  // Stars, "notNow" and the timer give the caller the same result; only the trace tells them
  // apart.
  SimEvents::Post(0, [this, op, by] {
    op->result = true;
    op->error = ReviewErrorCode::NoError;
    op->isDone = true;
    trace_.Event("LaunchCompleted", {{"error", "NoError"}, {"shown", true}, {"closedBy", by}});
    if (Engine* e = Engine::Current()) e->UncoverApp();
  }, life_);
}

}  // namespace vb
