// ui_dump.h: the `dump` lines of a run's output read back, and the window
// sizes the screen tests play at.
//
//   for (const vbtest::Dump& d : vbtest::Dumps(r.out)) d.at("/Canvas/Gameplay/build").rect;
#pragma once

#include <cstdio>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace vbtest {

struct Box {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& o, Box b) { return o << b.x << "," << b.y << "," << b.w << "," << b.h; }

struct Item {
  std::string kind;
  bool interactable = false;
  Box rect;
};
// One dump: path -> what it printed.
using Dump = std::map<std::string, Item>;

// `UI PATH KIND VALUE INTERACTABLE x,y,w,h`; VALUE may hold blanks, so the
// last two words are read from the end.
inline std::vector<Dump> Dumps(const std::string& out) {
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

struct Size {
  int width, height;
  const char* device;  // the scenario's device member
  float density;
};

inline void PrintTo(const Size& s, std::ostream* o) { *o << s.width << "x" << s.height; }

// Phone and desktop shapes: landscape and portrait, a notch on the left of a
// phone held sideways, the smallest and largest windows, the narrowest and
// widest shapes.
inline const std::vector<Size>& PhoneSizes() {
  static const std::vector<Size> sizes = {
      {1280, 720, "{}", 1},    {720, 1280, "{}", 1},
      {2400, 1080, R"({"safeArea": {"left": 100}})", 2.625f},
      {1600, 720, R"({"safeArea": {"top": 40}})", 2},
      {640, 360, "{}", 1},     {3200, 1440, "{}", 1},
      {1080, 2520, R"({"safeArea": {"top": 90}})", 3},
      {2520, 1080, "{}", 2.75f}};
  return sizes;
}

}  // namespace vbtest
