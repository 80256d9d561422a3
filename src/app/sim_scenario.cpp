/*
 * Reads a JSON scenario strictly: an unknown member, a wrong type or a value out of range refuses
 * the whole document. LoadSimScenario reads the file and ParseSimScenario walks a table of
 * sections, handing each one present to its parser. The parsers write into a shared SimScenario
 * and leave the default wherever a member is absent. They report a fault by throwing Bad, which
 * ParseSimScenario turns into the error text, so a caller sees either a complete scenario or its
 * old one untouched.
 */
#include "app/sim_scenario.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <stdexcept>
#include <vector>

#include "platform/web/web_url.h"

namespace vb {
namespace {

using nlohmann::json;

// A fault in the scenario's content, worded as the path of the value and then the reason, such as
// "mediation.init.latency: a number of seconds, 0 or more, not a string". It must not leave
// ParseSimScenario, which is where it is caught.
struct Bad : std::runtime_error {
  Bad(const std::string& where, const std::string& why) : std::runtime_error(where + ": " + why) {}
};

// An empty path means the document's root, so a top-level key gets no leading dot. Together with
// Index this builds paths like "network[2].at".
std::string Member(const std::string& path, const std::string& key) { return path.empty() ? key : path + "." + key; }
std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Signed, unsigned and floating-point numbers are separate types in the library; all three reach
// the default.
const char* TypeName(const json& j) {
  switch (j.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a boolean";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    case json::value_t::discarded: return "nothing";
    default: return "a number";
  }
}

// An object with only these members.
void Object(const json& j, const std::string& path, std::initializer_list<const char*> allowed) {
  if (!j.is_object()) throw Bad(path.empty() ? "the scenario" : path, std::string("an object, not ") + TypeName(j));
  for (auto& [key, v] : j.items()) {
    bool known = false;
    for (const char* a : allowed) known = known || key == a;
    if (!known) {
      std::string list;
      for (const char* a : allowed) list += std::string(list.empty() ? "" : ", ") + a;
      throw Bad(Member(path, key), "unknown member (known: " + list + ")");
    }
  }
}

// The pointer refers into j and lives only as long as it does. A member whose value is null is
// still found, which is how an explicit null is told apart from an absent member.
const json* Find(const json& j, const char* key) {
  auto it = j.find(key);
  return it == j.end() ? nullptr : &*it;
}

// Both bounds are inclusive. A value of the wrong type is reported by its type, one out of range
// by the value itself. The text in what must read well before ", not ...".
double Number(const json& j, const std::string& path, double lo, double hi, const char* what) {
  if (!j.is_number()) throw Bad(path, std::string(what) + ", not " + TypeName(j));
  double v = j.get<double>();
  if (!std::isfinite(v) || v < lo || v > hi) throw Bad(path, std::string(what) + ", not " + j.dump());
  return v;
}

// Seconds of real time: from 0 to a day.
double Seconds(const json& j, const std::string& path) { return Number(j, path, 0, 86400, "a number of seconds, 0 or more"); }

// Accepts any number without a fraction, so 3.0 passes and 3.5 is refused. Going through a double
// loses nothing as long as the bounds stay below 2^53, as they do for every caller here (the
// largest is 4294967295). The range is checked before the cast, so the cast cannot overflow.
long long Integer(const json& j, const std::string& path, long long lo, long long hi, const char* what) {
  double v = Number(j, path, static_cast<double>(lo), static_cast<double>(hi), what);
  if (v != std::floor(v)) throw Bad(path, std::string(what) + ", not " + j.dump());
  return static_cast<long long>(v);
}

bool Bool(const json& j, const std::string& path) {
  if (!j.is_boolean()) throw Bad(path, std::string("true or false, not ") + TypeName(j));
  return j.get<bool>();
}

std::string String(const json& j, const std::string& path) {
  if (!j.is_string()) throw Bad(path, std::string("a string, not ") + TypeName(j));
  return j.get<std::string>();
}

const json& Array(const json& j, const std::string& path) {
  if (!j.is_array()) throw Bad(path, std::string("an array, not ") + TypeName(j));
  return j;
}

// Calls f with the member's value and its full path, or does nothing when the member is absent;
// that is what keeps the defaults of the settings structs in force.
template <class F>
void IfHas(const json& j, const char* key, const std::string& path, F&& f) {
  if (const json* v = Find(j, key)) f(*v, Member(path, key));
}

// Decides which events a show may list and, for formats with a closing time, what that member is
// called.
enum class FormatKind { Fullscreen, Rewarded, AdView };

// Reads the members shared by the ad formats. A non-null extra admits one more member holding
// seconds, "countdown" for rewarded ads and "closeAfter" otherwise; with a null extra that member
// is refused as unknown. Loads and shows are appended to f in the order of the file.
void ParseFormat(const json& j, const std::string& path, SimFormatScript& f, FormatKind kind, double* extra) {
  const char* extraName = kind == FormatKind::Rewarded ? "countdown" : "closeAfter";
  if (extra)
    Object(j, path, {"loads", "shows", "fill", "revenue", extraName});
  else
    Object(j, path, {"loads", "shows", "fill", "revenue"});
  IfHas(j, "loads", path, [&](const json& loads, const std::string& p) {
    Array(loads, p);
    for (size_t i = 0; i < loads.size(); ++i) {
      const std::string at = Index(p, i);
      Object(loads[i], at, {"latency", "result", "error"});
      // A fresh entry for each element, so a member left out falls back to its default and not to
      // the previous entry's value. "result" and "error" are independent: naming an error does not
      // by itself make the load fail.
      SimLoadEntry e;
      IfHas(loads[i], "latency", at, [&](const json& v, const std::string& q) { e.latency = Seconds(v, q); });
      IfHas(loads[i], "result", at, [&](const json& v, const std::string& q) {
        std::string r = String(v, q);
        if (r != "ok" && r != "fail") throw Bad(q, "\"ok\" or \"fail\", not \"" + r + "\"");
        e.ok = r == "ok";
      });
      IfHas(loads[i], "error", at, [&](const json& v, const std::string& q) {
        std::string name = String(v, q);
        if (!ParseMaxErrorCode(name, e.error)) throw Bad(q, "not an error code (NoFill, NetworkError, ...): \"" + name + "\"");
      });
      f.loads.push_back(e);
    }
  });
  IfHas(j, "shows", path, [&](const json& shows, const std::string& p) {
    Array(shows, p);
    for (size_t i = 0; i < shows.size(); ++i) {
      const std::string at = Index(p, i);
      Object(shows[i], at, {"events"});
      SimShowEntry s;
      IfHas(shows[i], "events", at, [&](const json& evs, const std::string& q) {
        Array(evs, q);
        for (size_t k = 0; k < evs.size(); ++k) {
          const std::string ep = Index(q, k);
          // The shape is checked first because the lines below index elements 0 and 1 directly. A
          // fault inside a pair is located down to its element, as in
          // "mediation.rewarded.shows[0].events[1][0]".
          if (!evs[k].is_array() || evs[k].size() != 2) throw Bad(ep, "a [name, delay] pair");
          std::string name = String(evs[k][0], Index(ep, 0));
          SimAdEvent e;
          if (!ParseSimAdEvent(name, e))
            throw Bad(Index(ep, 0), "not an event (displayed, revenue, reward, hidden, displayFailed, clicked): \"" + name + "\"");
          if (e == SimAdEvent::Reward && kind != FormatKind::Rewarded) throw Bad(Index(ep, 0), "reward is for rewarded ads only");
          // An ad view has no closing or display events to script, so ["hidden", 1] under "mrec"
          // is refused even though the name itself is a known event.
          if (kind == FormatKind::AdView && e != SimAdEvent::Revenue && e != SimAdEvent::Clicked)
            throw Bad(Index(ep, 0), "a banner or MREC impression has only revenue and clicked");
          s.events.push_back({e, Seconds(evs[k][1], Index(ep, 1))});
        }
      });
      f.shows.push_back(s);
    }
  });
  IfHas(j, "fill", path, [&](const json& v, const std::string& q) { f.fill = Number(v, q, 0, 1, "a fraction from 0 to 1"); });
  IfHas(j, "revenue", path, [&](const json& v, const std::string& q) { f.revenue = Number(v, q, 0, 1000, "US dollars, 0 or more"); });
  if (extra) IfHas(j, extraName, path, [&](const json& v, const std::string& q) { *extra = Seconds(v, q); });
}

void ParseDevice(const json& j, const std::string& p, SimScenario& s) {
  Object(j, p, {"id", "model", "os", "ramMB", "gpuMB", "battery", "apiLevel", "safeArea"});
  DeviceSimSettings& d = s.device;
  // The safe area is stored on the scenario itself, not in the device settings like the other
  // members of this section. An edge left out keeps its default.
  IfHas(j, "safeArea", p, [&](const json& v, const std::string& q) {
    Object(v, q, {"left", "bottom", "right", "top"});
    auto edge = [&](const char* name, float& out) {
      IfHas(v, name, q, [&](const json& e, const std::string& eq) {
        out = static_cast<float>(Integer(e, eq, 0, 4096, "pixels from 0 to 4096"));
      });
    };
    edge("left", s.safeArea.left);
    edge("bottom", s.safeArea.bottom);
    edge("right", s.safeArea.right);
    edge("top", s.safeArea.top);
  });
  IfHas(j, "id", p, [&](const json& v, const std::string& q) { d.id = String(v, q); });
  IfHas(j, "model", p, [&](const json& v, const std::string& q) { d.model = String(v, q); });
  IfHas(j, "os", p, [&](const json& v, const std::string& q) { d.os = String(v, q); });
  // The upper bound of 2^24 keeps the value well within an int.
  IfHas(j, "ramMB", p, [&](const json& v, const std::string& q) { d.ramMB = static_cast<int>(Integer(v, q, 0, 1 << 24, "megabytes, 0 or more")); });
  IfHas(j, "gpuMB", p, [&](const json& v, const std::string& q) { d.gpuMB = static_cast<int>(Integer(v, q, 0, 1 << 24, "megabytes, 0 or more")); });
  IfHas(j, "apiLevel", p, [&](const json& v, const std::string& q) { d.apiLevel = static_cast<int>(Integer(v, q, 0, 1000, "an API level, 0 or more")); });
  IfHas(j, "battery", p, [&](const json& v, const std::string& q) {
    double b = Number(v, q, -1, 1, "a fraction from 0 to 1, or -1 for unknown");
    // The range check has to let -1 through as the mark for unknown, so the other negatives are
    // refused here: -1 and 0.5 pass, -0.5 does not.
    if (b < 0 && b != -1) throw Bad(q, "a fraction from 0 to 1, or -1 for unknown, not " + v.dump());
    d.battery = static_cast<float>(b);
  });
}

void ParseNetwork(const json& j, const std::string& p, SimScenario& s) {
  Array(j, p);
  // The given steps replace the default ones, so an empty array leaves the network with no steps
  // at all.
  s.network.steps.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = Index(p, i);
    Object(j[i], at, {"at", "online", "via"});
    NetworkSimStep step;
    IfHas(j[i], "at", at, [&](const json& v, const std::string& q) { step.at = Seconds(v, q); });
    IfHas(j[i], "online", at, [&](const json& v, const std::string& q) { step.online = Bool(v, q); });
    IfHas(j[i], "via", at, [&](const json& v, const std::string& q) {
      std::string via = String(v, q);
      if (via != "wifi" && via != "carrier") throw Bad(q, "\"wifi\" or \"carrier\", not \"" + via + "\"");
      step.carrier = via == "carrier";
    });
    // Compared with the last step stored, so equal times are allowed: steps at 5, 5 and 3 fail on
    // the third, at "network[2].at". A step without "at" is checked too, with its default time.
    if (!s.network.steps.empty() && step.at < s.network.steps.back().at)
      throw Bad(Member(at, "at"), "steps go in time order");
    s.network.steps.push_back(step);
  }
}

void ParseMediation(const json& j, const std::string& p, SimScenario& s) {
  Object(j, p, {"init", "density", "debugger", "viewer", "interstitial", "rewarded", "appOpen", "banner", "mrec"});
  MediationSimSettings& m = s.mediation;
  IfHas(j, "init", p, [&](const json& v, const std::string& q) {
    Object(v, q, {"latency", "countryCode"});
    IfHas(v, "latency", q, [&](const json& x, const std::string& r) { m.initLatency = Seconds(x, r); });
    IfHas(v, "countryCode", q, [&](const json& x, const std::string& r) { m.countryCode = String(x, r); });
  });
  IfHas(j, "debugger", p, [&](const json& v, const std::string& q) { m.showDebugger = Bool(v, q); });
  // null: no one closes interactive ads; a number: a viewer closes them that long after they may.
  IfHas(j, "viewer", p, [&](const json& v, const std::string& q) {
    // Set for null as well as for a number. SimPlatform reads this flag to decide whether a
    // headless run gets its automatic viewer, so dropping it for null would make "nobody closes
    // the ads" impossible to ask for there.
    s.viewerSet = true;
    if (v.is_null())
      m.viewerClosesAfter.reset();
    else
      m.viewerClosesAfter = Seconds(v, q);
  });
  IfHas(j, "density", p, [&](const json& v, const std::string& q) { m.density = static_cast<float>(Number(v, q, 0, 16, "pixels per unit from 0 to 16")); });
  // Only interstitial and rewarded pass a place for the closing time; under "appOpen", "banner" or
  // "mrec" such a member is an error.
  IfHas(j, "interstitial", p, [&](const json& v, const std::string& q) { ParseFormat(v, q, m.interstitial, FormatKind::Fullscreen, &m.interstitialCloseAfter); });
  IfHas(j, "rewarded", p, [&](const json& v, const std::string& q) { ParseFormat(v, q, m.rewarded, FormatKind::Rewarded, &m.rewardedCountdown); });
  IfHas(j, "appOpen", p, [&](const json& v, const std::string& q) { ParseFormat(v, q, m.appOpen, FormatKind::Fullscreen, nullptr); });
  IfHas(j, "banner", p, [&](const json& v, const std::string& q) { ParseFormat(v, q, m.banner, FormatKind::AdView, nullptr); });
  IfHas(j, "mrec", p, [&](const json& v, const std::string& q) { ParseFormat(v, q, m.mrec, FormatKind::AdView, nullptr); });
}

void ParseBannerSdk(const json& j, const std::string& p, SimScenario& s) {
  Object(j, p, {"init", "loads", "fill", "revenue"});
  BannerSdkSimSettings& b = s.bannerSdk;
  IfHas(j, "init", p, [&](const json& v, const std::string& q) {
    Object(v, q, {"latency", "result"});
    IfHas(v, "latency", q, [&](const json& x, const std::string& r) { b.initLatency = Seconds(x, r); });
    IfHas(v, "result", q, [&](const json& x, const std::string& r) {
      std::string t = String(x, r);
      if (t == "ok") b.initResult = BannerSdkSimSettings::Init::Ok;
      else if (t == "fail") b.initResult = BannerSdkSimSettings::Init::Fail;
      else if (t == "throw") b.initResult = BannerSdkSimSettings::Init::Throw;
      else throw Bad(r, "\"ok\", \"fail\" or \"throw\", not \"" + t + "\"");
    });
  });
  // ParseFormat would refuse "init" as unknown, so the view members are copied into an object of
  // their own. The path stays the section's, so errors still read "bannerSdk.loads[0]...". "shows"
  // never gets this far, as the member check above does not list it.
  json views = json::object();
  for (const char* k : {"loads", "fill", "revenue"})
    if (const json* v = Find(j, k)) views[k] = *v;
  ParseFormat(views, p, b.views, FormatKind::AdView, nullptr);
}

void ParseNativeAds(const json& j, const std::string& p, SimScenario& s) {
  Object(j, p, {"fetches"});
  IfHas(j, "fetches", p, [&](const json& v, const std::string& q) {
    Array(v, q);
    for (size_t i = 0; i < v.size(); ++i) {
      const std::string at = Index(q, i);
      Object(v[i], at, {"impression", "after"});
      NativeAdsSimSettings::Fetch f;
      IfHas(v[i], "impression", at, [&](const json& x, const std::string& r) { f.impression = Bool(x, r); });
      IfHas(v[i], "after", at, [&](const json& x, const std::string& r) { f.after = Seconds(x, r); });
      s.nativeAds.fetches.push_back(f);
    }
  });
}

void ParseAlert(const json& j, const std::string& p, SimScenario& s) {
  Object(j, p, {"closeAfter", "button"});
  IfHas(j, "closeAfter", p, [&](const json& v, const std::string& q) { s.alert.closeAfter = Seconds(v, q); });
  IfHas(j, "button", p, [&](const json& v, const std::string& q) { s.alert.button = static_cast<int>(Integer(v, q, 0, 100, "a button index, 0 or more")); });
}

// Shared by the request and the launch of the review, which have the same shape; the results go
// straight into the caller's fields.
void ParseReviewStep(const json& j, const std::string& p, double& latency, ReviewErrorCode& result) {
  Object(j, p, {"latency", "result"});
  IfHas(j, "latency", p, [&](const json& v, const std::string& q) { latency = Seconds(v, q); });
  IfHas(j, "result", p, [&](const json& v, const std::string& q) {
    std::string t = String(v, q);
    if (!ParseReviewResult(t, result)) throw Bad(q, "\"ok\" or an error (ErrorPlayStoreNotFound, ...), not \"" + t + "\"");
  });
}

void ParseReview(const json& j, const std::string& p, SimScenario& s) {
  Object(j, p, {"request", "launch", "closeAfter"});
  ReviewSimSettings& r = s.review;
  IfHas(j, "request", p, [&](const json& v, const std::string& q) { ParseReviewStep(v, q, r.requestLatency, r.requestResult); });
  IfHas(j, "launch", p, [&](const json& v, const std::string& q) { ParseReviewStep(v, q, r.launchLatency, r.launchResult); });
  IfHas(j, "closeAfter", p, [&](const json& v, const std::string& q) { r.closeAfter = Seconds(v, q); });
}

// A latency that may be null: never answers.
std::optional<double> MaybeSeconds(const json& j, const std::string& path) {
  // Null has to be handled before Seconds, which accepts numbers only. The type check after it
  // exists for its message, which tells the reader that null is possible too; the range is still
  // checked by Seconds.
  if (j.is_null()) return std::nullopt;
  if (!j.is_number()) throw Bad(path, std::string("a number of seconds, 0 or more, or null (never), not ") + TypeName(j));
  return Seconds(j, path);
}

void ParseDependencies(const json& j, const std::string& p, SimScenario& s) {
  Object(j, p, {"available", "latency"});
  IfHas(j, "available", p, [&](const json& v, const std::string& q) { s.dependencies.available = Bool(v, q); });
  IfHas(j, "latency", p, [&](const json& v, const std::string& q) { s.dependencies.latency = MaybeSeconds(v, q); });
}

void ParseRemote(const json& j, const std::string& p, SimScenario& s) {
  Object(j, p, {"latency", "result", "values", "url"});
  RemoteSimSettings& r = s.remote;
  IfHas(j, "latency", p, [&](const json& v, const std::string& q) { r.latency = MaybeSeconds(v, q); });
  IfHas(j, "result", p, [&](const json& v, const std::string& q) {
    std::string t = String(v, q);
    if (!ParseRemoteResult(t, r.result)) throw Bad(q, "\"ok\", \"fail\", \"throttled\" or \"pending\", not \"" + t + "\"");
  });
  IfHas(j, "values", p, [&](const json& v, const std::string& q) {
    // The keys are free, so there is no list of known members to check against. Every value must
    // be a string, even one that means a number: {"rate": 5} fails with "remote.values.rate: a
    // string, not a number".
    if (!v.is_object()) throw Bad(q, std::string("an object of key to string value, not ") + TypeName(v));
    for (auto& [key, x] : v.items()) r.values[key] = String(x, Member(q, key));
  });
  // The address is parsed only to validate it; the parsed form is dropped and the setting keeps
  // the text as written.
  IfHas(j, "url", p, [&](const json& v, const std::string& q) {
    r.url = String(v, q);
    WebUrl u;
    std::string why;
    if (!ParseWebUrl(r.url, u, &why)) throw Bad(q, "not an http or https address: " + why);
  });
}

void ParsePush(const json& j, const std::string& p, SimScenario& s) {
  Array(j, p);
  for (size_t i = 0; i < j.size(); ++i) {
    const std::string at = Index(p, i);
    Object(j[i], at, {"at", "title", "body"});
    PushSimMessage m;
    IfHas(j[i], "at", at, [&](const json& v, const std::string& q) { m.at = Seconds(v, q); });
    IfHas(j[i], "title", at, [&](const json& v, const std::string& q) { m.title = String(v, q); });
    IfHas(j[i], "body", at, [&](const json& v, const std::string& q) { m.body = String(v, q); });
    // Unlike network steps, messages are not checked for time order; they are kept in the order of
    // the file.
    s.push.messages.push_back(m);
  }
}

void ParsePermission(const json& j, const std::string& p, SimScenario& s) {
  Object(j, p, {"answer", "latency"});
  IfHas(j, "answer", p, [&](const json& v, const std::string& q) {
    std::string t = String(v, q);
    if (!ParsePermissionAnswer(t, s.permission.answer))
      throw Bad(q, "\"granted\", \"denied\" or \"never\", not \"" + t + "\"");
  });
  IfHas(j, "latency", p, [&](const json& v, const std::string& q) { s.permission.latency = Seconds(v, q); });
}

void ParseBrowser(const json& j, const std::string& p, SimScenario& s) {
  Object(j, p, {"returnAfter"});
  IfHas(j, "returnAfter", p, [&](const json& v, const std::string& q) { s.browser.returnAfter = MaybeSeconds(v, q); });
}

// The name serves both as the key looked up in the document and as the root of the section's error
// paths.
struct SimSection {
  const char* name;
  std::function<void(const json&, const std::string&, SimScenario&)> parse;
};

// One row per simulated piece; "seed" is read before them.
const std::vector<SimSection>& SimSections() {
  // Built once, on first use. Both the check for unknown members and the parsing go through this
  // table, so a new section needs a row here to be accepted at all. Sections are parsed in the
  // table's order, not the file's, which settles the fault reported when several sections have
  // one.
  static const std::vector<SimSection> sections{
      {"device", ParseDevice},       {"network", ParseNetwork}, {"mediation", ParseMediation},
      {"bannerSdk", ParseBannerSdk}, {"nativeAds", ParseNativeAds}, {"alert", ParseAlert},
      {"review", ParseReview},       {"dependencies", ParseDependencies}, {"remote", ParseRemote},
      {"push", ParsePush},           {"permission", ParsePermission}, {"browser", ParseBrowser},
  };
  return sections;
}

}  // namespace

bool ParseSimScenario(const std::string& text, SimScenario& out, std::string& error) {
  // Every fault of the reader is bad input: a syntax error, and also a number no double holds (1e400).
  auto fault = [&](const char* head, const json::exception& e) {
    std::string what = e.what();
    if (size_t at = what.find("] "); what.rfind("[json.exception", 0) == 0 && at != std::string::npos) what = what.substr(at + 2);
    // The library's message can quote the input, so its length is capped.
    if (what.size() > 200) what = what.substr(0, 200) + "...";
    error = head + what;
    return false;
  };
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::exception& e) {
    return fault("not JSON: ", e);
  }
  // Filled on the side, so that a fault halfway through leaves the caller's scenario as it was.
  SimScenario s;
  try {
    if (!doc.is_object()) throw Bad("the scenario", std::string("an object, not ") + TypeName(doc));
    // Unknown names are looked for before any section is parsed, so a misspelt section is reported
    // ahead of a bad value in another one.
    for (auto& [key, v] : doc.items()) {
      bool known = key == "seed";
      for (const SimSection& sec : SimSections()) known = known || key == sec.name;
      if (!known) {
        std::string list = "seed";
        for (const SimSection& sec : SimSections()) list += std::string(", ") + sec.name;
        throw Bad(key, "unknown member (known: " + list + ")");
      }
    }
    IfHas(doc, "seed", "", [&](const json& v, const std::string& q) {
      // The upper bound is the largest uint32_t, so the cast keeps the value.
      s.seed = static_cast<uint32_t>(Integer(v, q, 0, 4294967295LL, "a whole number from 0 to 4294967295"));
    });
    for (const SimSection& sec : SimSections())
      if (const json* v = Find(doc, sec.name)) sec.parse(*v, sec.name, s);
  } catch (const Bad& e) {
    error = e.what();
    return false;
  } catch (const json::exception& e) {
    return fault("the scenario: ", e);
  }
  // Keeps the whole document with the result. The move must come after the last section, since the
  // parsers read through references into doc.
  s.raw = std::move(doc);
  out = std::move(s);
  return true;
}

bool LoadSimScenario(const std::string& path, SimScenario& out, std::string& error) {
  std::error_code ec;
  std::ifstream in(path, std::ios::binary);
  // The file type is checked as well because on some platforms a folder opens as a stream without
  // an error. Passing ec makes a missing path come back as false instead of an exception.
  if (!std::filesystem::is_regular_file(path, ec) || !in) {
    error = "--sim " + path + ": cannot read the file";
    return false;
  }
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (!ParseSimScenario(text, out, error)) {
    // Puts the option and the file in front of the parser's message, as in "--sim a.json:
    // network[2].at: steps go in time order".
    error = "--sim " + path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace vb
