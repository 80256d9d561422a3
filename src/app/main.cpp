// voxel-builder: the game binary. See README.md for the options.
#include <cstdio>

#include "app/options.h"
#include "app/run.h"

int main(int argc, char** argv) {
  vb::AppOptions options;
  std::string error;
  if (!vb::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "voxel-builder: %s\n%s", error.c_str(), vb::UsageText().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(vb::UsageText().c_str(), stdout);
    return 0;
  }
  return vb::RunGame(options);
}
