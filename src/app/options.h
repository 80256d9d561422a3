// options.h: the game's command line.
//
//   AppOptions o;
//   std::string error;
//   if (!ParseOptions(argc, argv, o, error)) { print error; exit 2; }
//
// Every option is listed by UsageText(), which --help prints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vb {

struct AppOptions {
  bool headless = false;
  int frames = -1;           // -1: until quit
  double dt = 1.0 / 60.0;    // the manual clock's step
  bool dtGiven = false;      // a window then steps by dt too, instead of following the wall clock
  std::string dataDir;       // empty: the default data folder
  bool logWarningsOnly = false;
  bool logAll = false;       // --log all: the filter pinned open for the run
  bool logTime = false;
  std::optional<uint32_t> seed;
  std::string script;
  std::string sim;           // a scenario for the simulated platform (docs/sim.md)
  std::string trace;         // where the simulated pieces' trace goes
  std::string remoteConfig;  // a remote-configuration document to fetch (wins over the scenario's remote.url)
  std::string countryUrl;    // the country service's base address; empty: no country request
  bool realtime = false;     // headless: frames of --dt paced by the wall clock
  std::string model;         // a .vox file for the builder
  int scene = 0;
  std::string screenshot;    // PNG of the last frame, desktop only
  int width = 1280;
  int height = 720;
  bool help = false;
};

bool ParseOptions(int argc, char** argv, AppOptions& out, std::string& error);
bool ParseOptions(const std::vector<std::string>& args, AppOptions& out, std::string& error);
std::string UsageText();
// The browser's command line: the page address's query as options, each name
// an option and each value its argument ("?scene=2&headless" -> "--scene",
// "2", "--headless"). Names the page keeps for itself ("fullscreen") are left
// out; the data folder defaults to "/data", where the page keeps its store.
std::vector<std::string> ArgsFromWebQuery(const std::string& query);
// $XDG_DATA_HOME/voxel-builder, else ~/.local/share/voxel-builder.
std::string DefaultDataDir();

}  // namespace vb
