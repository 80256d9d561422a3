/*
 * Turns the start-up options, from a command line or a web page's query, into one AppOptions. Both
 * sources end in the same loop: argv loses its program name, and a query is first rewritten as the
 * equivalent "--name value" list. The loop walks the list left to right, so a repeated option
 * takes its last value. The first bad argument ends it with false and a message in error, and
 * fields set before that keep their new values.
 */
#include "app/options.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/web/web_query.h"
#include "platform/web/web_url.h"

namespace vb {
namespace {
// Accepts only text that is a whole decimal number within lo..hi; out is untouched otherwise. The
// empty check is needed because strtoll stops at the terminator of "" too, and errno is cleared
// first because strtoll sets it on overflow but never resets it.
bool ToInt(const std::string& s, long long lo, long long hi, long long& out) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(s.c_str(), &end, 10);
  if (s.empty() || *end || errno || v < lo || v > hi) return false;
  out = v;
  return true;
}
// Unlike ToInt, this writes out even when it returns false, and it checks no range, so the caller
// must.
bool ToDouble(const std::string& s, double& out) {
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && !*end;
}
}  // namespace

// Kept by hand beside the chain in ParseOptions: a new option needs an entry in both.
std::string UsageText() {
  return "usage: voxel-builder [options]\n"
         "  --headless          run without a window (manual clock)\n"
         "  --frames N          run N frames, then quit\n"
         "  --dt S              fixed frame step in seconds (default 1/60; in a window: the wall clock)\n"
         "  --data-dir DIR      where settings, the world and the log live\n"
         "  --log all|warning   log filter at start; all keeps it open for the run\n"
         "  --log-time          prefix log lines with frame and game time\n"
         "  --seed N            seed for random numbers and the world\n"
         "  --script FILE       timed input lines (see README)\n"
         "  --sim FILE          scenario for the simulated ads, dialogs, device, network (docs/sim.md)\n"
         "  --trace FILE        one JSON line per call to and event from a simulated piece\n"
         "  --remote-config URL fetch remote configuration (a JSON object of key to string) from URL\n"
         "  --country-url URL   the country service's address (GET URL/country); none: no country check\n"
         "  --realtime          headless: pace the frames (of --dt) by the wall clock, for real servers\n"
         "  --model FILE.vox    the model the builder builds\n"
         "  --scene N           start at build index N\n"
         "  --screenshot FILE   write a PNG of the last frame and quit (window only)\n"
         "  --width W --height H  window size; headless, the screen the UI lays out on (default 1280x720)\n"
         "  --help              this text\n";
}

// A variable that is set but empty counts as unset. With only HOME=/home/u the result is
// /home/u/.local/share/voxel-builder; with neither variable it is relative to the working
// directory.
std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/voxel-builder";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/voxel-builder";
  return "./voxel-builder-data";
}

// For example scene=2&headless becomes --scene 2 --headless, followed by --data-dir /data.
std::vector<std::string> ArgsFromWebQuery(const std::string& query) {
  std::vector<std::string> args;
  bool dataDir = false;
  for (const auto& [name, value] : ParseWebQuery(query)) {
    // ParseOptions would reject this name as an unknown option.
    if (name == "fullscreen") continue;
    dataDir = dataDir || name == "data-dir";
    args.push_back("--" + name);
    // A name without a value becomes a bare switch; pushing an empty string would be read as an
    // option of its own.
    if (!value.empty()) args.push_back(value);
  }
  if (!dataDir) {
    args.push_back("--data-dir");
    args.push_back("/data");
  }
  return args;
}

bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error) {
  // Needs argc of at least 1, since the range starts after the program name.
  std::vector<std::string> args(argv + 1, argv + argc);
  return ParseOptions(args, out, error);
}

bool ParseOptions(const std::vector<std::string>& args, AppOptions& o, std::string& error) {
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Moves i past the value, so the loop does not read it as an option. The next argument is
    // taken whatever it looks like, even with leading dashes. The reference a still names the
    // option afterwards, which the error messages rely on.
    auto value = [&](std::string& v) {
      if (i + 1 >= args.size()) {
        error = a + " needs a value";
        return false;
      }
      v = args[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--realtime") {
      o.realtime = true;
    } else if (a == "--remote-config" || a == "--country-url") {
      if (!value(v)) return false;
      // Parsed only as a check; the address is stored as typed.
      WebUrl u;
      std::string why;
      if (!ParseWebUrl(v, u, &why)) return error = a + ": not an http or https address: " + why, false;
      (a == "--remote-config" ? o.remoteConfig : o.countryUrl) = v;
    } else if (a == "--log-time") {
      o.logTime = true;
    } else if (a == "--help" || a == "-h") {
      // Parsing goes on, so a bad argument after --help still fails.
      o.help = true;
    } else if (a == "--frames") {
      if (!value(v)) return false;
      if (!ToInt(v, 0, 1LL << 40, n)) return error = "--frames: not a frame count: " + v, false;
      // Counts too large for the int field are capped: 3000000000 becomes 2000000000.
      o.frames = static_cast<int>(std::min<long long>(n, 2000000000));
    } else if (a == "--dt") {
      if (!value(v)) return false;
      // Written as a negated range so that NaN, which strtod accepts, fails too.
      if (!ToDouble(v, o.dt) || !(o.dt > 0 && o.dt <= 1)) return error = "--dt: a step in seconds above 0 and at most 1: " + v, false;
      o.dtGiven = true;
    } else if (a == "--data-dir") {
      if (!value(o.dataDir)) return false;
    } else if (a == "--log") {
      if (!value(v)) return false;
      // Each choice sets both flags, so a later --log fully replaces an earlier one.
      if (v == "all") o.logWarningsOnly = false, o.logAll = true;
      else if (v == "warning") o.logWarningsOnly = true, o.logAll = false;
      else return error = "--log: all or warning, not " + v, false;
    } else if (a == "--seed") {
      if (!value(v)) return false;
      // The upper bound is the largest uint32_t, so the cast below loses nothing.
      if (!ToInt(v, 0, 4294967295LL, n)) return error = "--seed: not a number from 0 to 4294967295: " + v, false;
      o.seed = static_cast<uint32_t>(n);
    } else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--sim") {
      if (!value(o.sim)) return false;
    } else if (a == "--trace") {
      if (!value(o.trace)) return false;
    } else if (a == "--model") {
      if (!value(o.model)) return false;
    } else if (a == "--scene") {
      if (!value(v)) return false;
      if (!ToInt(v, 0, 1000, n)) return error = "--scene: not a build index: " + v, false;
      o.scene = static_cast<int>(n);
    } else if (a == "--screenshot") {
      if (!value(o.screenshot)) return false;
    } else if (a == "--width" || a == "--height") {
      if (!value(v)) return false;
      if (!ToInt(v, 64, 16384, n)) return error = a + ": a size from 64 to 16384: " + v, false;
      (a == "--width" ? o.width : o.height) = static_cast<int>(n);
    } else {
      error = "unknown option: " + a;
      return false;
    }
  }
  return true;
}

}  // namespace vb
