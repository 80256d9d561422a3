// Every screen at phone and desktop sizes, with the banner shown and the MREC
// where the screen shows one: the game is walked from the first run to a
// finished build twice, once by clicking controls by path and once by
// tapping at the centres the first run's dumps reported. The taps must reach
// what the clicks did (the same screens follow), and no interactable control
// may lie under the banner, under the MREC or outside the window.
#include <gtest/gtest.h>
#include <unistd.h>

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
  bool operator==(const Box&) const = default;
};

bool Overlap(Box a, Box b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

std::ostream& operator<<(std::ostream& o, Box b) { return o << b.x << "," << b.y << "," << b.w << "," << b.h; }

struct Item {
  std::string kind;
  bool interactable = false;
  Box rect;
};
// One dump: path -> what it printed.
using Dump = std::map<std::string, Item>;

// `UI PATH KIND VALUE INTERACTABLE x,y,w,h`; VALUE may hold blanks, so the
// last two words are read from the end.
std::vector<Dump> Dumps(const std::string& out) {
  std::vector<Dump> dumps;
  std::istringstream in(out);
  std::string line;
  bool inDump = false;
  while (std::getline(in, line)) {
    if (line.rfind("UI ", 0) != 0) {
      inDump = false;
      continue;
    }
    size_t pathEnd = line.find(' ', 3), kindEnd = line.find(' ', pathEnd + 1);
    size_t rectAt = line.rfind(' '), interAt = line.rfind(' ', rectAt - 1);
    std::string path = line.substr(3, pathEnd - 3);
    Item item;
    item.kind = line.substr(pathEnd + 1, kindEnd - pathEnd - 1);
    item.interactable = line.compare(interAt + 1, rectAt - interAt - 1, "interactable") == 0;
    std::sscanf(line.c_str() + rectAt + 1, "%d,%d,%d,%d", &item.rect.x, &item.rect.y, &item.rect.w, &item.rect.h);
    // A dump lists each object once: a path seen again starts the next one.
    if (!inDump || dumps.back().count(path)) dumps.emplace_back();
    inDump = true;
    dumps.back()[path] = item;
  }
  return dumps;
}

struct Screen {
  const char* name;
  std::vector<std::string> controls;  // the main ones, under /Canvas/
  bool mrec;
};

// The walk: a dump of a screen (tap empty) or a tap on a control, by time.
struct Step {
  double at;
  const char* screen;
  const char* tap;
};

const std::vector<Screen> kScreens = {
    {"privacy", {"privacy/agree", "privacy/visitPolicy"}, true},
    {"avatars",
     {"avatar/Avatar1", "avatar/Avatar2", "avatar/Avatar3", "avatar/Avatar4", "avatar/Avatar5", "avatar/Avatar6",
      "avatar/unlockAll", "avatar/ok"},
     false},
    {"profile", {"profile/playerName", "profile/playerAge", "profile/gender", "profile/ok"}, true},
    {"menu",
     {"menuPanel/avatarBtn", "menuPanel/profileBtn", "menuPanel/playBtn", "menuPanel/privacyBtn",
      "menuPanel/settingBtn", "menuPanel/exitBtn", "menuPanel/rateusBtn"},
     false},
    {"settings", {"setting/soundButton", "setting/musicButton", "setting/settingCloseBtn"}, true},
    {"character screen",
     {"characterPanel/characterBack", "characterPanel/characterParent/back",
      "characterPanel/characterParent/Character1", "characterPanel/characterParent/Character5",
      "characterPanel/characterParent/Character6", "characterPanel/characterParent/Character10"},
     false},
    {"HUD",
     {"Gameplay/run", "Gameplay/fly", "Gameplay/fps", "Gameplay/jump", "Gameplay/build", "Gameplay/save",
      "Gameplay/setting", "Gameplay/character", "Gameplay/weapon"},
     false},
    {"catalogue",
     {"BuildModel/modelButtons/Boneca_Ambalabu", "BuildModel/modelButtons/House",
      "BuildModel/modelButtons/Karkerkar_Kurkur", "BuildModel/build", "BuildModel/back"},
     false},
    {"blueprint",
     {"PlaceModel/StartParent/startBuilding", "PlaceModel/cancel", "PlaceModel/placeAll", "PlaceModel/forwardBtn",
      "PlaceModel/backBtn", "PlaceModel/leftBtn", "PlaceModel/rightBtn", "PlaceModel/upBtn", "PlaceModel/downBtn",
      "PlaceModel/rotate"},
     false},
    {"build running", {"PlaceModel/placeAll", "PlaceModel/cancel"}, false},
    {"complete", {"Complete/back"}, true},
    {"weapon panel",
     {"Weapon/weaponParent/back", "Weapon/weaponParent/Weapon1", "Weapon/weaponParent/Weapon3",
      "Weapon/weaponParent/Weapon4", "Weapon/weaponParent/Weapon6"},
     true},
    {"hero panel",
     {"Character/characterParent/back", "Character/characterParent/Character1",
      "Character/characterParent/Character10"},
     false},
    {"gameplay settings",
     {"Settings/window/soundButton", "Settings/window/musicButton", "Settings/window/ToggleSoundBtn",
      "Settings/window/menu/SaveProgress", "Settings/window/menu/DeleteProgress", "Settings/window/menu/MainMenu",
      "Settings/window/back"},
     true},
};

const std::vector<Step> kWalk = {
    {4, "privacy", nullptr},           {4.2, nullptr, "privacy/agree"},
    {10, "avatars", nullptr},          {10.1, nullptr, "avatar/Avatar1"},
    {10.2, nullptr, "avatar/ok"},      {16, "profile", nullptr},
    {16.2, nullptr, "profile/ok"},     {22, "menu", nullptr},
    {22.2, nullptr, "menuPanel/settingBtn"},
    {23, "settings", nullptr},         {23.2, nullptr, "setting/settingCloseBtn"},
    {23.5, nullptr, "menuPanel/playBtn"},
    {30.1, "character screen", nullptr},
    {30.15, nullptr, "characterPanel/characterParent/Character1"},
    {30.2, nullptr, "characterPanel/characterParent/back"},
    {37.1, "HUD", nullptr},            {37.2, nullptr, "Gameplay/build"},
    {37.4, "catalogue", nullptr},      {37.5, nullptr, "BuildModel/modelButtons/House"},
    {37.7, nullptr, "BuildModel/build"},
    {38, "blueprint", nullptr},        {38.05, nullptr, "PlaceModel/rotate"},
    {38.1, nullptr, "PlaceModel/StartParent/startBuilding"},
    {38.3, "build running", nullptr},  {38.4, nullptr, "PlaceModel/placeAll"},
    {45, "complete", nullptr},         {45.1, nullptr, "Complete/back"},
    {47, nullptr, "Gameplay/weapon"},  {47.5, "weapon panel", nullptr},
    {47.55, nullptr, "Weapon/weaponParent/Weapon1"},
    {47.6, nullptr, "Weapon/weaponParent/back"},
    {48, nullptr, "Gameplay/character"},
    {48.5, "hero panel", nullptr},     {48.6, nullptr, "Character/characterParent/back"},
    {49, nullptr, "Gameplay/setting"}, {49.5, "gameplay settings", nullptr},
    {49.6, nullptr, "Settings/window/back"},
};

const Screen& ScreenNamed(const std::string& name) {
  for (const Screen& s : kScreens)
    if (name == s.name) return s;
  ADD_FAILURE() << "no screen " << name;
  return kScreens[0];
}

bool IsControl(const std::string& kind) {
  return kind == "Button" || kind == "Toggle" || kind == "Slider" || kind == "Dropdown" || kind == "InputField" ||
         kind == "Selectable";
}

struct Size {
  int width, height;
  const char* device;  // the scenario's device member
  float density;
};

void PrintTo(const Size& s, std::ostream* o) { *o << s.width << "x" << s.height; }

class ScreenLayout : public testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vb-layout-" + std::to_string(getpid()) + "-" +
                                       std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Every banner and MREC load fills, so each screen meets its ads.
    std::ofstream(dir / "sim.json") << R"({"device": )" << GetParam().device << R"(, "mediation": {"density": )"
                                    << GetParam().density
                                    << R"(, "mrec": {"fill": 1}, "banner": {"fill": 1}}, "bannerSdk": {"fill": 1}})";
  }
  void TearDown() override { fs::remove_all(dir); }

  // The walk from a fresh data folder; taps at the centres `at` gives, else clicks.
  std::vector<Dump> Walk(const std::string& name, const std::vector<Dump>* at) {
    std::ofstream script(dir / (name + ".txt"));
    size_t dump = 0;
    for (const Step& s : kWalk) {
      if (s.screen) {
        script << "at " << s.at - 0.05 << " ad banner\nat " << s.at << " dump\n";
        ++dump;
        continue;
      }
      const std::string path = std::string("/Canvas/") + s.tap;
      if (!at) {
        script << "at " << s.at << " click " << path << "\n";
        continue;
      }
      // Where the latest dump that shows it put it.
      const Item* item = nullptr;
      for (size_t d = dump; d-- > 0 && !item;)
        if (d < at->size() && (*at)[d].count(path)) item = &(*at)[d].at(path);
      if (!item) {
        ADD_FAILURE() << path << " was in no dump before it";
        continue;
      }
      script << "at " << s.at << " tap " << item->rect.x + item->rect.w / 2 << " " << item->rect.y + item->rect.h / 2
             << "\n";
    }
    script << "at " << kWalk.back().at + 0.5 << " quit\n";
    script.close();
    vbtest::ProcessRun r = vbtest::RunCommand(
        vbtest::Program(VB_BINARY) + " --headless --width " + std::to_string(GetParam().width) + " --height " +
        std::to_string(GetParam().height) + " --data-dir " + (dir / (name + "-data")).string() + " --sim " +
        (dir / "sim.json").string() + " --script " + (dir / (name + ".txt")).string());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("W script"), std::string::npos) << r.out;
    return Dumps(r.out);
  }

  fs::path dir;
};

TEST_P(ScreenLayout, TapsReachEveryScreensControlsClearOfTheAdsAndTheEdges) {
  const int W = GetParam().width, H = GetParam().height;
  std::vector<const Screen*> screens;
  for (const Step& s : kWalk)
    if (s.screen) screens.push_back(&ScreenNamed(s.screen));

  const std::vector<Dump> clicked = Walk("click", nullptr);
  ASSERT_EQ(clicked.size(), screens.size());
  for (size_t i = 0; i < screens.size(); ++i) {
    const Screen& screen = *screens[i];
    const Dump& d = clicked[i];
    SCOPED_TRACE(screen.name);
    std::vector<std::pair<std::string, Box>> covers;
    for (const char* ad : {"/SimAds/banner", "/SimAds/adaptiveBanner", "/SimAds/mrec"})
      if (d.count(ad)) covers.push_back({ad, d.at(ad).rect});
    EXPECT_TRUE(d.count("/SimAds/adaptiveBanner") || d.count("/SimAds/banner")) << "the banner is shown";
    EXPECT_EQ(d.count("/SimAds/mrec"), screen.mrec ? 1u : 0u) << "the MREC";
    for (const std::string& c : screen.controls) {
      auto it = d.find("/Canvas/" + c);
      ASSERT_NE(it, d.end()) << c;
      EXPECT_TRUE(it->second.interactable) << c;
    }
    for (const auto& [path, item] : d) {
      if (path.rfind("/Canvas/", 0) != 0 || !IsControl(item.kind) || !item.interactable) continue;
      const Box r = item.rect;
      // Whole pixels: a rect may round one pixel past an edge it touches.
      EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= W + 1 && r.y + r.h <= H + 1)
          << path << " at " << r << " leaves the window";
      for (const auto& [ad, cover] : covers) EXPECT_FALSE(Overlap(r, cover)) << path << " at " << r << " under " << ad;
    }
  }

  // Each tap must lead where its click did: the same screens, laid out alike.
  const std::vector<Dump> tapped = Walk("tap", &clicked);
  ASSERT_EQ(tapped.size(), screens.size());
  for (size_t i = 0; i < screens.size(); ++i) {
    SCOPED_TRACE(screens[i]->name);
    for (const std::string& c : screens[i]->controls) {
      auto it = tapped[i].find("/Canvas/" + c);
      ASSERT_NE(it, tapped[i].end()) << c << ": a tap before this screen missed its control";
      EXPECT_EQ(it->second.rect, clicked[i].at("/Canvas/" + c).rect) << c;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout,
                         testing::Values(Size{1280, 720, "{}", 1}, Size{720, 1280, "{}", 1},
                                         // A notch on the left of a phone held sideways.
                                         Size{2400, 1080, R"({"safeArea": {"left": 100}})", 2.625f},
                                         Size{1600, 720, R"({"safeArea": {"top": 40}})", 2},
                                         // The smallest and largest windows, and the narrowest and widest shapes.
                                         Size{640, 360, "{}", 1}, Size{3200, 1440, "{}", 1},
                                         Size{1080, 2520, R"({"safeArea": {"top": 90}})", 3},
                                         Size{2520, 1080, "{}", 2.75f}),
                         [](const testing::TestParamInfo<Size>& i) {
                           return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
