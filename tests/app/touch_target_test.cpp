// The screens played with a finger (the first run's privacy, avatars and
// profile, the menu with its settings, exit and rate-us dialogs, the
// character screen, the HUD on foot with the weapon, hero and settings panels
// over it and flying, the inventory, the catalogue, the blueprint, a build
// running on foot and flying, the complete panel), at phone and desktop sizes
// with the banner shown (and the MREC where the screen shows one): every
// control is a finger's size (48 dp, a dp taken as the screen's short side
// over 360) and no two controls on screen overlap, so each one a finger aims
// at is the one it gets.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/ui_dump.h"
#include "process_run.h"

namespace fs = std::filesystem;

namespace {

using vbtest::Box;
using vbtest::Size;

// The interactable controls of each dump: path -> rect.
std::vector<std::map<std::string, Box>> ControlDumps(const std::string& out) {
  std::vector<std::map<std::string, Box>> controls;
  for (const vbtest::Dump& dump : vbtest::Dumps(out)) {
    controls.emplace_back();
    for (const auto& [path, item] : dump) {
      // The stick is no control, but it takes the thumb as one.
      const bool control = item.kind == "Button" || item.kind == "Toggle" || item.kind == "Slider" ||
                           item.kind == "Selectable" || path.ends_with("/UIMOVE");
      if (control && path.rfind("/Canvas/", 0) == 0 && item.interactable) controls.back()[path] = item.rect;
    }
  }
  return controls;
}

struct Shown {
  const char* screen;
  std::vector<const char*> controls;  // that must be there, under /Canvas/
  // A panel over another screen: only its own controls count (what lies
  // beneath is behind its blocker).
  const char* panel = nullptr;
};

// From the first run into the game, then each screen a finger plays, dumped
// (a line without a path is a dump of that screen).
struct Step {
  double at;
  const char* click;  // nullptr: dump
};

const std::vector<Shown> kShown = {
    {"privacy", {"privacy/agree", "privacy/visitPolicy"}},
    {"avatars", {"avatar/Avatar1", "avatar/Avatar6", "avatar/ok", "avatar/unlockAll"}},
    {"profile", {"profile/ok"}},
    {"menu",
     {"menuPanel/avatarBtn", "menuPanel/profileBtn", "menuPanel/playBtn", "menuPanel/privacyBtn",
      "menuPanel/settingBtn", "menuPanel/exitBtn", "menuPanel/rateusBtn"}},
    {"settings", {"setting/soundButton", "setting/musicButton", "setting/settingCloseBtn"}},
    {"exit", {"exit/exitYes", "exit/exitNo"}},
    {"rate us", {"rateUsPanel/stars/star1", "rateUsPanel/stars/star5"}, "rateUsPanel/"},
    {"character screen",
     {"characterPanel/characterBack", "characterPanel/characterParent/back",
      "characterPanel/characterParent/Character2/watchVideo", "characterPanel/characterParent/Character10"}},
    {"HUD", {"Gameplay/run", "Gameplay/jump", "Gameplay/build", "Gameplay/UIMOVE", "Gameplay/inventory"}},
    {"weapon panel", {"Weapon/weaponParent/back", "Weapon/weaponParent/Weapon6/watchVideo"}},
    {"hero panel", {"Character/characterParent/back", "Character/characterParent/Character10"}},
    {"gameplay settings",
     {"Settings/window/soundButton", "Settings/window/ToggleSoundBtn", "Settings/window/menu/MainMenu",
      "Settings/window/back"}},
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
    {4.15, nullptr},
    {4.2, "privacy/agree"},
    {10.05, nullptr},
    {10.1, "avatar/Avatar1"},
    {10.2, "avatar/ok"},
    {16.15, nullptr},
    {16.2, "profile/ok"},
    {22.15, nullptr},
    {22.2, "menuPanel/settingBtn"},
    {22.5, nullptr},
    {22.55, "setting/settingCloseBtn"},
    {22.7, "menuPanel/exitBtn"},
    {23, nullptr},
    {23.05, "exit/exitNo"},
    {23.1, "menuPanel/rateusBtn"},
    {23.4, nullptr},
    {23.45, "rateUsPanel/stars/star1"},
    {23.7, "menuPanel/playBtn"},
    {31.6, nullptr},
    {31.7, "characterPanel/characterParent/back"},
    {38.6, nullptr},
    {38.62, "Gameplay/weapon"},
    {38.9, nullptr},
    {38.92, "Weapon/weaponParent/back"},
    {39.0, "Gameplay/character"},
    {39.3, nullptr},
    {39.32, "Character/characterParent/back"},
    {39.36, "Gameplay/setting"},
    {39.55, nullptr},
    {39.58, "Settings/window/back"},
    {39.62, "Gameplay/inventory"},
    {39.66, nullptr},
    {39.7, "Inventory/close"},
    {39.74, "Gameplay/fly"},
    {39.8, nullptr},
    {39.84, "Gameplay/fly"},
    {39.88, "Gameplay/build"},
    {39.9, nullptr},
    {40.0, "BuildModel/modelButtons/House"},
    {40.2, "BuildModel/build"},
    {40.5, nullptr},
    {40.6, "PlaceModel/StartParent/startBuilding"},
    {40.8, nullptr},
    {40.82, "Gameplay/fly"},
    {40.9, nullptr},
    {40.95, "PlaceModel/placeAll"},
    {47.5, nullptr},
};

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
  vbtest::ProcessRun r = vbtest::RunCommand(vbtest::Program(VB_BINARY) + " --headless --width " +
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
    std::map<std::string, Box> controls;
    const std::string within = std::string("/Canvas/") + (kShown[i].panel ? kShown[i].panel : "");
    for (const auto& [path, box] : dumps[i])
      if (path.rfind(within, 0) == 0) controls[path] = box;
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
  EXPECT_FALSE(dumps[13].count("/Canvas/Gameplay/jump")) << "no jump while flying";
  EXPECT_FALSE(dumps[8].count("/Canvas/Gameplay/flyControls/rise")) << "rise only while flying";
}

std::vector<Size> TouchSizes() {
  std::vector<Size> sizes = vbtest::PhoneSizes();
  sizes.push_back({1440, 1080, "{}", 1});  // 4:3
  sizes.push_back({1080, 1440, "{}", 1});  // 3:4
  return sizes;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TouchTargets, testing::ValuesIn(TouchSizes()),
                         [](const testing::TestParamInfo<Size>& i) {
                           return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
