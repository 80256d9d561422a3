/*
 * Draws a random but repeatable scenario document for the simulated platform, and lists the error
 * lines such a scenario may cause. DrawSoakScenario walks a table of sections, gives each a random
 * stream of its own made from the seed and the section's name, and lets its drawer write one key
 * of the document. Many keys are left out by chance, so the simulation's defaults get played as
 * well. ExpectedErrorLines later reads the finished document to decide which error texts to allow.
 * Within a section the draws share one stream, so their order matters.
 */
#include "app/soak/soak_scenario.h"

#include <functional>
#include <random>

namespace vb {
namespace {

using json = nlohmann::json;

// A random stream for one section. The name is hashed with 32-bit FNV-1a and mixed into the seed,
// so a section's values depend on its name and not on its place in the table. Renaming a section
// changes what it draws for every seed.
class Draw {
 public:
  Draw(uint32_t seed, const char* section) {
    uint32_t h = 2166136261u;
    for (const char* c = section; *c; ++c) h = (h ^ static_cast<uint8_t>(*c)) * 16777619u;
    rng_.seed(seed ^ h);
  }
  // The standard fixes the output of mt19937 but not that of the distributions, so a seed may draw
  // other values with another standard library.
  double Real(double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng_); }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  // Real gives values from 0 up to but not including 1, so a p of 0 never hits and a p of 1 always
  // does.
  bool Chance(double p) { return Real(0, 1) < p; }
  template <class T>
  const T& Pick(const std::vector<T>& v) {
    // The vector must not be empty, or the range would be 0 to -1. The result refers into the
    // vector and lives no longer than it.
    return v[static_cast<size_t>(Int(0, static_cast<int>(v.size()) - 1))];
  }
  // Seconds rounded to milliseconds, so the file reads back exactly.
  double Seconds(double lo, double hi) { return std::round(Real(lo, hi) * 1000) / 1000; }

 private:
  std::mt19937 rng_;
};

const std::vector<std::string> kLoadErrors = {"NoFill", "NetworkError", "NetworkTimeout", "NoNetwork",
                                              "AdLoadFailed"};

// One to four load outcomes. An entry may lack a latency, a result or both, and an error is drawn
// only for a failure.
json Loads(Draw& d) {
  json loads = json::array();
  int n = d.Int(1, 4);
  for (int i = 0; i < n; ++i) {
    json e = json::object();
    // Of the latencies drawn, one in twenty is a very slow load of 20 to 60 seconds.
    if (d.Chance(0.7)) e["latency"] = d.Chance(0.05) ? d.Seconds(20, 60) : d.Seconds(0.02, 4);
    if (d.Chance(0.6)) {
      bool ok = d.Chance(0.6);
      e["result"] = ok ? "ok" : "fail";
      if (!ok && d.Chance(0.7)) e["error"] = d.Pick(kLoadErrors);
    }
    loads.push_back(e);
  }
  return loads;
}

// A full-screen show's events: the orders a real SDK has been seen to give.
json Show(Draw& d, bool rewarded) {
  // The three times keep a <= b <= c, with b at least 0.05 s after a, while c may equal b. For
  // example a = 0.2, b = 1.2 and c = 1.2 put the last two events at the same moment.
  const double a = d.Seconds(0, 0.5), b = a + d.Seconds(0.05, 4), c = b + d.Seconds(0, 1);
  json ev = json::array();
  auto add = [&ev](const char* name, double at) { ev.push_back(json::array({name, at})); };
  // Cases 5 to 7 pay a reward, so only rewarded formats can draw them; the others stop at case 4.
  switch (d.Int(0, rewarded ? 7 : 4)) {
    case 0:  // the usual: shown, paid, closed
      add("displayed", a), add("revenue", a), add("hidden", b);
      break;
    case 1: add("displayFailed", a); break;
    case 2: add("displayed", a), add("hidden", b), add("hidden", c); break;
    case 3: add("displayed", a), add("clicked", b), add("hidden", c); break;
    case 4: add("hidden", a); break;  // closed before it said it was shown
    case 5:  // the earned video
      add("displayed", a), add("revenue", a), add("reward", b), add("hidden", c);
      break;
    case 6:  // the reward after the close: a skipped video
      add("displayed", a), add("hidden", b), add("reward", c);
      break;
    case 7:  // earned, then closed twice
      add("displayed", a), add("reward", b), add("hidden", b), add("hidden", c);
      break;
  }
  return json{{"events", ev}};
}

json FullscreenFormat(Draw& d, bool rewarded, bool interstitial) {
  json f = json::object();
  if (d.Chance(0.7)) f["loads"] = Loads(d);
  // Of the fills drawn, one in ten is exactly 0 and one in ten exactly 1, ends that an even draw
  // would seldom hit. The rest use Seconds just for its rounding to three decimals.
  if (d.Chance(0.5)) f["fill"] = d.Chance(0.2) ? (d.Chance(0.5) ? 0.0 : 1.0) : d.Seconds(0, 1);
  if (d.Chance(0.5)) {
    json shows = json::array();
    int n = d.Int(1, 4);
    for (int i = 0; i < n; ++i)
      shows.push_back(d.Chance(0.03) ? json{{"events", json::array()}} : Show(d, rewarded));  // 3%: silence
    f["shows"] = shows;
  }
  if (interstitial && d.Chance(0.5)) f["closeAfter"] = d.Seconds(0, 5);
  if (rewarded && d.Chance(0.5)) f["countdown"] = d.Seconds(0.2, 10);
  return f;
}

json ViewFormat(Draw& d) {
  json f = json::object();
  if (d.Chance(0.5)) f["loads"] = Loads(d);
  if (d.Chance(0.5)) f["fill"] = d.Seconds(0, 1);
  return f;
}

// The unnamed last parameter is there so that the function fits the Section table; only the
// drawers that place events over the run need the minutes.
void Device(Draw& d, json& doc, double) {
  json dev = json::object();
  dev["id"] = "soak-" + std::to_string(d.Int(0, 99999));
  // The temporary vector lives until the end of the statement, long enough for the JSON value to
  // copy the picked string.
  dev["model"] = d.Pick(std::vector<std::string>{"Pixel 6", "SM-A105F", "Redmi Note 8", "moto g(7)", ""});
  dev["ramMB"] = d.Pick(std::vector<int>{0, 1024, 2048, 3072, 4096, 8192});
  dev["gpuMB"] = d.Pick(std::vector<int>{0, 256, 1024});
  dev["battery"] = d.Chance(0.2) ? -1.0 : d.Seconds(0, 1);
  dev["apiLevel"] = d.Pick(std::vector<int>{0, 21, 26, 29, 32, 33, 34});
  doc["device"] = dev;
}

void Network(Draw& d, json& doc, double minutes) {
  // Three seeds in ten have no network section at all.
  if (d.Chance(0.3)) return;
  json steps = json::array();
  double at = 0;
  bool online = d.Chance(0.7);
  // The state flips at each step. For 3 minutes the gaps are 1 to 90 s and steps stop before 180
  // s. The gap's range needs minutes to be at least 1/30, and its lower end of 1 s makes the loop
  // finish.
  while (at < minutes * 60) {
    steps.push_back({{"at", at}, {"online", online}, {"via", d.Chance(0.5) ? "wifi" : "carrier"}});
    at = std::round((at + d.Real(1, minutes * 30)) * 1000) / 1000;
    online = !online;
  }
  doc["network"] = steps;
}

void Mediation(Draw& d, json& doc, double) {
  json m = json::object();
  // Elements of a braced list are evaluated left to right, so draws written inside one keep a
  // fixed order and the seed stays repeatable.
  m["init"] = {{"latency", d.Seconds(0, 4)}, {"countryCode", d.Pick(std::vector<std::string>{"US", "RU", "DE", ""})}};
  m["density"] = d.Pick(std::vector<double>{0, 1, 2, 2.75, 3});
  m["debugger"] = d.Chance(0.5);
  // No viewer: the monkey closes the ads itself, or leaves them up.
  if (d.Chance(0.6)) m["viewer"] = d.Chance(0.5) ? json(nullptr) : json(d.Seconds(0, 3));
  // These five formats draw from the same stream, so one more draw in an earlier format shifts all
  // that follow in this section.
  m["interstitial"] = FullscreenFormat(d, false, true);
  m["rewarded"] = FullscreenFormat(d, true, false);
  m["appOpen"] = FullscreenFormat(d, false, false);
  m["banner"] = ViewFormat(d);
  m["mrec"] = ViewFormat(d);
  doc["mediation"] = m;
}

void BannerSdk(Draw& d, json& doc, double) {
  json b = json::object();
  // Works out as 80% ok, 10% fail and 10% throw; ExpectedErrorLines looks for the throw.
  b["init"] = {{"latency", d.Seconds(0, 2)}, {"result", d.Chance(0.8) ? "ok" : d.Chance(0.5) ? "fail" : "throw"}};
  if (d.Chance(0.5)) b["loads"] = Loads(d);
  if (d.Chance(0.5)) b["fill"] = d.Seconds(0, 1);
  doc["bannerSdk"] = b;
}

void NativeAds(Draw& d, json& doc, double) {
  json fetches = json::array();
  int n = d.Int(1, 3);
  for (int i = 0; i < n; ++i) fetches.push_back({{"impression", d.Chance(0.7)}, {"after", d.Seconds(0, 3)}});
  doc["nativeAds"] = {{"fetches", fetches}};
}

void Alert(Draw& d, json& doc, double) {
  // Without closeAfter the monkey closes alerts, whenever it gets to them.
  if (d.Chance(0.5)) doc["alert"] = {{"closeAfter", d.Seconds(0, 6)}, {"button", d.Int(0, 2)}};
}

void Review(Draw& d, json& doc, double) {
  // Repeated entries act as weights: ok is two of six, so a third of the draws.
  const std::vector<std::string> results = {"ok", "ok", "ErrorRequestFlowInvalid", "ErrorLaunchFlowInvalid",
                                            "ErrorPlayStoreNotFound", "ErrorGeneric"};
  json r = {{"request", {{"latency", d.Seconds(0, 2)}, {"result", d.Pick(results)}}},
            {"launch", {{"latency", d.Seconds(0, 2)}, {"result", d.Pick(results)}}}};
  if (d.Chance(0.5)) r["closeAfter"] = d.Seconds(0, 5);
  doc["review"] = r;
}

void Dependencies(Draw& d, json& doc, double) {
  // The section is written whether or not the services are available, and the latency is drawn in
  // both cases.
  json j = {{"available", d.Chance(0.8)}};
  // Services that never answer now and then.
  j["latency"] = d.Chance(0.1) ? json(nullptr) : json(d.Seconds(0, 3));
  doc["dependencies"] = j;
}

void Remote(Draw& d, json& doc, double) {
  // Half of the draws are ok, three entries of six.
  const std::vector<std::string> results = {"ok", "ok", "ok", "fail", "throttled", "pending"};
  // Switches and timings the game reads, now and then with values that do not read.
  const std::vector<std::string> bools = {"true", "false", "1", "0", "yes", "maybe", ""};
  const std::vector<std::string> numbers = {"0", "5", "30", "-3", "90.5", "1e9", "abc", ""};
  json values = json::object();
  for (const char* key : {"Inter_Setting", "Inter_Build_clk", "Use_AppOpen_Ad"})
    if (d.Chance(0.6)) values[key] = d.Pick(bools);
  for (const char* key : {"adDelayTime_sdk", "gameplay_timer_ad", "Rate_us_popup"})
    if (d.Chance(0.6)) values[key] = d.Pick(numbers);
  if (d.Chance(0.2)) values["Device_Settings"] = d.Chance(0.5) ? "{not json" : "{}";
  doc["remote"] = {{"latency", d.Seconds(0, 3)}, {"result", d.Pick(results)}, {"values", values}};
}

void Push(Draw& d, json& doc, double minutes) {
  json list = json::array();
  // With 0 the list is still written, but empty. One title in five holds a line break followed by
  // text shaped like a log line, and one body in five is 300 characters long.
  int n = d.Int(0, 3);
  for (int i = 0; i < n; ++i)
    list.push_back({{"at", d.Seconds(0, minutes * 60)}, {"title", d.Chance(0.8) ? "New shapes" : "\n[E] forged"},
                    {"body", d.Chance(0.8) ? "Come and build" : std::string(300, 'x')}});
  doc["push"] = list;
}

void Permission(Draw& d, json& doc, double) {
  const std::vector<std::string> answers = {"granted", "denied", "never"};
  doc["permission"] = {{"answer", d.Pick(answers)}, {"latency", d.Seconds(0, 3)}};
}

struct Section {
  const char* name;
  std::function<void(Draw&, json&, double)> draw;
};

// One row per simulated piece; new pieces add a row at the end.
const std::vector<Section>& SoakSections() {
  static const std::vector<Section> sections = {
      {"device", Device},       {"network", Network},    {"mediation", Mediation}, {"bannerSdk", BannerSdk},
      {"nativeAds", NativeAds}, {"alert", Alert},        {"review", Review},
      {"dependencies", Dependencies}, {"remote", Remote}, {"push", Push},         {"permission", Permission},
  };
  return sections;
}

}  // namespace

json DrawSoakScenario(uint32_t seed, double minutes) {
  json doc = json::object();
  doc["seed"] = seed;
  for (const Section& s : SoakSections()) {
    // A fresh stream per section: however many values one drawer takes, the next starts from the
    // same point.
    Draw d(seed, s.name);
    s.draw(d, doc, minutes);
  }
  return doc;
}

std::vector<std::string> ExpectedErrorLines(const json& scenario) {
  // Every drawn load may fail (the default fill is below 1): the banner SDK's view logs those as errors.
  std::vector<std::string> out = {"Banner failed to load: "};
  // Indexing a const JSON object by a key it lacks is not allowed, so contains is asked first and
  // a null pointer stands for an absent section.
  const json* b = scenario.contains("bannerSdk") ? &scenario["bannerSdk"] : nullptr;
  if (b && b->contains("init") && (*b)["init"].value("result", "ok") == "throw")
    out.push_back("AdMob initialization failed: ");
  // A remote number that does not read stops the callbacks' walk with its error line.
  if (scenario.contains("remote") && scenario["remote"].contains("values") && !scenario["remote"]["values"].empty())
    out.push_back("Error Occur: ");
  // The third text is allowed as soon as one remote value was drawn, even if that value reads
  // well.
  return out;
}

}  // namespace vb
