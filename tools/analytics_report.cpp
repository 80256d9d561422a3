// analytics_report: a summary of the analytics sink the game writes.
//
//   analytics_report [data folder | file]     (default: the current folder)
//
// Reads analytics.jsonl and its rotated analytics.jsonl.1 (older first) from
// the folder, or the file given and its ".1", and prints: the sessions (events
// and time span of each), the session milestones reached (Session_N_Minutes:
// how many sessions reached each), the ad impressions and revenue by format
// (the "ad_impression" events: "ad_format", "value" in "currency"; the game's
// six parameters name no placement, and no other event carries both a
// placement and a revenue, so there is no split by placement), and the ad
// kinds shown ("Ads_Analysis").
// A line that is not an event of the sink's format is counted and skipped.
// Exit status: 0 when a file was read, 1 when there was none, 2 on bad usage.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Session {
  long events = 0;
  double first = 0, last = 0;
};

struct Impressions {
  long count = 0;
  std::map<std::string, double> revenue;  // by currency
};

struct Report {
  int files = 0;
  long events = 0, bad = 0;
  std::map<std::string, Session> sessions;
  std::map<int, std::set<std::string>> milestones;                       // minute -> sessions
  std::map<std::string, Impressions> impressions;                          // by format
  std::map<std::string, long> adKinds;
};

// Session_N_Minutes -> N; 0 for any other name.
int MilestoneMinute(const std::string& name) {
  const std::string head = "Session_", tail = "_Minutes";
  if (name.size() <= head.size() + tail.size() || name.rfind(head, 0) != 0 || !name.ends_with(tail)) return 0;
  std::string digits = name.substr(head.size(), name.size() - head.size() - tail.size());
  if (digits.empty() || digits.size() > 4 || digits[0] == '0') return 0;
  for (char c : digits)
    if (c < '0' || c > '9') return 0;
  return std::stoi(digits);
}

std::string Text(const json& params, const char* key, const std::string& fallback) {
  auto it = params.find(key);
  return it != params.end() && it->is_string() && !it->get<std::string>().empty() ? it->get<std::string>()
                                                                                  : fallback;
}

bool ReadEvent(const std::string& line, Report& r);

// A line the reader throws at (a number no double holds) is as bad as any other.
bool ReadLine(const std::string& line, Report& r) {
  try {
    return ReadEvent(line, r);
  } catch (const json::exception&) {
    return false;
  }
}

bool ReadEvent(const std::string& line, Report& r) {
  json e = json::parse(line, nullptr, false);
  if (e.is_discarded() || !e.is_object()) return false;
  auto t = e.find("t"), session = e.find("session"), name = e.find("name"), params = e.find("params");
  if (t == e.end() || !t->is_number() || !std::isfinite(t->get<double>())) return false;
  if (session == e.end() || !(session->is_string() || session->is_number_integer())) return false;
  if (name == e.end() || !name->is_string() || name->get<std::string>().empty()) return false;
  if (params == e.end() || !params->is_object()) return false;

  std::string s = session->is_string() ? session->get<std::string>() : std::to_string(session->get<long long>());
  std::string n = name->get<std::string>();
  double when = t->get<double>();
  ++r.events;
  Session& ses = r.sessions[s];
  if (ses.events == 0 || when < ses.first) ses.first = when;
  if (ses.events == 0 || when > ses.last) ses.last = when;
  ++ses.events;

  if (int minute = MilestoneMinute(n)) r.milestones[minute].insert(s);
  if (n == "ad_impression") {
    Impressions& im = r.impressions[Text(*params, "ad_format", "(no format)")];
    ++im.count;
    auto value = params->find("value");
    double v = value != params->end() && value->is_number() ? value->get<double>() : 0;
    im.revenue[Text(*params, "currency", "USD")] += std::isfinite(v) ? v : 0;
  } else if (n == "Ads_Analysis") {
    for (auto& [k, v] : params->items())
      if (v.is_string()) ++r.adKinds[v.get<std::string>()];
  }
  return true;
}

void ReadFile(const fs::path& p, Report& r) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return;
  ++r.files;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.find_first_not_of(" \t") == std::string::npos) continue;
    if (!ReadLine(line, r)) ++r.bad;
  }
}

std::string Money(const std::map<std::string, double>& byCurrency) {
  std::string out;
  for (auto& [cur, v] : byCurrency) {
    char buf[64];
    snprintf(buf, sizeof buf, "%s%.6f %s", out.empty() ? "" : ", ", v, cur.c_str());
    out += buf;
  }
  return out.empty() ? "0.000000 USD" : out;
}

void Print(const Report& r) {
  printf("analytics report: %d file%s, %ld event%s, %ld bad line%s skipped\n", r.files, r.files == 1 ? "" : "s",
         r.events, r.events == 1 ? "" : "s", r.bad, r.bad == 1 ? "" : "s");

  std::vector<std::pair<std::string, Session>> sessions(r.sessions.begin(), r.sessions.end());
  std::stable_sort(sessions.begin(), sessions.end(),
                   [](auto& a, auto& b) { return a.second.first < b.second.first; });
  printf("sessions: %zu\n", sessions.size());
  for (auto& [id, s] : sessions)
    printf("  %s: %ld event%s over %.1f s\n", id.c_str(), s.events, s.events == 1 ? "" : "s", s.last - s.first);

  printf("milestones reached (sessions):\n");
  if (r.milestones.empty()) printf("  none\n");
  for (auto& [minute, who] : r.milestones) printf("  Session_%d_Minutes: %zu\n", minute, who.size());

  printf("ad impressions and revenue by format:\n");
  if (r.impressions.empty()) printf("  none\n");
  Impressions all;
  for (auto& [format, im] : r.impressions) {
    printf("  %s: %ld, %s\n", format.c_str(), im.count, Money(im.revenue).c_str());
    all.count += im.count;
    for (auto& [cur, v] : im.revenue) all.revenue[cur] += v;
  }
  if (!r.impressions.empty()) printf("  total: %ld, %s\n", all.count, Money(all.revenue).c_str());

  printf("ad kinds shown (Ads_Analysis):\n");
  if (r.adKinds.empty()) printf("  none\n");
  for (auto& [kind, n] : r.adKinds) printf("  %s: %ld\n", kind.c_str(), n);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h"))) {
    fprintf(stderr, "usage: analytics_report [data folder | analytics.jsonl]\n");
    return 2;
  }
  fs::path where = argc == 2 ? fs::path(argv[1]) : fs::path(".");
  std::error_code ec;
  fs::path file = fs::is_directory(where, ec) ? where / "analytics.jsonl" : where;
  fs::path rotated = file;
  rotated += ".1";
  Report r;
  ReadFile(rotated, r);
  ReadFile(file, r);
  if (r.files == 0) {
    fprintf(stderr, "analytics_report: no analytics file at %s\n", file.string().c_str());
    return 1;
  }
  Print(r);
  return 0;
}
