// voxel-builder: the game binary. See README.md for the options; in the
// browser they come from the page address's query (?scene=2&sim=...).
#include <cstdio>

#include "app/options.h"
#include "app/run.h"
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>

#include "platform/storage/persistent_data_web.h"
#include "platform/web_app/web_app.h"
#endif

int main(int argc, char** argv) {
  vb::AppOptions options;
  std::string error;
#ifdef __EMSCRIPTEN__
  (void)argc;
  (void)argv;
  bool parsed = vb::ParseOptions(vb::ArgsFromWebQuery(vb::WebPageQuery()), options, error);
#else
  bool parsed = vb::ParseOptions(argc, argv, options, error);
#endif
  if (!parsed) {
    std::fprintf(stderr, "voxel-builder: %s\n%s", error.c_str(), vb::UsageText().c_str());
#ifdef __EMSCRIPTEN__
    // A page's runtime outlives main's return; only a forced exit tells the page (its onExit).
    emscripten_force_exit(2);
#endif
    return 2;
  }
  if (options.help) {
    std::fputs(vb::UsageText().c_str(), stdout);
    return 0;
  }
#ifdef __EMSCRIPTEN__
  static vb::AppOptions gOptions;
  gOptions = options;
  if (gOptions.dataDir.empty()) gOptions.dataDir = "/data";
  vb::web::MountPersistentData(gOptions.dataDir, [](bool ok, const std::string& e) {
    if (!ok) std::fprintf(stderr, "%s\n", e.c_str());
    // Nothing here to unwind: the game's frames may start inside RunGame and never return.
    if (int status = vb::RunGame(gOptions)) emscripten_force_exit(status);
  });
  return 0;
#else
  return vb::RunGame(options);
#endif
}
