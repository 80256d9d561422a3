// Every screen at phone and desktop sizes, with the banner shown and the MREC
// where the screen shows one: the game is walked from the first run to a
// finished build and back through every panel twice, once by clicking the
// main controls by path and once by tapping at the centres the first walk's
// dumps gave just before each tap. Each tap must be taken by the control
// under it (the UI's trace says what took each press and click), the same
// screens must follow, and no interactable control may lie under the banner,
// under the MREC or outside the window.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/ui_dump.h"
#include "process_run.h"

namespace fs = std::filesystem;

namespace {

using vbtest::Box;
using vbtest::Dump;
using vbtest::Size;

bool Overlap(Box a, Box b) {
  return a.w > 0 && a.h > 0 && b.w > 0 && b.h > 0 && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
         b.y < a.y + a.h;
}

struct Screen {
  const char* name;
  std::vector<std::string> controls;  // the main ones, under /Canvas/
  bool mrec;
  // A panel over another screen: only its own controls must keep clear (what
  // lies beneath is behind its blocker).
  const char* panel = nullptr;
};

const std::vector<Screen> kScreens = {
    {"privacy", {"privacy/agree", "privacy/visitPolicy"}, true},
    {"avatars",
     {"avatar/Avatar1", "avatar/Avatar2", "avatar/Avatar3", "avatar/Avatar4", "avatar/Avatar5", "avatar/Avatar6",
      "avatar/ok"},
     false},
    // From the menu it shows an MREC.
    {"avatars from the menu",
     {"avatar/Avatar1", "avatar/Avatar2", "avatar/Avatar3", "avatar/Avatar4", "avatar/Avatar5", "avatar/Avatar6",
      "avatar/ok"},
     true},
    {"profile", {"profile/playerName", "profile/playerAge", "profile/gender", "profile/ok"}, true},
    {"menu",
     {"menuPanel/avatarBtn", "menuPanel/profileBtn", "menuPanel/playBtn", "menuPanel/privacyBtn",
      "menuPanel/settingBtn", "menuPanel/exitBtn", "menuPanel/rateusBtn"},
     false},
    {"settings", {"setting/soundButton", "setting/musicButton", "setting/settingCloseBtn"}, true},
    {"exit", {"exit/exitYes", "exit/exitNo"}, true},
    {"rate us",
     {"rateUsPanel/stars/star1", "rateUsPanel/stars/star2", "rateUsPanel/stars/star3", "rateUsPanel/stars/star4",
      "rateUsPanel/stars/star5"},
     true, "rateUsPanel"},
    {"character screen",
     {"characterPanel/characterBack", "characterPanel/characterParent/back",
      "characterPanel/characterParent/Character1", "characterPanel/characterParent/Character5",
      "characterPanel/characterParent/Character6", "characterPanel/characterParent/Character10"},
     false},
    {"HUD",
     {"Gameplay/run", "Gameplay/fly", "Gameplay/fps", "Gameplay/jump", "Gameplay/build", "Gameplay/save",
      "Gameplay/setting", "Gameplay/character", "Gameplay/weapon", "Gameplay/inventory"},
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
    {"inventory",
     {"Inventory/close", "Inventory/previous", "Inventory/next", "Inventory/page1/Default",
      "Inventory/page1/Red"},
     false},
};

// One stop of the walk: the screen is dumped, then its controls are tapped
// in order (what leaves the screen last); the next stop comes `settle`
// seconds after the last tap.
struct Visit {
  const char* screen;
  std::vector<const char*> taps;  // under /Canvas/, or whole paths
  double settle = 0.5;
};

constexpr double kFirstVisit = 4;  // the privacy notice is up by then
constexpr double kTapGap = 0.15;
// Screens behind a loading wait: the first run's, the character stand, the game, a build's end.
constexpr double kLoading = 5.8, kStand = 6.6, kGame = 6.9, kBuilt = 6.6, kBackFromComplete = 1.9;

std::vector<Visit> BuildTrip(std::vector<const char*> blueprintTaps, double settle) {
  return {{"HUD", {"Gameplay/build"}, 0.2},
          {"catalogue", {"BuildModel/modelButtons/House", "BuildModel/build"}, 0.3},
          {"blueprint", std::move(blueprintTaps), settle}};
}

std::vector<Visit> Walk() {
  std::vector<Visit> w = {
      // The policy opens in the browser over the game, left by its back.
      {"privacy", {"privacy/visitPolicy", "/SimDialogs/browser/back", "privacy/agree"}, kLoading},
      {"avatars",
       {"avatar/Avatar1", "avatar/Avatar2", "avatar/Avatar3", "avatar/Avatar4", "avatar/Avatar5", "avatar/Avatar6",
        "avatar/Avatar1", "avatar/unlockAll", "avatar/ok"},
       kLoading},
      {"profile",
       {"profile/playerName", "profile/playerAge", "profile/gender", "Dropdown%20List/Item%201:%20Female",
        "profile/ok"},
       kLoading},
      {"menu", {"menuPanel/settingBtn"}},
      {"settings", {"setting/soundButton", "setting/musicButton", "setting/settingCloseBtn"}},
      {"menu", {"menuPanel/avatarBtn"}},
      {"avatars from the menu", {"avatar/ok"}},
      {"menu", {"menuPanel/profileBtn"}},
      {"profile", {"profile/ok"}},
      {"menu", {"menuPanel/privacyBtn"}},
      {"privacy", {"privacy/agree"}},
      {"menu", {"menuPanel/exitBtn"}},
      {"exit", {"exit/exitNo"}},
      {"menu", {"menuPanel/rateusBtn"}},
      {"rate us", {"rateUsPanel/stars/star1"}},
      {"menu", {"menuPanel/playBtn"}, kStand},
      {"character screen",
       {"characterPanel/characterParent/Character5", "characterPanel/characterParent/Character6",
        "characterPanel/characterParent/Character10", "characterPanel/characterParent/Character1",
        "characterPanel/characterBack"}},
      {"menu", {"menuPanel/playBtn"}, kStand},
      {"character screen", {"characterPanel/characterParent/back"}, kGame},
      // Flying hides JUMP, and the switches go back as they were.
      {"HUD",
       {"Gameplay/run", "Gameplay/jump", "Gameplay/fps", "Gameplay/fps", "Gameplay/fly", "Gameplay/fly",
        "Gameplay/run", "Gameplay/save", "Gameplay/build"},
       0.2},
      {"catalogue",
       {"BuildModel/modelButtons/Boneca_Ambalabu", "BuildModel/modelButtons/Karkerkar_Kurkur",
        "BuildModel/modelButtons/House", "BuildModel/back"}},
  };
  auto add = [&w](std::vector<Visit> v) { w.insert(w.end(), v.begin(), v.end()); };
  add(BuildTrip({"PlaceModel/forwardBtn", "PlaceModel/backBtn", "PlaceModel/leftBtn", "PlaceModel/rightBtn",
                 "PlaceModel/upBtn", "PlaceModel/downBtn", "PlaceModel/rotate", "PlaceModel/cancel"},
                0.5));
  add(BuildTrip({"PlaceModel/StartParent/startBuilding"}, 0.2));
  add({{"build running", {"PlaceModel/cancel"}}});
  add(BuildTrip({"PlaceModel/StartParent/startBuilding"}, 0.2));
  add({{"build running", {"PlaceModel/placeAll"}, kBuilt}, {"complete", {"Complete/back"}, kBackFromComplete}});
  add(BuildTrip({"PlaceModel/placeAll"}, kBuilt));
  add({{"complete", {"Complete/back"}, kBackFromComplete},
       {"HUD", {"Gameplay/weapon"}},
       {"weapon panel",
        // The confirming back shows while an unlocked one is chosen.
        {"Weapon/weaponParent/Weapon3", "Weapon/weaponParent/Weapon4", "Weapon/weaponParent/Weapon6",
         "Weapon/weaponParent/Weapon1", "Weapon/weaponParent/back"}},
       {"HUD", {"Gameplay/character"}},
       {"hero panel",
        {"Character/characterParent/Character10", "Character/characterParent/Character1",
         "Character/characterParent/back"}},
       {"HUD", {"Gameplay/inventory"}},
       // A page turn each way, a cell on each page, and the window closed.
       {"inventory",
        {"Inventory/page1/Red", "Inventory/next", "Inventory/page2/Blue", "Inventory/previous",
         "Inventory/page1/Default", "Inventory/close"}},
       {"HUD", {"Gameplay/setting"}},
       {"gameplay settings",
        {"Settings/window/soundButton", "Settings/window/musicButton", "Settings/window/ToggleSoundBtn",
         "Settings/window/menu/SaveProgress", "Settings/window/menu/DeleteProgress", "Settings/window/back"}},
       {"HUD", {"Gameplay/setting"}},
       {"gameplay settings", {"Settings/window/menu/MainMenu"}, kStand},
       {"menu", {}}});
  return w;
}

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

// A dump's path as the objects are named: "%20" is a blank.
std::string Unescaped(const std::string& path) {
  std::string out;
  for (size_t i = 0; i < path.size(); ++i) {
    if (path[i] == '%' && i + 2 < path.size()) {
      out += static_cast<char>(std::stoi(path.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += path[i];
    }
  }
  return out;
}

// What the UI's trace says took one press.
struct Press {
  std::string hit, press;
  bool clicked = false;
};

// The fingers' presses in order, each with whether a click followed it.
std::vector<Press> Presses(const fs::path& trace) {
  std::vector<Press> out;
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    nlohmann::json o = nlohmann::json::parse(line, nullptr, false);
    if (o.is_discarded() || o.value("piece", "") != "ui") continue;
    const nlohmann::json& args = o["args"];
    if (args.value("pointer", -1) < 0) continue;
    if (o.value("event", "") == "PointerDown") {
      out.push_back({args.value("hit", ""), args.value("press", "")});
    } else if (o.value("event", "") == "PointerClick" && !out.empty() &&
               out.back().press == args.value("press", "")) {
      out.back().clicked = true;
    }
  }
  return out;
}

// The walk's script and what it was made from: dumps by index.
struct Plan {
  std::string script;
  std::vector<std::pair<const Screen*, size_t>> screens;  // each visit's screen and its dump
  struct Tap {
    const Screen* screen;
    std::string path;
    size_t dump;  // the dump just before it
  };
  std::vector<Tap> taps;
};

class ScreenLayout : public testing::TestWithParam<Size> {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vb-layout-" + std::to_string(getpid()) + "-" +
                                       std::to_string(GetParam().width) + "x" + std::to_string(GetParam().height));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Every banner and MREC load fills, so each screen meets its ads; full-screen
    // ads never fill, so none stands over a screen the walk taps.
    std::ofstream(dir / "sim.json") << R"({"device": )" << GetParam().device << R"(, "mediation": {"density": )"
                                    << GetParam().density
                                    << R"(, "mrec": {"fill": 1}, "banner": {"fill": 1}, "interstitial": {"fill": 0},)"
                                    << R"( "rewarded": {"fill": 0}, "appOpen": {"fill": 0}}, "bannerSdk": {"fill": 1},)"
                                    // A locked item's "no video" alert goes before the next tap.
                                    << R"( "alert": {"closeAfter": 0.05}})";
  }
  void TearDown() override { fs::remove_all(dir); }

  // The walk from a fresh data folder; taps at the centres the dumps in `at` give, else clicks.
  Plan MakePlan(const std::vector<Dump>* at, std::vector<std::string>* tapped) {
    Plan plan;
    std::ostringstream script;
    size_t dumps = 0;
    double t = kFirstVisit;
    for (const Visit& v : Walk()) {
      const Screen* screen = &ScreenNamed(v.screen);
      script << "at " << t - 0.05 << " ad banner\nat " << t << " dump\n";
      plan.screens.push_back({screen, dumps++});
      for (const char* c : v.taps) {
        t += kTapGap;
        const std::string path = c[0] == '/' ? std::string(c) : std::string("/Canvas/") + c;
        script << "at " << t - 0.05 << " dump\n";
        plan.taps.push_back({screen, path, dumps++});
        if (!at) {
          // A palette cell is no control a click could name; picking one moves nothing.
          if (path.rfind("/Canvas/Inventory/page", 0) != 0) script << "at " << t << " click " << path << "\n";
          continue;
        }
        const size_t d = plan.taps.back().dump;
        if (d >= at->size() || !(*at)[d].count(path)) {
          ADD_FAILURE() << v.screen << ": " << path << " is not on screen before its tap";
          continue;
        }
        const Box r = (*at)[d].at(path).rect;
        script << "at " << t << " tap " << r.x + r.w / 2 << " " << r.y + r.h / 2 << "\n";
        tapped->push_back(path);
      }
      t += v.settle;
    }
    script << "at " << t + 0.5 << " quit\n";
    plan.script = script.str();
    return plan;
  }

  std::vector<Dump> Run(const std::string& name, const std::string& script, bool trace) {
    std::ofstream(dir / (name + ".txt")) << script;
    std::string cmd = vbtest::Program(VB_BINARY) + " --headless --width " + std::to_string(GetParam().width) +
                      " --height " + std::to_string(GetParam().height) + " --data-dir " +
                      (dir / (name + "-data")).string() + " --sim " + (dir / "sim.json").string() + " --script " +
                      (dir / (name + ".txt")).string();
    if (trace) cmd += " --trace " + (dir / (name + ".jsonl")).string();
    vbtest::ProcessRun r = vbtest::RunCommand(cmd);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out.find("W script"), std::string::npos) << r.out;
    return vbtest::Dumps(r.out);
  }

  fs::path dir;
};

TEST_P(ScreenLayout, TapsReachEveryScreensControlsClearOfTheAdsAndTheEdges) {
  const int W = GetParam().width, H = GetParam().height;
  const Plan clickPlan = MakePlan(nullptr, nullptr);
  const std::vector<Dump> clicked = Run("click", clickPlan.script, false);
  ASSERT_EQ(clicked.size(), clickPlan.taps.size() + clickPlan.screens.size());
  for (const auto& [screen, index] : clickPlan.screens) {
    const Dump& d = clicked[index];
    SCOPED_TRACE(std::string(screen->name) + " (dump " + std::to_string(index) + ")");
    std::vector<std::pair<std::string, Box>> covers;
    for (const char* ad : {"/SimAds/banner", "/SimAds/adaptiveBanner", "/SimAds/mrec"})
      if (d.count(ad)) covers.push_back({ad, d.at(ad).rect});
    EXPECT_TRUE(d.count("/SimAds/adaptiveBanner") || d.count("/SimAds/banner")) << "the banner is shown";
    EXPECT_EQ(d.count("/SimAds/mrec"), screen->mrec ? 1u : 0u) << "the MREC";
    for (const std::string& c : screen->controls) {
      auto it = d.find("/Canvas/" + c);
      ASSERT_NE(it, d.end()) << c;
      EXPECT_TRUE(it->second.interactable) << c;
    }
    auto isMain = [&](const std::string& path) {
      for (const std::string& c : screen->controls)
        if (path == "/Canvas/" + c) return true;
      return false;
    };
    for (const auto& [path, item] : d) {
      const std::string within = screen->panel ? std::string("/Canvas/") + screen->panel + "/" : "/Canvas/";
      if (path.rfind(within, 0) != 0 || !item.interactable || !(IsControl(item.kind) || isMain(path))) continue;
      const Box r = item.rect;
      // Whole pixels: a rect may round one pixel past an edge it touches.
      EXPECT_TRUE(r.x >= -1 && r.y >= -1 && r.x + r.w <= W + 1 && r.y + r.h <= H + 1)
          << path << " at " << r << " leaves the window";
      for (const auto& [ad, cover] : covers) EXPECT_FALSE(Overlap(r, cover)) << path << " at " << r << " under " << ad;
    }
  }

  // The same walk by taps: each must be taken by the control it aims at and
  // lead where its click did, to the same screens laid out alike.
  std::vector<std::string> aimed;
  const Plan tapPlan = MakePlan(&clicked, &aimed);
  const std::vector<Dump> tapped = Run("tap", tapPlan.script, true);
  const std::vector<Press> presses = Presses(dir / "tap.jsonl");
  ASSERT_EQ(presses.size(), aimed.size()) << "one press per tap";
  for (size_t i = 0, tap = 0; i < tapPlan.taps.size() && tap < aimed.size(); ++i) {
    const Plan::Tap& t = tapPlan.taps[i];
    if (t.path != aimed[tap]) continue;  // not on screen: reported above
    const Box r = clicked[t.dump].at(t.path).rect;
    const Press& p = presses[tap++];
    EXPECT_EQ(p.press, Unescaped(t.path)) << t.screen->name << ": the tap at " << r.x + r.w / 2 << "," << r.y + r.h / 2
                               << " on " << t.path << " (" << r << ") was taken by '" << p.press << "' (hit '"
                               << p.hit << "')";
    EXPECT_TRUE(p.clicked) << t.screen->name << ": the tap on " << t.path << " made no click";
  }
  ASSERT_EQ(tapped.size(), clicked.size()) << "a tap missed its control: the walk went elsewhere";
  for (const auto& [screen, index] : tapPlan.screens) {
    SCOPED_TRACE(std::string(screen->name) + " (dump " + std::to_string(index) + ")");
    for (const std::string& c : screen->controls) {
      auto it = tapped[index].find("/Canvas/" + c);
      ASSERT_NE(it, tapped[index].end()) << c << ": a tap before this screen missed its control";
      ASSERT_TRUE(clicked[index].count("/Canvas/" + c)) << c;
      EXPECT_EQ(it->second.rect, clicked[index].at("/Canvas/" + c).rect) << c;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenLayout, testing::ValuesIn(vbtest::PhoneSizes()),
                         [](const testing::TestParamInfo<Size>& i) {
                           return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

}  // namespace
