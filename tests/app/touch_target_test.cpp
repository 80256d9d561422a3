// The screens played with a finger (the HUD on foot and flying, the
// inventory, the catalogue, the blueprint, a build running on foot and
// flying, the complete panel), at phone and desktop sizes with the banner
// shown: every control is a finger's size (48 dp, a dp taken as the screen's
// short side over 360) and no two controls on screen overlap, so each one a
// finger aims at is the one it gets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "process_run.h"

namespace fs = std::filesystem;

namespace {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
};

std::ostream& operator<<(std::ostream& o, Box b) { return o << b.x << "," << b.y << "," << b.w << "," << b.h; }

// The interactable controls of each dump: path -> rect. `UI PATH KIND VALUE
// INTERACTABLE x,y,w,h`, VALUE may hold blanks: the last two words are read
// from the end; a path seen again starts the next dump.
std::vector<std::map<std::string, Box>> ControlDumps(const std::string& out) {
  std::vector<std::map<std::string, Box>> dumps;
  std::istringstream in(out);
  std::string line;
  bool inDump = false;
  std::map<std::string, bool> seen;
  while (std::getline(in, line)) {
    if (line.rfind("UI ", 0) != 0) {
      inDump = false;
      continue;
    }
    size_t pathEnd = line.find(' ', 3), kindEnd = line.find(' ', pathEnd + 1);
    size_t rectAt = line.rfind(' '), interAt = line.rfind(' ', rectAt - 1);
    const std::string path = line.substr(3, pathEnd - 3);
    const std::string kind = line.substr(pathEnd + 1, kindEnd - pathEnd - 1);
    if (!inDump || seen.count(path)) {
      dumps.emplace_back();
      seen.clear();
    }
    inDump = true;
    seen[path] = true;
    // The stick is no control, but it takes the thumb as one.
    const bool control = kind == "Button" || kind == "Toggle" || kind == "Slider" || kind == "Selectable" ||
                         path.ends_with("/UIMOVE");
    if (!control || path.rfind("/Canvas/", 0) != 0 ||
        line.compare(interAt + 1, rectAt - interAt - 1, "interactable") != 0)
      continue;
    Box b;
    std::sscanf(line.c_str() + rectAt + 1, "%d,%d,%d,%d", &b.x, &b.y, &b.w, &b.h);
    dumps.back()[path] = b;
  }
  return dumps;
}

struct Shown {
  const char* screen;
  std::vector<const char*> controls;  // that must be there, under /Canvas/
};

// From the first run into the game, then each screen a finger plays, dumped
// (a line without a path is a dump of that screen).
struct Step {
  double at;
  const char* click;  // nullptr: dump
};

const std::vector<Shown> kShown = {
    {"HUD", {"Gameplay/run", "Gameplay/jump", "Gameplay/build", "Gameplay/UIMOVE", "Gameplay/inventory"}},
    {"inventory", {"Inventory/close", "Inventory/previous", "Inventory/next", "Gameplay/build"}},
    {"HUD flying", {"Gameplay/flyControls/rise", "Gameplay/flyControls/sink", "Gameplay/fly"}},
    {"catalogue", {"BuildModel/back", "BuildModel/build", "BuildModel/modelButtons/House"}},
    {"blueprint",
     {"PlaceModel/StartParent/startBuilding", "PlaceModel/placeAll", "PlaceModel/cancel", "PlaceModel/upBtn",
      "PlaceModel/backBtn", "PlaceModel/rotate"}},
    // The HUD is back under the build's controls, on foot and then flying.
    {"build running", {"PlaceModel/placeAll", "PlaceModel/cancel", "Gameplay/jump", "Gameplay/UIMOVE"}},
    {"build running flying",
     {"PlaceModel/placeAll", "PlaceModel/cancel", "Gameplay/flyControls/rise", "Gameplay/flyControls/sink"}},
    {"complete", {"Complete/back"}},
};

const std::vector<Step> kSteps = {
    {4.2, "privacy/agree"},
    {10.1, "avatar/Avatar1"},
    {10.2, "avatar/ok"},
    {16.2, "profile/ok"},
    {22.2, "menuPanel/playBtn"},
    {30.2, "characterPanel/characterParent/back"},
    {37.1, nullptr},
    {37.12, "Gameplay/inventory"},
    {37.16, nullptr},
    {37.2, "Inventory/close"},
    {37.24, "Gameplay/fly"},
    {37.3, nullptr},
    {37.34, "Gameplay/fly"},
    {37.38, "Gameplay/build"},
    {37.4, nullptr},
    {37.5, "BuildModel/modelButtons/House"},
    {37.7, "BuildModel/build"},
    {38, nullptr},
    {38.1, "PlaceModel/StartParent/startBuilding"},
    {38.3, nullptr},
    {38.32, "Gameplay/fly"},
    {38.4, nullptr},
    {38.45, "PlaceModel/placeAll"},
    {45, nullptr},
};

struct Size {
  int width, height;
  const char* device;
  float density;
};

void PrintTo(const Size& s, std::ostream* o) { *o << s.width << "x" << s.height; }

class TouchTargets : public testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vb-touch-" + std::to_string(getpid()) + "-" +
                                       std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "sim.json") << R"({"device": )" << GetParam().device << R"(, "mediation": {"density": )"
                                    << GetParam().density
                                    << R"(, "mrec": {"fill": 1}, "banner": {"fill": 1}}, "bannerSdk": {"fill": 1}})";
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

bool Overlap(Box a, Box b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

TEST_P(TouchTargets, EveryControlIsAFingersSizeAndNoneCoversAnother) {
  const Size s = GetParam();
  std::ofstream script(dir / "walk.txt");
  for (const Step& step : kSteps) {
    if (step.click)
      script << "at " << step.at << " click /Canvas/" << step.click << "\n";
    else
      script << "at " << step.at - 0.05 << " ad banner\nat " << step.at << " dump\n";
  }
  script << "at " << kSteps.back().at + 0.5 << " quit\n";
  script.close();
  vbtest::ProcessRun r = vbtest::RunCommand(std::string(VB_BINARY) + " --headless --width " +
                                            std::to_string(s.width) + " --height " + std::to_string(s.height) +
                                            " --data-dir " + (dir / "data").string() + " --sim " +
                                            (dir / "sim.json").string() + " --script " + (dir / "walk.txt").string());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.find("W script"), std::string::npos) << r.out;
  const auto dumps = ControlDumps(r.out);
  ASSERT_EQ(dumps.size(), kShown.size()) << r.out;

  // 48 dp, a pixel less for the rounding of the dump's whole pixels.
  const int least = static_cast<int>(48.0f * std::min(s.width, s.height) / 360.0f) - 1;
  for (size_t i = 0; i < kShown.size(); ++i) {
    SCOPED_TRACE(kShown[i].screen);
    const auto& controls = dumps[i];
    for (const char* c : kShown[i].controls) EXPECT_TRUE(controls.count(std::string("/Canvas/") + c)) << c;
    for (auto a = controls.begin(); a != controls.end(); ++a) {
      const Box ra = a->second;
      EXPECT_GE(std::min(ra.w, ra.h), least) << a->first << " at " << ra;
      for (auto b = std::next(a); b != controls.end(); ++b) {
        if (b->first.rfind(a->first + "/", 0) == 0) continue;  // a control inside another
        EXPECT_FALSE(Overlap(ra, b->second)) << a->first << " at " << ra << " covers " << b->first << " at "
                                             << b->second;
      }
    }
  }
  EXPECT_FALSE(dumps[2].count("/Canvas/Gameplay/jump")) << "no jump while flying";
  EXPECT_FALSE(dumps[0].count("/Canvas/Gameplay/flyControls/rise")) << "rise only while flying";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TouchTargets,
                         testing::Values(Size{1280, 720, "{}", 1}, Size{720, 1280, "{}", 1},
                                         Size{2400, 1080, R"({"safeArea": {"left": 100}})", 2.625f},
                                         Size{1600, 720, R"({"safeArea": {"top": 40}})", 2},
                                         Size{640, 360, "{}", 1}, Size{3200, 1440, "{}", 1},
                                         Size{1080, 2520, R"({"safeArea": {"top": 90}})", 3},
                                         Size{2520, 1080, "{}", 2.75f},
                                         // 4:3 and 3:4.
                                         Size{1440, 1080, "{}", 1}, Size{1080, 1440, "{}", 1}),
                         [](const testing::TestParamInfo<Size>& i) {
                           return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
