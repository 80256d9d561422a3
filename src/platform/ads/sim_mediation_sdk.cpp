/*
 * Simulates a mediation SDK with three full-screen formats and two on-screen view formats, banner
 * and MREC. Game calls are traced, then turned into posted events that play back scripted or
 * seeded outcomes, so results reach the game's handlers later rather than inside the call.
 * Full-screen ads go from load to ready to a single current showing, which either follows a script
 * or runs interactively with a close button and a countdown. Views load when created, pay when an
 * ad comes on screen and reload on a timer while shown. Posted events carry ids or unit names, not
 * pointers, and look their target up again when they run.
 */
#include "platform/ads/sim_mediation_sdk.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/ads/banner_sdk.h"
#include "platform/engine/engine.h"
#include "platform/engine/sim_events.h"
#include "platform/ui/sim_overlay.h"

namespace vb {

namespace {

using Kind = SimMediationSdk::Kind;

const char* FormatName(Kind k) {
  switch (k) {
    case Kind::Interstitial: return "INTER";
    case Kind::Rewarded: return "REWARDED";
    case Kind::AppOpen: return "APPOPEN";
    case Kind::Banner: return "BANNER";
    case Kind::MRec: return "MREC";
  }
  return "INTER";
}

// The overlay object's name: stable, for script paths.
const char* OverlayName(Kind k) {
  switch (k) {
    case Kind::Interstitial: return "interstitial";
    case Kind::Rewarded: return "rewarded";
    case Kind::AppOpen: return "appOpen";
    case Kind::Banner: return "banner";
    case Kind::MRec: return "mrec";
  }
  return "interstitial";
}

const SimFormatScript& ScriptOf(const MediationSimSettings& s, Kind k) {
  switch (k) {
    case Kind::Interstitial: return s.interstitial;
    case Kind::Rewarded: return s.rewarded;
    case Kind::AppOpen: return s.appOpen;
    case Kind::Banner: return s.banner;
    case Kind::MRec: return s.mrec;
  }
  return s.interstitial;
}

// Meant for the full-screen formats: any kind other than Rewarded or AppOpen gets the interstitial
// events. Views use ViewEventsOf instead.
MaxFullscreenEvents& EventsOf(MediationSdk& sdk, Kind k) {
  return k == Kind::Rewarded ? sdk.Rewarded : k == Kind::AppOpen ? sdk.AppOpen : sdk.Interstitial;
}
MaxAdViewEvents& ViewEventsOf(MediationSdk& sdk, Kind k) { return k == Kind::MRec ? sdk.MRec : sdk.Banner; }

double Now() {
  Engine* e = Engine::Current();
  return e ? e->realtimeSinceStartup() : 0;
}

}  // namespace

// Dollars for a single impression, so the rewarded 0.02 equals 20 dollars per thousand.
MediationSimSettings::MediationSimSettings() {
  interstitial.revenue = 0.01;
  rewarded.revenue = 0.02;
  appOpen.revenue = 0.005;
  banner.revenue = 0.0005;
  mrec.revenue = 0.001;
}

// Load state of one full-screen format, keyed by ad unit. An entry in loadedAt is what makes a
// unit ready; creative outlives it, so events during the showing can still name the ad.
struct SimMediationSdk::Fullscreen {
  std::map<std::string, double> loadedAt;  // unit -> real time of the load
  std::map<std::string, int> creative;
  uint64_t shows = 0;
};

// The one full-screen ad on screen. Delayed events carry its id, so an event meant for an earlier
// showing cannot act on a later one. When scripted is set, the countdown and close button are left
// out.
struct SimMediationSdk::Showing {
  int id;
  Kind kind;
  std::string unit, placement;
  bool scripted = false;
};

// State of one banner or MREC unit. It is on screen only when both shown and hasAd are true. x, y
// and width are in density-independent units, with width 0 meaning the default, and refresh holds
// the pending timer's event id, 0 for none.
struct SimMediationSdk::AdView {
  bool shown = false, hasAd = false;
  int position = 7;
  bool atXY = false;
  float x = 0, y = 0, width = 0;
  bool adaptive = false;
  std::string placement;
  uint64_t refresh = 0;
};

namespace {

// A banner's size in units: 320 x 50, or its set width; adaptive banners are
// as tall as the banner SDK's anchored adaptive ones.
Vector2 BannerUnits(float width, bool adaptive, float density) {
  // Works in units, not pixels. With no engine the safe height is taken as 720 pixels, so at
  // density 2 an adaptive banner is sized for a height of 360.
  const float w = width > 0 ? width : 320;
  if (!adaptive) return {w, 50};
  Engine* e = Engine::Current();
  const float d = density > 0 ? density : 1;
  const float sh = e ? e->screenArea.SafeArea(float(e->screenWidth), float(e->screenHeight)).height : 720;
  return {w, static_cast<float>(AdaptiveBannerHeight(w, sh / d))};
}

}  // namespace

SimMediationSdk::SimMediationSdk(MediationSimSettings settings) : settings_(std::move(settings)) {
  for (auto& f : full_) f = std::make_unique<Fullscreen>();
  MediationSdk::SetCurrent(this);
}

SimMediationSdk::~SimMediationSdk() {
  // Clears the global registration only if no other SDK has replaced this one.
  if (&MediationSdk::Current() == this) MediationSdk::SetCurrent(nullptr);
  if (showing_) SimOverlay::Remove(std::string("/SimAds/") + OverlayName(showing_->kind));
  for (auto& [key, view] : views_) {
    SimEvents::Cancel(view->refresh);
    SimOverlay::Remove(std::string("/SimAds/") + OverlayName(key.first));
  }
  SimOverlay::Remove("/SimAds/debugger");
}

// Every delayed step goes through here, so that it is tied to life_; the callbacks capture a bare
// this and rely on that tie.
uint64_t SimMediationSdk::Post(double delay, std::function<void()> fn) {
  return SimEvents::Post(delay, std::move(fn), life_);
}

SimMediationSdk::Fullscreen& SimMediationSdk::Full(Kind k) { return *full_[static_cast<int>(k)]; }

MaxAdInfo SimMediationSdk::Info(Kind k, const std::string& unit, const std::string& placement) const {
  // Indexed by the numeric value of Kind, so this order must match the enum's.
  const SimFormatScript* s[] = {&settings_.interstitial, &settings_.rewarded, &settings_.appOpen, &settings_.banner,
                                &settings_.mrec};
  MaxAdInfo info;
  info.AdUnitIdentifier = unit;
  info.AdFormat = FormatName(k);
  info.NetworkName = "Simulated";
  info.NetworkPlacement = std::string("sim-") + OverlayName(k);
  info.Placement = placement;
  // Uses the newest creative number across all formats. Deliver replaces it with the shown unit's
  // own number.
  info.CreativeIdentifier = "sim-creative-" + std::to_string(creative_);
  info.Revenue = s[static_cast<int>(k)]->revenue;
  info.RevenuePrecision = "exact";
  return info;
}

// Only writes the trace; the caller invokes the game's event itself, after this, so that whatever
// the handler does is traced behind its cause. Keys in extra are copied last and would replace
// format or unit.
void SimMediationSdk::Raise(Kind k, const char* event, const std::string& unit, TraceArgs extra) {
  TraceArgs args;
  args["format"] = FormatName(k);
  args["unit"] = unit;
  for (auto& [key, v] : extra.items()) args[key] = v;
  trace_.Event(event, args);
}

// Answers the game may ask for every frame: traced when they change.
void SimMediationSdk::Query(const std::string& call, const TraceArgs& args) {
  if (!Trace::enabled()) return;
  std::string key = call + " " + args.value("unit", "");
  std::string text = args.dump();
  // Remembers the last answer for each call and unit. Answers of false, false, true for one unit
  // give two trace lines: the first false, which is new, and the true.
  auto [it, fresh] = lastQuery_.try_emplace(key, text);
  if (!fresh && it->second == text) return;
  it->second = text;
  trace_.Call(call, args);
}

// --- privacy and set-up ------------------------------------------------------

void SimMediationSdk::SetHasUserConsent(bool consent) {
  // The choice is recorded and shown in the debugger panel; loads and shows here do not depend on
  // it. Until this is called the panel reads "not set", which differs from "no".
  trace_.Call("SetHasUserConsent", {{"consent", consent}});
  consent_ = consent;
}

void SimMediationSdk::SetDoNotSell(bool doNotSell) {
  trace_.Call("SetDoNotSell", {{"doNotSell", doNotSell}});
  doNotSell_ = doNotSell;
}

void SimMediationSdk::SetExtraParameter(const std::string& key, const std::string& value) {
  trace_.Call("SetExtraParameter", {{"key", key}, {"value", value}});
  extras_[key] = value;
}

void SimMediationSdk::InitializeSdk() {
  trace_.Call("InitializeSdk");
  if (initStarted_) return;  // the ready event comes once
  initStarted_ = true;
  Post(settings_.initLatency, [this] {
    // Set before the event is raised, so a handler already sees the SDK as initialized.
    initialized_ = true;
    trace_.Event("SdkInitialized", {{"countryCode", settings_.countryCode}});
    OnSdkInitializedEvent(MaxSdkConfiguration{settings_.countryCode});
  });
}

float SimMediationSdk::GetScreenDensity() {
  Query("GetScreenDensity", {{"answer", settings_.density}});
  return settings_.density;
}

void SimMediationSdk::ShowMediationDebugger() {
  trace_.Call("ShowMediationDebugger");
  if (!settings_.showDebugger) return;
  Canvas* c = SimOverlay::Canvas("SimAds");
  if (!c) return;
  // Opening it again replaces the panel. The text is built once here, so later changes show only
  // after another call.
  SimOverlay::Remove("/SimAds/debugger");
  // A corner panel rather than a full screen: the game opens it at every start in test mode.
  Image* panel = CreateImage(c->transform(), "debugger", {0.05f, 0.05f, 0.08f, 0.9f}, {420, 260});
  RectTransform::Of(panel)->SetAnchor({0, 1});
  RectTransform::Of(panel)->anchoredPosition = {12, -12};
  std::string lines = std::string("Mediation debugger (simulated)\ninitialized: ") + (initialized_ ? "yes" : "no");
  lines += "\nconsent: " + std::string(consent_ ? (*consent_ ? "yes" : "no") : "not set");
  // to_string gives six decimals; four characters keep two of them for a one-digit density, so 1.5
  // reads "1.50".
  lines += "\ndensity: " + std::to_string(settings_.density).substr(0, 4);
  for (auto& [k, v] : extras_) lines += "\n" + k + " = " + v;
  const char* names[] = {"interstitial", "rewarded", "appOpen"};
  for (int i = 0; i < 3; ++i)
    for (auto& [unit, at] : full_[i]->loadedAt) lines += std::string("\n") + names[i] + " " + unit + ": loaded";
  Text* t = CreateText(panel->transform(), "info", lines, 16, {396, 236});
  t->color = Color::White();
  t->alignment = TextAnchor::UpperLeft;
  Button* close = CreateButton(panel->transform(), "closeBtn", "X", {40, 40});
  RectTransform::Of(close)->SetAnchor({1, 1});
  RectTransform::Of(close)->anchoredPosition = {-6, -6};
  close->onClick.AddListener([] { SimOverlay::Remove("/SimAds/debugger"); });
}

// --- full-screen formats -------------------------------------------------------

void SimMediationSdk::LoadInterstitial(const std::string& unit) {
  trace_.Call("LoadInterstitial", {{"unit", unit}});
  Load(Kind::Interstitial, unit);
}
bool SimMediationSdk::IsInterstitialReady(const std::string& unit) {
  // Asking can change state: IsReady drops an ad that has expired.
  bool r = IsReady(Kind::Interstitial, unit);
  Query("IsInterstitialReady", {{"unit", unit}, {"answer", r}});
  return r;
}
void SimMediationSdk::ShowInterstitial(const std::string& unit, const std::string& placement, const std::string&) {
  trace_.Call("ShowInterstitial", {{"unit", unit}, {"placement", placement}});
  Show(Kind::Interstitial, unit, placement);
}
void SimMediationSdk::LoadRewardedAd(const std::string& unit) {
  trace_.Call("LoadRewardedAd", {{"unit", unit}});
  Load(Kind::Rewarded, unit);
}
bool SimMediationSdk::IsRewardedAdReady(const std::string& unit) {
  bool r = IsReady(Kind::Rewarded, unit);
  Query("IsRewardedAdReady", {{"unit", unit}, {"answer", r}});
  return r;
}
void SimMediationSdk::ShowRewardedAd(const std::string& unit, const std::string& placement, const std::string&) {
  trace_.Call("ShowRewardedAd", {{"unit", unit}, {"placement", placement}});
  Show(Kind::Rewarded, unit, placement);
}
void SimMediationSdk::LoadAppOpenAd(const std::string& unit) {
  trace_.Call("LoadAppOpenAd", {{"unit", unit}});
  Load(Kind::AppOpen, unit);
}
bool SimMediationSdk::IsAppOpenAdReady(const std::string& unit) {
  bool r = IsReady(Kind::AppOpen, unit);
  Query("IsAppOpenAdReady", {{"unit", unit}, {"answer", r}});
  return r;
}
void SimMediationSdk::ShowAppOpenAd(const std::string& unit, const std::string& placement, const std::string&) {
  trace_.Call("ShowAppOpenAd", {{"unit", unit}, {"placement", placement}});
  Show(Kind::AppOpen, unit, placement);
}


void SimMediationSdk::Load(Kind k, const std::string& unit) {
  const int stream = static_cast<int>(k);
  // The script entry is chosen when the load is requested, not when it finishes, and the count is
  // shared by all units of the format. Two requests in a row therefore use entries n and n+1 even
  // if the second one finishes first.
  SimLoadOutcome o = ScriptOf(settings_, k).Load(settings_.seed, stream, loadsOf_[stream]++);
  Post(o.latency, [this, k, unit, o] {
    Fullscreen& f = Full(k);
    if (o.ok) {
      // The age counts from the end of the load, not from the request. It is stored before the
      // event, so a handler may show the ad straight away.
      f.loadedAt[unit] = Now();
      f.creative[unit] = ++creative_;
      Raise(k, "Loaded", unit);
      EventsOf(*this, k).OnAdLoadedEvent(unit, Info(k, unit, ""));
    } else {
      // A failed load also drops an ad that was ready for this unit, unlike a banner, which keeps
      // its old one.
      f.loadedAt.erase(unit);
      Raise(k, "LoadFailed", unit, {{"code", ToString(o.error)}});
      EventsOf(*this, k).OnAdLoadFailedEvent(unit, MaxErrorInfo{o.error, ToString(o.error)});
    }
  });
}

bool SimMediationSdk::IsReady(Kind k, const std::string& unit) {
  Fullscreen& f = Full(k);
  auto it = f.loadedAt.find(unit);
  if (it == f.loadedAt.end()) return false;
  // App-open ads have an expiry of their own. An ad whose age has reached the limit exactly counts
  // as expired.
  const double ttl = k == Kind::AppOpen ? kAppOpenExpiry : kFullscreenExpiry;
  if (Now() - it->second >= ttl) {
    f.loadedAt.erase(it);
    return false;
  }
  return true;
}

void SimMediationSdk::Show(Kind k, const std::string& unit, const std::string& placement) {
  // Unspecified stands for "not refused" here. A showing already in progress is tested first, so
  // it is the reported reason even when the requested ad is not ready either.
  MaxErrorCode refused = MaxErrorCode::Unspecified;
  if (showing_)
    refused = MaxErrorCode::FullscreenAdAlreadyShowing;
  else if (!IsReady(k, unit))
    refused = MaxErrorCode::FullscreenAdNotReady;
  if (refused != MaxErrorCode::Unspecified) {
    // A refusal is reported in a later event, as other outcomes are, so the caller never gets the
    // failure handler inside its own call. Nothing is used up: a ready ad stays ready and the show
    // counter does not move.
    Post(0, [this, k, unit, placement, refused] {
      Raise(k, "DisplayFailed", unit, {{"placement", placement}, {"code", ToString(refused)}});
      EventsOf(*this, k).OnAdDisplayFailedEvent(unit, MaxErrorInfo{refused, ToString(refused)}, Info(k, unit, placement));
    });
    return;
  }
  Fullscreen& f = Full(k);
  f.loadedAt.erase(unit);  // a shown ad is used up
  showing_ = std::make_unique<Showing>(Showing{nextShowingId_++, k, unit, placement});
  const SimShowEntry* entry = ScriptOf(settings_, k).Show(f.shows++);
  // Must be set before DrawShowing, which leaves out the countdown for a scripted ad.
  showing_->scripted = entry != nullptr;
  // The ad's screen takes the app's place until it closes, as an ad activity does.
  CoverApp(true);
  DrawShowing();
  if (entry)
    RunScripted(*entry);
  else
    RunInteractive();
}

void SimMediationSdk::RunScripted(const SimShowEntry& entry) {
  // Each delay counts from the show, not from the previous step: delays 0 and 2 run at 0 and 2
  // seconds. A script needs a Hidden or DisplayFailed step to end the showing, because scripted
  // ads get no close button and later shows are refused until it ends.
  const int id = showing_->id;
  for (const auto& step : entry.events) {
    SimAdEvent e = step.event;
    Post(step.delay, [this, e, id] { Deliver(e, id); });
  }
}

void SimMediationSdk::RunInteractive() {
  // Captured by value in each event below, since the showing may be closed, and another opened,
  // before they run.
  const int id = showing_->id;
  const Kind k = showing_->kind;
  Post(0, [this, id] { Deliver(SimAdEvent::Displayed, id); });
  Post(0, [this, id] { Deliver(SimAdEvent::Revenue, id); });
  // The viewer presses close this long after the ad lets them.
  auto viewerCloses = [this, id](double at) {
    if (!settings_.viewerClosesAfter) return;
    Post(at + *settings_.viewerClosesAfter, [this, id] {
      // The player may have closed the ad already, in which case the simulated viewer has nothing
      // to do.
      if (!showing_ || showing_->id != id) return;
      if (auto* go = SimOverlay::Find(std::string("/SimAds/") + OverlayName(showing_->kind) + "/closeBtn"))
        go->SetActive(false);
      Post(0, [this, id] { Deliver(SimAdEvent::Hidden, id); });
    });
  };
  if (k == Kind::Interstitial) {
    // The button appears only after the wait, and the simulated viewer's delay is added to it: a
    // wait of 5 s and a viewer delay of 2 s close the ad at 7 s.
    Post(settings_.interstitialCloseAfter, [this, id] { AddCloseButton(id); });
    viewerCloses(settings_.interstitialCloseAfter);
  } else if (k == Kind::AppOpen) {
    AddCloseButton(id);
    viewerCloses(0);
  } else {
    viewerCloses(settings_.rewardedCountdown);
    // The button is there from the start, so a rewarded ad can be closed before its reward is
    // earned.
    AddCloseButton(id);
    // Rounded up so that the label never starts below the real wait. With 4.5 s the card starts at
    // 5, the ticks at 1 to 4 s show 4 to 1, and the reward comes at 4.5 s.
    const int total = static_cast<int>(std::ceil(settings_.rewardedCountdown));
    for (int s = 1; s < total; ++s)
      Post(s, [this, id, left = total - s] {
        if (!showing_ || showing_->id != id) return;
        if (GameObject* go = SimOverlay::Find("/SimAds/rewarded/countdown"))
          go->GetComponent<Text>()->text = "Reward in " + std::to_string(left) + " s";
      });
    Post(settings_.rewardedCountdown, [this, id] {
      // This test is what denies the reward after an early close. Deliver alone would not, since
      // it also accepts showings that have ended.
      if (!showing_ || showing_->id != id) return;
      Deliver(SimAdEvent::Reward, id);
      if (GameObject* go = SimOverlay::Find("/SimAds/rewarded/countdown"))
        go->GetComponent<Text>()->text = "Reward earned";
    });
  }
}

// Scripted events keep the showing's unit and placement even after it ended
// (a reward after hidden must still reach the game).
void SimMediationSdk::Deliver(SimAdEvent e, int showingId) {
  // Works on a copy, because ending the showing resets showing_ and a handler may open a new one
  // during the event. An id found neither on screen nor among the ended showings is ignored.
  Showing s;
  if (showing_ && showing_->id == showingId)
    s = *showing_;
  else if (auto it = ended_.find(showingId); it != ended_.end())
    s = *it->second;
  else
    return;
  const Kind k = s.kind;
  MaxFullscreenEvents& ev = EventsOf(*this, k);
  MaxAdInfo info = Info(k, s.unit, s.placement);
  // Puts back the number of the unit's own last load. If this unit loaded creative 3 and a banner
  // refresh then made 4, Info says 4 and this line restores 3.
  info.CreativeIdentifier = "sim-creative-" + std::to_string(Full(k).creative[s.unit]);
  TraceArgs place{{"placement", s.placement}};
  switch (e) {
    case SimAdEvent::Displayed:
      Raise(k, "Displayed", s.unit, place);
      ev.OnAdDisplayedEvent(s.unit, info);
      break;
    case SimAdEvent::Revenue:
      Raise(k, "RevenuePaid", s.unit, {{"placement", s.placement}, {"revenue", info.Revenue}});
      ev.OnAdRevenuePaidEvent(s.unit, info);
      break;
    case SimAdEvent::Reward:
      // A Reward step in the script of another format is dropped without a trace or an event.
      if (k != Kind::Rewarded) break;
      Raise(k, "ReceivedReward", s.unit, {{"placement", s.placement}, {"label", "reward"}, {"amount", 1}});
      ev.OnAdReceivedRewardEvent(s.unit, MaxReward{"reward", 1}, info);
      break;
    case SimAdEvent::Clicked:
      Raise(k, "Clicked", s.unit, place);
      ev.OnAdClickedEvent(s.unit, info);
      break;
    case SimAdEvent::Hidden:
      // The showing is stored in ended_ and closed before the handler runs, so the handler can
      // show the next ad without being refused. A second Hidden for the same id raises the event
      // again but ends nothing.
      if (showing_ && showing_->id == showingId) ended_[showingId] = std::make_unique<Showing>(s), EndShowing(showingId);
      Raise(k, "Hidden", s.unit, place);
      ev.OnAdHiddenEvent(s.unit, info);
      break;
    case SimAdEvent::DisplayFailed:
      // A display failure closes the showing just as Hidden does, but the game gets only the
      // failure event.
      if (showing_ && showing_->id == showingId) ended_[showingId] = std::make_unique<Showing>(s), EndShowing(showingId);
      Raise(k, "DisplayFailed", s.unit, {{"placement", s.placement}, {"code", "AdDisplayFailed"}});
      ev.OnAdDisplayFailedEvent(s.unit, MaxErrorInfo{MaxErrorCode::AdDisplayFailed, "AdDisplayFailed"}, info);
      break;
  }
}

void SimMediationSdk::EndShowing(int showingId) {
  // Guards against an id that is no longer current, so a late call cannot close a newer ad.
  if (!showing_ || showing_->id != showingId) return;
  SimOverlay::Remove(std::string("/SimAds/") + OverlayName(showing_->kind));
  showing_.reset();
  // The app resumes after the close's own event, as the game's activity comes back once the ad's is gone.
  CoverApp(false);
}

void SimMediationSdk::CoverApp(bool on) {
  // Posted rather than done at once, so the engine is not covered or resumed in the middle of the
  // game's own call or handler. With no engine, neither the trace line nor the change happens.
  Post(0, [this, on] {
    Engine* e = Engine::Current();
    if (!e) return;
    trace_.Event(on ? "AppCovered" : "AppUncovered");
    if (on)
      e->CoverApp();
    else
      e->UncoverApp();
  });
}

void SimMediationSdk::DrawShowing() {
  Canvas* c = SimOverlay::Canvas("SimAds");
  // Without a canvas the ad is merely not drawn; the showing still runs and its timed events still
  // arrive.
  if (!c || !showing_) return;
  const Kind k = showing_->kind;
  const int id = showing_->id;
  SimOverlay::Remove(std::string("/SimAds/") + OverlayName(k));
  GameObject* card = SimOverlay::FullScreen(c->transform(), OverlayName(k), {0.08f, 0.09f, 0.14f, 1});
  const char* title = k == Kind::Interstitial ? "Interstitial ad" : k == Kind::Rewarded ? "Rewarded video" : "App-open ad";
  Text* t = CreateText(card->transform(), "title", title, 56, {900, 80});
  t->color = Color::White();
  t->alignment = TextAnchor::MiddleCenter;
  RectTransform::Of(t)->anchoredPosition = {0, 120};
  Text* p = CreateText(card->transform(), "placement", showing_->placement, 36, {900, 60});
  p->color = {0.8f, 0.85f, 1, 1};
  p->alignment = TextAnchor::MiddleCenter;
  RectTransform::Of(p)->anchoredPosition = {0, 40};
  // Only an interactive rewarded ad counts down. The ticks in RunInteractive find this label by
  // its path, so its name must stay the same in both places.
  if (k == Kind::Rewarded && !showing_->scripted) {
    int total = static_cast<int>(std::ceil(settings_.rewardedCountdown));
    Text* cd = CreateText(card->transform(), "countdown", "Reward in " + std::to_string(total) + " s", 40, {600, 60});
    cd->color = {1, 0.9f, 0.3f, 1};
    cd->alignment = TextAnchor::MiddleCenter;
    RectTransform::Of(cd)->anchoredPosition = {0, -40};
  }
  Button* cta = CreateButton(card->transform(), "cta", "Learn more", {320, 80});
  RectTransform::Of(cta)->anchoredPosition = {0, -150};
  // A click does not close the ad. Each press posts another Clicked event, for scripted ads too.
  cta->onClick.AddListener([this, id] {
    Post(0, [this, id] { Deliver(SimAdEvent::Clicked, id); });
  });
}

void SimMediationSdk::AddCloseButton(int showingId) {
  // An interstitial's button is added after a delay, so by then the showing may have ended or been
  // replaced. Scripted ads close by their script and get no button.
  if (!showing_ || showing_->id != showingId || showing_->scripted) return;
  GameObject* card = SimOverlay::Find(std::string("/SimAds/") + OverlayName(showing_->kind));
  if (!card || card->transform()->Find("closeBtn")) return;
  Button* close = CreateButton(card->transform(), "closeBtn", "X", {72, 72});
  RectTransform::Of(close)->SetAnchor({1, 1});
  RectTransform::Of(close)->anchoredPosition = {-24, -24};
  close->onClick.AddListener([this, showingId] {
    // The button carries the id of its showing, so a press is ignored once that showing is over.
    if (!showing_ || showing_->id != showingId) return;
    if (auto* go = SimOverlay::Find(std::string("/SimAds/") + OverlayName(showing_->kind) + "/closeBtn"))
      go->SetActive(false);  // one close per showing
    Post(0, [this, showingId] { Deliver(SimAdEvent::Hidden, showingId); });
  });
}

// --- banner and MREC ---------------------------------------------------------

SimMediationSdk::AdView* SimMediationSdk::View(Kind k, const std::string& unit, const char*) {
  // Gives a borrowed pointer, or null for an unknown unit. CreateView frees the old object, so do
  // not keep the pointer across a game event; look it up again. The third argument is not used.
  auto it = views_.find({k, unit});
  return it == views_.end() ? nullptr : it->second.get();
}

void SimMediationSdk::CreateView(Kind k, const std::string& unit) {
  auto& v = views_[{k, unit}];
  // Creating a unit again starts from nothing: hidden, with no ad and no placement. The old timer
  // is cancelled first, as its id is lost with the old object.
  if (v) SimEvents::Cancel(v->refresh);
  v = std::make_unique<AdView>();
  if (k == Kind::MRec) v->position = static_cast<int>(AdViewPosition::Centered);
}

void SimMediationSdk::CreateBanner(const std::string& unit, BannerPosition position) {
  trace_.Call("CreateBanner", {{"unit", unit}, {"position", static_cast<int>(position)}});
  CreateView(Kind::Banner, unit);
  View(Kind::Banner, unit, "")->position = static_cast<int>(position);
  // Loading starts at once, but the view stays hidden until ShowBanner.
  LoadView(Kind::Banner, unit);
}

void SimMediationSdk::SetBannerWidth(const std::string& unit, float width) {
  trace_.Call("SetBannerWidth", {{"unit", unit}, {"width", width}});
  if (AdView* v = View(Kind::Banner, unit, "")) {
    // Zero or a negative width goes back to the default of 320 units.
    v->width = width > 0 ? width : 0;
    DrawView(Kind::Banner, unit);
  }
}

void SimMediationSdk::SetBannerPlacement(const std::string& unit, const std::string& placement) {
  trace_.Call("SetBannerPlacement", {{"unit", unit}, {"placement", placement}});
  // Does not redraw: the label picks up the new placement the next time the banner is drawn, while
  // events use it from now on.
  if (AdView* v = View(Kind::Banner, unit, "")) v->placement = placement;
}

void SimMediationSdk::SetBannerExtraParameter(const std::string& unit, const std::string& key, const std::string& value) {
  trace_.Call("SetBannerExtraParameter", {{"unit", unit}, {"key", key}, {"value", value}});
  // Other keys are traced but have no effect. Only the exact text "true" turns adaptive height on;
  // anything else turns it off.
  if (key != "adaptive_banner") return;
  if (AdView* v = View(Kind::Banner, unit, "")) {
    v->adaptive = value == "true";
    DrawView(Kind::Banner, unit);
  }
}

void SimMediationSdk::SetBannerBackgroundColor(const std::string& unit, MaxColor c) {
  // Traced only; the drawn banner keeps its fixed color.
  trace_.Call("SetBannerBackgroundColor", {{"unit", unit}, {"color", {c.r, c.g, c.b, c.a}}});
}

void SimMediationSdk::ShowBanner(const std::string& unit) {
  trace_.Call("ShowBanner", {{"unit", unit}});
  SetViewShown(Kind::Banner, unit, true);
}

void SimMediationSdk::HideBanner(const std::string& unit) {
  trace_.Call("HideBanner", {{"unit", unit}});
  SetViewShown(Kind::Banner, unit, false);
}

void SimMediationSdk::LoadBanner(const std::string& unit) {
  trace_.Call("LoadBanner", {{"unit", unit}});
  // Reloads a banner that exists; an unknown unit is not created here.
  if (View(Kind::Banner, unit, "")) LoadView(Kind::Banner, unit);
}

MaxRect SimMediationSdk::GetBannerLayout(const std::string& unit) {
  MaxRect r;
  if (AdView* v = View(Kind::Banner, unit, "")) {
    // Answers in units, not pixels, whether or not the banner is on screen: 320 by 50 for a plain
    // one at any density. The position is always reported as 0, 0.
    Vector2 u = BannerUnits(v->width, v->adaptive, settings_.density);
    r = {0, 0, u.x, u.y};
  }
  Query("GetBannerLayout", {{"unit", unit}, {"answer", {r.x, r.y, r.width, r.height}}});
  return r;
}

void SimMediationSdk::CreateMRec(const std::string& unit, AdViewPosition position) {
  trace_.Call("CreateMRec", {{"unit", unit}, {"position", static_cast<int>(position)}});
  CreateView(Kind::MRec, unit);
  View(Kind::MRec, unit, "")->position = static_cast<int>(position);
  LoadView(Kind::MRec, unit);
}

void SimMediationSdk::CreateMRec(const std::string& unit, float x, float y) {
  trace_.Call("CreateMRec", {{"unit", unit}, {"x", x}, {"y", y}});
  CreateView(Kind::MRec, unit);
  AdView* v = View(Kind::MRec, unit, "");
  // From here on x and y are used for placement, in units that DrawView multiplies by the density.
  v->atXY = true;
  v->x = x;
  v->y = y;
  LoadView(Kind::MRec, unit);
}

void SimMediationSdk::SetMRecPlacement(const std::string& unit, const std::string& placement) {
  trace_.Call("SetMRecPlacement", {{"unit", unit}, {"placement", placement}});
  if (AdView* v = View(Kind::MRec, unit, "")) v->placement = placement;
}

void SimMediationSdk::ShowMRec(const std::string& unit) {
  trace_.Call("ShowMRec", {{"unit", unit}});
  SetViewShown(Kind::MRec, unit, true);
}

void SimMediationSdk::HideMRec(const std::string& unit) {
  trace_.Call("HideMRec", {{"unit", unit}});
  SetViewShown(Kind::MRec, unit, false);
}

bool SimMediationSdk::adViewVisible(const std::string& unit) const {
  for (auto& [key, v] : views_)
    if (key.second == unit && v->shown && v->hasAd) return true;
  return false;
}


void SimMediationSdk::LoadView(Kind k, const std::string& unit) {
  const int stream = static_cast<int>(k);
  // Counted per format and fixed at the request, like the full-screen loads, so timed refreshes
  // use up script entries as well.
  SimLoadOutcome o = ScriptOf(settings_, k).Load(settings_.seed, stream, loadsOf_[stream]++);
  Post(o.latency, [this, k, unit, o] {
    AdView* v = View(k, unit, "");
    if (!v) return;
    if (o.ok) {
      v->hasAd = true;
      ++creative_;
      Raise(k, "Loaded", unit);
      ViewEventsOf(*this, k).OnAdLoadedEvent(unit, Info(k, unit, v->placement));
      // The handler may have created the unit again, which frees the old view, so it is looked up
      // afresh. If the view is hidden, the impression waits for SetViewShown.
      if ((v = View(k, unit, "")) && v->shown) Impression(k, unit);
      DrawView(k, unit);
    } else {
      // A failed refresh keeps the ad on show.
      Raise(k, "LoadFailed", unit, {{"code", ToString(o.error)}});
      ViewEventsOf(*this, k).OnAdLoadFailedEvent(unit, MaxErrorInfo{o.error, ToString(o.error)});
    }
  });
}

void SimMediationSdk::SetViewShown(Kind k, const std::string& unit, bool shown) {
  AdView* v = View(k, unit, "");
  // Repeating the current state does nothing, so a second show neither pays again nor restarts the
  // timer.
  if (!v || v->shown == shown) return;
  v->shown = shown;
  if (shown) {
    // Each change from hidden to shown counts as an impression, even when it is the same ad coming
    // back.
    if (v->hasAd) Impression(k, unit);
    ScheduleRefresh(k, unit);
  } else {
    SimEvents::Cancel(v->refresh);
    v->refresh = 0;
  }
  DrawView(k, unit);
}

void SimMediationSdk::ScheduleRefresh(Kind k, const std::string& unit) {
  AdView* v = View(k, unit, "");
  if (!v) return;
  // Keeps one timer per view. Without the cancel, each new schedule would add another chain of
  // reloads.
  SimEvents::Cancel(v->refresh);
  v->refresh = Post(kRefreshInterval, [this, k, unit] {
    AdView* w = View(k, unit, "");
    if (!w || !w->shown) return;
    LoadView(k, unit);
    // Each run arms the next one, whatever the reload's result, until the view is hidden.
    ScheduleRefresh(k, unit);
  });
}

// An ad coming on screen: its revenue, or what the format's `shows` script.
void SimMediationSdk::Impression(Kind k, const std::string& unit) {
  const int stream = static_cast<int>(k);
  // The impression number is shared by all units of the format. With nothing scripted, a single
  // Revenue step at delay 0 is used.
  const SimShowEntry* entry = ScriptOf(settings_, k).Show(impressionsOf_[stream]++);
  std::vector<SimShowEntry::Step> steps =
      entry ? entry->events : std::vector<SimShowEntry::Step>{{SimAdEvent::Revenue, 0}};
  for (const auto& step : steps) {
    // A view is never displayed full screen or hidden by a script, so the other step kinds are
    // skipped. A script without a Revenue step pays nothing for that impression.
    if (step.event != SimAdEvent::Revenue && step.event != SimAdEvent::Clicked) continue;
    const bool revenue = step.event == SimAdEvent::Revenue;
    Post(step.delay, [this, k, unit, revenue] {
      // Looked up when the step runs, so it reports the placement set by then. Hiding the view in
      // the meantime does not cancel the step.
      AdView* v = View(k, unit, "");
      if (!v) return;
      MaxAdInfo info = Info(k, unit, v->placement);
      if (revenue) {
        Raise(k, "RevenuePaid", unit, {{"placement", v->placement}, {"revenue", info.Revenue}});
        ViewEventsOf(*this, k).OnAdRevenuePaidEvent(unit, info);
      } else {
        Raise(k, "Clicked", unit, {{"placement", v->placement}});
        ViewEventsOf(*this, k).OnAdClickedEvent(unit, info);
      }
    });
  }
}

void SimMediationSdk::DrawView(Kind k, const std::string& unit) {
  AdView* v = View(k, unit, "");
  // The path depends on the format alone, so units of one format share a single overlay object.
  const std::string path = std::string("/SimAds/") + OverlayName(k);
  if (!v || !v->shown || !v->hasAd) {
    SimOverlay::Remove(path);
    return;
  }
  Canvas* c = SimOverlay::Canvas("SimAds");
  if (!c) return;
  const float d = settings_.density > 0 ? settings_.density : 1;
  // Units times density: a plain banner at density 2 is 640 by 100 pixels and an MREC 600 by 500.
  Vector2 size = k == Kind::Banner ? BannerUnits(v->width, v->adaptive, d) * d : Vector2{300 * d, 250 * d};
  GameObject* go = SimOverlay::Find(path);
  // An existing object is reused, and the size, position and label are set below on every draw, so
  // a changed width or placement also reaches a banner already on screen.
  if (!go) {
    Image* img = CreateImage(c->transform(), OverlayName(k), {0.95f, 0.75f, 0.2f, 1}, size);
    go = img->gameObject();
    SimOverlay::KeepFullScreenOnTop(c->transform());
    Text* t = CreateText(go->transform(), "label", "", static_cast<int>(18 * d), size);
    RectTransform::Of(t)->StretchToParent();
    t->alignment = TextAnchor::MiddleCenter;
    t->color = Color::Black();
  }
  auto* rt = RectTransform::Of(go);
  rt->sizeDelta = size;
  SimOverlay::PlaceInSafeArea(rt, v->position, v->atXY, {v->x * d, v->y * d});
  if (Transform* label = go->transform()->Find("label"))
    label->gameObject()->GetComponent<Text>()->text =
        std::string(k == Kind::Banner ? "Banner ad" : "MREC ad") + (v->placement.empty() ? "" : " - " + v->placement);
}

}  // namespace vb
