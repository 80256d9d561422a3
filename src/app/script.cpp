/*
 * Reads timed scripts, plays them into a running engine and lists its UI as text. ParseScript
 * turns lines into events sorted by time, and ScriptPlayer::BeforeFrame, called ahead of each
 * engine step, hands out those that are due. Key, mouse and touch events go to the Input queue,
 * while clicks, typing, selections, ads and dumps wait in pendingUI_ for a system in the frame's
 * input phase. Paths join the two halves: a dump writes them with ScriptPathOf and actions look
 * them up with FindScriptPath, both using the same %XX escapes.
 */
#include "app/script.h"

#include "platform/services/sim_push_messaging.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "ads/MyAdsManager.h"
#include "platform/engine/log.h"
#include "platform/ui/ui.h"
#include "platform/voxel/character_controller.h"

namespace vb {
namespace {

// The default limit for script lines and file paths quoted in error messages.
constexpr size_t kEchoMax = 200;

// A line as it may be shown on a terminal: bytes outside printable ASCII
// (and the backslash) escaped, cut with "..." to at most `max` characters.
std::string Echo(const std::string& raw, size_t max = kEchoMax) {
  // Escapes are added as whole pieces, so a cut never splits one. With max 10, twelve plain
  // letters come out as the first seven and "...", while exactly ten letters come out whole.
  std::string out;
  size_t cut = 0;  // the longest whole-piece prefix that leaves room for "..."
  for (unsigned char c : raw) {
    char piece[8];
    if (c == '\\')
      std::snprintf(piece, sizeof piece, "\\\\");
    else if (c >= 0x20 && c < 0x7f)
      std::snprintf(piece, sizeof piece, "%c", c);
    else
      std::snprintf(piece, sizeof piece, "\\x%02X", c);
    if (out.size() + std::strlen(piece) > max) return out.substr(0, cut) + "...";
    out += piece;
    if (out.size() + 3 <= max) cut = out.size();
  }
  return out;
}

// '\r' counts as a blank, so a script with CRLF line ends parses like one with LF. '\n' is not
// here because getline has already taken it.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// A finite number written whole (no trailing junk).
bool ToNumber(const std::string& s, double& out) {
  char* end = nullptr;
  // strtod also reads "inf" and "nan" and turns an overflow such as 1e999 into infinity; the
  // isfinite test refuses them all. `out` is written even when the result is false, so callers
  // must not use it then.
  out = std::strtod(s.c_str(), &end);
  return !s.empty() && !*end && std::isfinite(out);
}

// The digit's value, or -1 for any other character; Unescape relies on the -1 to leave a lone '%'
// alone.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX to its byte; a '%' without two hex digits stays as it is.
std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // The text is decoded in one pass and a decoded byte is not looked at again: "%2541" gives
    // "%41", not "A". That is what lets EscapeName write a literal '%' as "%25" and get it back.
    if (s[i] == '%' && i + 2 < s.size() && HexDigit(s[i + 1]) >= 0 && HexDigit(s[i + 2]) >= 0) {
      out += static_cast<char>(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A name as one word of a path: blanks, controls, '/', '#' and '%' as %XX.
std::string EscapeName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) {
    // Each of these would break a path in a script: a blank ends the word, '/' starts a new
    // segment, '#' starts a comment and '%' starts an escape. "Play #1" becomes "Play%20%231".
    // Bytes from 0x80 up pass unchanged, so UTF-8 names stay readable.
    if (c <= 0x20 || c == 0x7f || c == '/' || c == '#' || c == '%') {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// A text in double quotes, on one line.
std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    // Quotes and backslashes are escaped so that a reader can find the closing quote; line breaks
    // are escaped because a dump gives each object exactly one line.
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02X", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string Number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// The first component of type T, or of a type derived from it, that is not marked destroyed.
// Destroyed components can still be in the list, so a plain lookup could return one that is on its
// way out.
template <class T>
T* Live(const GameObject* go) {
  for (const auto& c : go->components())
    if (!c->destroyed())
      if (T* t = dynamic_cast<T*>(c.get())) return t;
  return nullptr;
}

// Decides whether an object counts as UI; one such component is enough.
bool HasUI(const GameObject* go) {
  return Live<Canvas>(go) || Live<RectTransform>(go) || Live<Graphic>(go) || Live<Selectable>(go) ||
         Live<ScrollRect>(go) || Live<CanvasGroup>(go);
}

// Looks through the whole tree, inactive children included, so a plain root that merely holds a
// canvas further down still gets dumped.
bool TreeHasUI(const GameObject* go) {
  if (HasUI(go)) return true;
  for (Transform* child : go->transform()->children())
    if (TreeHasUI(child->gameObject())) return true;
  return false;
}

// Where the last layout put it: x,y,w,h in whole window pixels from the
// bottom left; an object without a rect transform fills its parent's.
std::string ScreenRectText(const GameObject* go) {
  const RectTransform* rt = nullptr;
  // Climbs to the nearest object that has a live RectTransform, starting with the object itself.
  for (const GameObject* g = go; g && !rt; g = g->parentObject()) rt = Live<RectTransform>(g);
  Rect r = rt ? rt->screenRect() : Rect{};
  // Values that are not finite print as 0, since lround has no defined result for them.
  auto whole = [](float v) { return std::to_string(std::isfinite(v) ? std::lround(v) : 0L); };
  return whole(r.x) + "," + whole(r.y) + "," + whole(r.width) + "," + whole(r.height);
}

// Builds one "UI" line. The order of the tests matters, because an object can carry several of
// these components: a button usually has an image too and must be listed as the button. So the
// particular controls come first, then containers and plain graphics, and "Selectable", "Rect" or
// "Object" only when nothing else fits. The value stays "-" for kinds that have none.
std::string DumpLine(const GameObject* go) {
  std::string kind, value = "-";
  Selectable* control = Live<Selectable>(go);
  if (auto* f = Live<InputField>(go)) {
    kind = "InputField";
    value = Quote(f->text());
  } else if (auto* d = Live<Dropdown>(go)) {
    kind = "Dropdown";
    value = std::to_string(d->value());
  } else if (auto* s = Live<Slider>(go)) {
    kind = "Slider";
    value = Number(s->value());
  } else if (auto* t = Live<Toggle>(go)) {
    kind = "Toggle";
    value = t->isOn() ? "on" : "off";
  } else if (Live<Button>(go)) {
    kind = "Button";
    // A button's value is the first Text found in its tree; a button without one keeps "-".
    if (Text* label = go->transform()->GetComponentInChildren<Text>()) value = Quote(label->text);
  } else if (Live<ScrollRect>(go)) {
    kind = "ScrollRect";
  } else if (Live<Canvas>(go)) {
    kind = "Canvas";
  } else if (auto* text = Live<Text>(go)) {
    kind = "Text";
    value = Quote(text->text);
  } else if (Live<RawImage>(go)) {
    kind = "RawImage";
  } else if (auto* image = Live<Image>(go)) {
    kind = "Image";
    if (image->type == Image::Type::Filled) value = Number(image->fillAmount());
  } else if (control) {
    kind = "Selectable";
  } else {
    kind = Live<RectTransform>(go) ? "Rect" : "Object";
  }
  // A control answers for itself; anything else reports the state of the canvas groups it lies in.
  bool interactable = control ? control->IsInteractable() : GroupStateOf(go).interactable;
  return "UI " + ScriptPathOf(go) + " " + kind + " " + value + " " +
         (interactable ? "interactable" : "not-interactable") + " " + ScreenRectText(go);
}

// Lists the parent before its children, depth first. An inactive or destroyed object hides its
// whole subtree.
void DumpTree(const GameObject* go, std::vector<std::string>& out) {
  if (!go->activeInHierarchy() || go->destroyed()) return;
  out.push_back(DumpLine(go));
  for (Transform* child : go->transform()->children()) DumpTree(child->gameObject(), out);
}

// The centre of an object's rect on screen, by the last layout.
bool ScreenCentre(const GameObject* go, Vector2& out) {
  for (const GameObject* g = go; g; g = g->parentObject())
    if (RectTransform* rt = Live<RectTransform>(g)) {
      Rect r = rt->screenRect();
      // An empty rect ends the search instead of passing on to a parent, whose centre could lie on
      // something else. `out` is left untouched whenever the result is false.
      if (r.width <= 0 || r.height <= 0) return false;
      out = r.center();
      return true;
    }
  return false;
}

// Only button events name a key; a move carries KeyCode::None, and its `down` has no meaning.
InputEvent PointerEvent(InputEvent::Kind kind, bool down, Vector2 p, Vector2 delta = {}) {
  InputEvent e;
  e.kind = kind;
  e.key = kind == InputEvent::Kind::MouseButton ? KeyCode::Mouse0 : KeyCode::None;
  e.down = down;
  e.position = {p.x, p.y, 0};
  e.delta = {delta.x, delta.y, 0};
  return e;
}

InputEvent FingerEvent(int id, TouchPhase phase, Vector2 p) { return InputEvent::Finger(id, phase, {p.x, p.y, 0}); }

// The player's line of a dump: feet and facing.
std::string PlayerLine(const Engine& engine) {
  ThirdPersonController* player = engine.FindObjectOfType<ThirdPersonController>();
  if (!player) return {};
  Vector3 p = player->transform()->position();
  // fmod keeps the sign of its input, so negative angles need the extra turn: -90 becomes 270, and
  // 450 becomes 90.
  float yaw = std::fmod(player->yaw, 360.0f);
  if (yaw < 0) yaw += 360;
  char buf[96];
  std::snprintf(buf, sizeof buf, "PLAYER %.3f %.3f %.3f %.1f", p.x, p.y, p.z, yaw);
  return buf;
}

}  // namespace

// Splits first and unescapes each piece afterwards, so a "%2F" inside a name gives a slash and not
// another level: "/Menu/A%2FB" is {"Menu", "A/B"}. An empty result means the path is malformed,
// and callers use it as that test.
std::vector<std::string> ScriptPathSegments(const std::string& path) {
  if (path.size() < 2 || path[0] != '/') return {};
  std::vector<std::string> out;
  size_t i = 1;
  for (;;) {
    size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    if (j == i) return {};  // "//" or a trailing '/'
    out.push_back(Unescape(path.substr(i, j - i)));
    if (j == path.size()) return out;
    i = j + 1;
  }
}

// Climbs to the root, putting each escaped name in front. Siblings with the same name get the same
// path.
std::string ScriptPathOf(const GameObject* go) {
  std::string path;
  for (const GameObject* g = go; g; g = g->parentObject()) path = "/" + EscapeName(g->name()) + path;
  return path;
}

// Takes the first live match at each level and never goes back: with two siblings of one name,
// only the first one's children are searched. Inactive objects are found too, so callers that need
// an active one must check.
GameObject* FindScriptPath(const Engine& engine, const std::string& path) {
  std::vector<std::string> parts = ScriptPathSegments(path);
  if (parts.empty()) return nullptr;
  GameObject* cur = nullptr;
  for (GameObject* r : engine.RootObjects())
    if (!r->destroyed() && r->name() == parts[0]) {
      cur = r;
      break;
    }
  for (size_t k = 1; cur && k < parts.size(); ++k) {
    GameObject* next = nullptr;
    for (Transform* child : cur->transform()->children())
      if (!child->gameObject()->destroyed() && child->gameObject()->name() == parts[k]) {
        next = child->gameObject();
        break;
      }
    cur = next;
  }
  return cur;
}

// The roots' UI trees in engine order. Once a root qualifies, all its active objects are listed,
// including those without UI, which show as "Object".
std::vector<std::string> DumpUI(const Engine& engine) {
  std::vector<std::string> out;
  for (GameObject* root : engine.RootObjects())
    if (root->activeInHierarchy() && !root->destroyed() && TreeHasUI(root)) DumpTree(root, out);
  return out;
}

// The UI lines first, then the player's line when a player exists. Rects are read from the stored
// layout, so the update has to come before DumpUI.
std::vector<std::string> DumpLines(Engine& engine) {
  // This frame's layout, so the rects show what a tap now would meet.
  if (EventSystem* es = engine.FindService<EventSystem>()) es->UpdateLayout();
  std::vector<std::string> out = DumpUI(engine);
  if (std::string player = PlayerLine(engine); !player.empty()) out.push_back(std::move(player));
  return out;
}

// Stops at the first bad line with its number and text in `error`; events from earlier lines are
// then already in `out`, so a caller should use `out` only on success.
bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error) {
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  while (std::getline(in, raw)) {
    ++lineNo;
    // Comments are cut before anything else is read, even inside a TEXT, so a literal '#' has to
    // be written "%23".
    if (auto hash = raw.find('#'); hash != std::string::npos) raw.resize(hash);
    // Words and where each ends, so that a TEXT can take the rest of the line.
    std::vector<std::string> w;
    // ends[k] is the index in `raw` just past word k; the two vectors grow together.
    std::vector<size_t> ends;
    for (size_t i = 0; i < raw.size();) {
      if (IsBlank(raw[i])) {
        ++i;
        continue;
      }
      size_t j = i;
      while (j < raw.size() && !IsBlank(raw[j])) ++j;
      w.push_back(raw.substr(i, j - i));
      ends.push_back(j);
      i = j;
    }
    if (w.empty()) continue;
    // Always returns false, so that a caller can report and leave in one statement.
    auto fail = [&](const std::string& why) {
      error = "script line " + std::to_string(lineNo) + ": " + why + ": " + Echo(raw);
      return false;
    };
    ScriptEvent e;
    e.line = lineNo;
    if (w.size() < 3 || w[0] != "at") return fail("expected 'at SECONDS ACTION'");
    if (!ToNumber(w[1], e.at) || e.at < 0) return fail("bad time");
    const std::string& act = w[2];
    // Checks the path's form only; whether the object exists is known when the event runs. The
    // path is stored still escaped, as FindScriptPath does the decoding.
    auto path = [&](size_t i, std::string& into) {
      if (i >= w.size() || ScriptPathSegments(w[i]).empty()) return false;
      into = w[i];
      return true;
    };
    // Reads words i and i + 1 without a bounds check, so the word count must be tested before the
    // call.
    auto position = [&](size_t i) {
      double x = 0, y = 0;
      if (!ToNumber(w[i], x) || !ToNumber(w[i + 1], y)) return false;
      e.x = static_cast<float>(x);
      e.y = static_cast<float>(y);
      return true;
    };
    if (act == "key") {
      if (w.size() != 5 || (w[3] != "down" && w[3] != "up")) return fail("expected 'key down|up KEY'");
      auto k = KeyCodeFromName(w[4]);
      if (!k) return fail("unknown key '" + Echo(w[4], 40) + "'");
      e.kind = ScriptEvent::Kind::Key;
      e.down = w[3] == "down";
      e.key = *k;
    } else if (act == "mouse") {
      if (w.size() != 7 || (w[3] != "down" && w[3] != "up") || (w[4] != "left" && w[4] != "right"))
        return fail("expected 'mouse down|up left|right X Y'");
      e.kind = ScriptEvent::Kind::Mouse;
      e.down = w[3] == "down";
      e.button = w[4] == "left" ? 0 : 1;
      if (!position(5)) return fail("bad position");
    } else if (act == "tap") {
      if (w.size() != 5) return fail("expected 'tap X Y'");
      e.kind = ScriptEvent::Kind::Tap;
      if (!position(3)) return fail("bad position");
    } else if (act == "touch") {
      const char* usage = "expected 'touch down|move ID X Y' or 'touch up ID'";
      if (w.size() < 5) return fail(usage);
      // A lift has no position, so "touch up 0" makes five words with the time, where "touch down
      // 0 100 200" makes seven.
      const bool up = w[3] == "up";
      if ((w[3] != "down" && w[3] != "move" && !up) || w.size() != (up ? 5u : 7u)) return fail(usage);
      double id = 0;
      // The id is read as a double, so 1.5 has to be refused before the cast to int.
      if (!ToNumber(w[4], id) || id != std::floor(id) || id < 0 || id > 31) return fail("bad finger id (0..31)");
      e.kind = ScriptEvent::Kind::Touch;
      e.finger = static_cast<int>(id);
      e.phase = up ? TouchPhase::Ended : w[3] == "down" ? TouchPhase::Began : TouchPhase::Moved;
      if (!up && !position(5)) return fail("bad position");
    } else if (act == "click") {
      if (w.size() != 4 || !path(3, e.path)) return fail("expected 'click /PATH'");
      e.kind = ScriptEvent::Kind::Click;
    } else if (act == "type") {
      if (w.size() < 4 || !path(3, e.path)) return fail("expected 'type /PATH TEXT'");
      e.kind = ScriptEvent::Kind::Type;
      // The text starts after the path and keeps its inner blanks. Outer blanks are trimmed before
      // unescaping, so a "%20" at either end survives as a real space. No text at all is allowed
      // and empties the field.
      size_t from = ends[3], to = raw.size();
      while (from < to && IsBlank(raw[from])) ++from;
      while (to > from && IsBlank(raw[to - 1])) --to;
      e.text = Unescape(raw.substr(from, to - from));
    } else if (act == "select") {
      if (w.size() != 5 || !path(3, e.path)) return fail("expected 'select /PATH N'");
      if (!ToNumber(w[4], e.value)) return fail("bad value");
      e.kind = ScriptEvent::Kind::Select;
    } else if (act == "drag") {
      if (w.size() != 5 || !path(3, e.path) || !path(4, e.target)) return fail("expected 'drag /PATH /PATH'");
      e.kind = ScriptEvent::Kind::Drag;
    } else if (act == "ad") {
      using A = ScriptEvent::AdCall;
      // `placement` says whether one more word must follow; it sets the expected word count, five
      // or four.
      static const struct {
        const char* word;
        A call;
        bool placement;
      } kAds[] = {{"interstitial", A::Interstitial, true}, {"rewarded", A::Rewarded, true}, {"mrec", A::Mrec, true},
                  {"mrec-hide", A::MrecHide, false}, {"banner", A::Banner, false}, {"rate", A::Rate, false}};
      const char* usage =
          "expected 'ad interstitial|rewarded|mrec PLACEMENT' or 'ad mrec-hide|banner|rate'";
      if (w.size() < 4) return fail(usage);
      const auto* found = std::find_if(std::begin(kAds), std::end(kAds), [&](const auto& a) { return w[3] == a.word; });
      if (found == std::end(kAds) || w.size() != (found->placement ? 5u : 4u)) return fail(usage);
      e.kind = ScriptEvent::Kind::Ad;
      e.ad = found->call;
      if (found->placement) {
        // A placement is a single word, so blanks in it are written as "%20".
        e.text = Unescape(w[4]);
        if (e.text.empty()) return fail("empty placement");
      }
    } else if (act == "push") {
      const char* usage = "expected 'push TITLE | BODY'";
      const std::string rest = w.size() > 3 ? raw.substr(ends[2]) : "";
      // The first '|' splits title from body and later ones belong to the body. The split comes
      // before unescaping, so "%7C" puts a bar in the title. The body may be empty, the title may
      // not.
      const size_t bar = rest.find('|');
      if (bar == std::string::npos) return fail(usage);
      auto trimmed = [&](std::string t) {
        size_t b = 0, n = t.size();
        while (b < n && IsBlank(t[b])) ++b;
        while (n > b && IsBlank(t[n - 1])) --n;
        return Unescape(t.substr(b, n - b));
      };
      e.kind = ScriptEvent::Kind::Push;
      e.text = trimmed(rest.substr(0, bar));
      e.body = trimmed(rest.substr(bar + 1));
      if (e.text.empty()) return fail("empty push title");
    } else if (act == "dump" && w.size() == 3) {
      // Actions without arguments match only when the line has exactly three words; "at 1 dump
      // now" falls through to "unknown action".
      e.kind = ScriptEvent::Kind::Dump;
    } else if (act == "background") {
      // A day at most: longer is no test a phone would meet, and a typo's 1e9 would hang a real-time run.
      if (w.size() != 4 || !ToNumber(w[3], e.value) || e.value < 0 || e.value > 86400)
        return fail("expected 'background SECONDS' (0 to 86400)");
      e.kind = ScriptEvent::Kind::Background;
    } else if (act == "pause" && w.size() == 3) {
      e.kind = ScriptEvent::Kind::Pause;
    } else if (act == "resume" && w.size() == 3) {
      e.kind = ScriptEvent::Kind::Resume;
    } else if (act == "quit" && w.size() == 3) {
      e.kind = ScriptEvent::Kind::Quit;
    } else {
      return fail("unknown action");
    }
    out.push_back(e);
  }
  // BeforeFrame walks the events in order and stops at the first that is not due, so they must be
  // sorted. The sort is stable because lines with equal times, such as a click and then a dump at
  // 2, have to run as written.
  std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; });
  return true;
}

bool LoadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error) {
  // A folder opens as a stream that reads nothing: an empty script, silently.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read script " + Echo(path) + ": it is a folder";
    return false;
  }
  // Binary mode leaves line ends as they are; the parser treats '\r' as a blank.
  std::ifstream f(path, std::ios::binary);
  if (!f) {
    error = "cannot read script " + Echo(path);
    return false;
  }
  std::stringstream ss;
  ss << f.rdbuf();
  // Tests the file and not `ss`: copying an empty file sets the fail bit on `ss`, yet an empty
  // script is valid and gives no events.
  if (f.bad()) {
    error = "cannot read script " + Echo(path) + ": read error";
    return false;
  }
  return ParseScript(ss.str(), out, error);
}

ScriptPlayer::ScriptPlayer(std::vector<ScriptEvent> events) : events_(std::move(events)) {
  // Flushed line by line, so a program reading through a pipe sees a dump at once.
  print_ = [](const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
  };
  // By default only a manual clock is moved on; with any other clock the call does nothing and no
  // time is spent.
  spendInBackground_ = [](Engine& engine, double seconds) {
    if (auto* manual = dynamic_cast<ManualClock*>(engine.clock())) manual->Advance(seconds);
  };
}

ScriptPlayer::~ScriptPlayer() {
  // The system's callback holds `this`, so it must go before the player does, and the engine must
  // outlive the player. engine_ is null when no frame was ever played.
  if (engine_) engine_->RemoveSystem(uiSystem_);
}

void ScriptPlayer::BeforeFrame(Engine& engine) {
  if (!uiSystem_) {
    engine_ = &engine;
    // UI actions land after the frame's input and the event system, before the behaviours update, as a tap would.
    uiSystem_ = engine.AddSystem(FramePhase::Input, [this, &engine] {
      // The list is taken out before it runs, so the loop does not walk a vector that an action
      // might add to; anything added meanwhile waits for the next run. A moved-from vector has no
      // promised content, hence the clear.
      auto actions = std::move(pendingUI_);
      pendingUI_.clear();
      for (const ScriptEvent& e : actions) RunUI(engine, e);
    });
  }
  // What earlier taps and drags left for this frame.
  for (auto it = later_.begin(); it != later_.end();) {
    // The count is in frames: an entry queued with 1 goes out in the next call, one with 2 in the
    // call after. This loop runs before new events are handled, otherwise their entries would be
    // counted down in the same frame.
    if (--it->first <= 0) {
      // The finger becomes free as its lift is queued, so a tap due in this same frame can use its
      // id again.
      if (it->second.kind == InputEvent::Kind::Touch && it->second.phase == TouchPhase::Ended)
        std::erase(fingers_, it->second.finger);
      Input::Queue(it->second);
      it = later_.erase(it);
    } else {
      ++it;
    }
  }
  const double frameTime = engine.UpcomingUnscaledTime();
  // A manual clock adds up its steps, and the sum can fall a hair short of the time written in the
  // script; the small margin keeps such an event from slipping a frame. After a long frame several
  // events may be due at once.
  while (next_ < events_.size() && events_[next_].at <= frameTime + 1e-9) {
    const ScriptEvent& e = events_[next_++];
    switch (e.kind) {
      case ScriptEvent::Kind::Key: Input::QueueKey(e.key, e.down); break;
      case ScriptEvent::Kind::Mouse: Input::QueueMouseButton(e.button, e.down, {e.x, e.y, 0}); break;
      case ScriptEvent::Kind::Tap: {
        // The lowest id not in use, so a tap never takes over a finger that is held: with finger 0
        // down it uses 1, and two taps in one frame get 0 and 1.
        int id = 0;
        while (std::find(fingers_.begin(), fingers_.end(), id) != fingers_.end()) ++id;
        fingers_.push_back(id);
        Input::Queue(FingerEvent(id, TouchPhase::Began, {e.x, e.y}));
        // The lift waits one frame, so the press gets a frame of its own.
        later_.emplace_back(1, FingerEvent(id, TouchPhase::Ended, {e.x, e.y}));
        break;
      }
      case ScriptEvent::Kind::Touch: Touch(e); break;
      case ScriptEvent::Kind::Drag: Drag(engine, e); break;
      // Queued together in script order, so a dump written after a click at the same time shows
      // what the click did.
      case ScriptEvent::Kind::Click:
      case ScriptEvent::Kind::Type:
      case ScriptEvent::Kind::Select:
      case ScriptEvent::Kind::Dump:
      case ScriptEvent::Kind::Ad: pendingUI_.push_back(e); break;
      case ScriptEvent::Kind::Pause: engine.SetPaused(true); break;
      case ScriptEvent::Kind::Resume: engine.SetPaused(false); break;
      case ScriptEvent::Kind::Background:
        // As a phone: the pause, no frames while real time goes on, the resume.
        engine.SetPaused(true);
        // frameTime was read before this wait, so events whose time passes during it are left for
        // a later frame.
        spendInBackground_(engine, e.value);
        engine.SetPaused(false);
        break;
      case ScriptEvent::Kind::Quit: engine.RequestQuit(); break;
      case ScriptEvent::Kind::Push:
        if (auto* push = dynamic_cast<SimPushMessaging*>(&PushMessaging::Current()))
          push->Push(e.text, e.body);
        else
          Debug::LogWarning("script line " + std::to_string(e.line) + ": push: no simulated push service; nothing done");
        break;
    }
  }
}

namespace {
void Warn(const ScriptEvent& e, const std::string& what) {
  // Paths come from the script as written: keep the terminal safe.
  Debug::LogWarning("script line " + std::to_string(e.line) + ": " + Echo(what, 400));
}

// The object at the event's path when it is there and active; warns otherwise.
GameObject* ActiveAt(const Engine& engine, const ScriptEvent& e, const std::string& path, const char* verb) {
  GameObject* go = FindScriptPath(engine, path);
  if (!go) {
    Warn(e, std::string(verb) + " " + path + ": no such object; nothing done");
    return nullptr;
  }
  // FindScriptPath also returns inactive objects, so this gets its own warning, apart from a wrong
  // path.
  if (!go->activeInHierarchy()) {
    Warn(e, std::string(verb) + " " + path + ": inactive; nothing done");
    return nullptr;
  }
  return go;
}

// The control when it takes input now; warns otherwise.
template <class T>
T* Usable(T* control, const ScriptEvent& e, const char* verb, const char* wanted) {
  // Null is expected here: callers pass the result of Live straight in, and `wanted` names what
  // was missing.
  if (!control) {
    Warn(e, std::string(verb) + " " + e.path + ": not " + wanted + "; nothing done");
    return nullptr;
  }
  if (!control->IsInteractable()) {
    Warn(e, std::string(verb) + " " + e.path + ": not interactable; nothing done");
    return nullptr;
  }
  return control;
}

void RunAd(const ScriptEvent& e) {
  using A = ScriptEvent::AdCall;
  switch (e.ad) {
    case A::Interstitial: MyAdsManager::ShowInterstitial(e.text); break;
    case A::Rewarded:
      // The callback takes its own copy of the placement, because the event lives in a list that
      // is gone once this frame's actions have run.
      MyAdsManager::ShowRewarded(e.text, [placement = e.text] {
        Debug::LogWarning("script: reward " + Echo(placement, 400));
      });
      break;
    case A::Mrec: MyAdsManager::ShowMrec(e.text); break;
    case A::MrecHide: MyAdsManager::HideMrec(); break;
    case A::Banner: MyAdsManager::ShowBanner(); break;
    case A::Rate: MyAdsManager::PromptRateMenu(); break;
  }
}
}  // namespace

// Runs one queued action inside the frame's input phase. An action that cannot be done warns and
// is dropped; the script goes on.
void ScriptPlayer::RunUI(Engine& engine, const ScriptEvent& e) {
  switch (e.kind) {
    case ScriptEvent::Kind::Ad: RunAd(e); break;
    case ScriptEvent::Kind::Dump:
      for (const std::string& line : DumpLines(engine)) print_(line);
      break;
    case ScriptEvent::Kind::Click: {
      GameObject* go = ActiveAt(engine, e, e.path, "click");
      if (!go) return;
      // The control is called directly, not through a pointer on the screen, so a click works even
      // where another object covers it; `tap` is the one that goes through input.
      Selectable* control = Usable(Live<Selectable>(go), e, "click", "a control");
      if (!control) return;
      if (auto* b = dynamic_cast<Button*>(control)) {
        b->Click();
      } else if (auto* f = dynamic_cast<InputField*>(control)) {
        f->ActivateInputField();
      } else if (auto* h = dynamic_cast<IPointerClickHandler*>(control)) {
        PointerEventData d;
        d.pointerPress = d.rawPointerPress = d.pointerEnter = go;
        d.eligibleForClick = true;
        d.clickCount = 1;
        // Without a usable rect the handler is still called, with the position left at its
        // default.
        if (ScreenCentre(go, d.position)) d.pressPosition = d.position;
        h->OnPointerClick(d);
      } else {
        Warn(e, "click " + e.path + ": a control that takes no clicks; nothing done");
      }
      break;
    }
    case ScriptEvent::Kind::Type: {
      GameObject* go = ActiveAt(engine, e, e.path, "type");
      if (!go) return;
      InputField* f = Usable(Live<InputField>(go), e, "type", "an input field");
      if (!f) return;
      f->ActivateInputField();
      // Emptied first because Append adds to what is there: `type` replaces the field's text.
      f->set_text("");
      f->Append(e.text);
      f->DeactivateInputField();
      break;
    }
    case ScriptEvent::Kind::Select: {
      GameObject* go = ActiveAt(engine, e, e.path, "select");
      if (!go) return;
      if (Dropdown* d = Live<Dropdown>(go)) {
        if (!Usable(d, e, "select", "a drop-down")) return;
        // The bound keeps the cast below within int's range, as 3e9 would not fit; 1.5 is refused,
        // not rounded.
        if (e.value != std::floor(e.value) || std::fabs(e.value) > 1e9) {
          Warn(e, "select " + e.path + ": a drop-down takes a whole number, not " + Number(e.value) + "; nothing done");
          return;
        }
        d->set_value(static_cast<int>(e.value));
      } else if (Slider* s = Usable(Live<Slider>(go), e, "select", "a drop-down or a slider")) {
        s->set_value(static_cast<float>(e.value));
      }
      break;
    }
    // The other kinds are handled in BeforeFrame and do not get queued here.
    default: break;
  }
}

void ScriptPlayer::Touch(const ScriptEvent& e) {
  auto held = std::find(fingers_.begin(), fingers_.end(), e.finger);
  const bool down = held != fingers_.end();
  // A press needs a finger that is up, a move or a lift one that is down. With finger 2 down, a
  // second "touch down 2" warns; with it up, "touch move 2" does.
  if (e.phase == TouchPhase::Began ? down : !down) {
    Warn(e, "touch: finger " + std::to_string(e.finger) + (down ? " is down already" : " is not down") +
                "; nothing done");
    return;
  }
  Vector2 p{e.x, e.y};
  if (e.phase == TouchPhase::Ended) {
    p = lastFinger_[e.finger];  // it lifts where the script put it last
    fingers_.erase(held);
  } else {
    if (e.phase == TouchPhase::Began) fingers_.push_back(e.finger);
    // Kept for the lift, whose event has no position of its own.
    lastFinger_[e.finger] = p;
  }
  Input::Queue(FingerEvent(e.finger, e.phase, p));
}

void ScriptPlayer::Drag(Engine& engine, const ScriptEvent& e) {
  GameObject* from = ActiveAt(engine, e, e.path, "drag");
  // Looked up only when the source was found, so a bad source gives one warning and not two.
  GameObject* to = from ? ActiveAt(engine, e, e.target, "drag onto") : nullptr;
  if (!from || !to) return;
  Vector2 a, b;
  // Both centres are fixed now, from the last layout: if the target moves during the drag, the
  // release still goes to its old place.
  if (!ScreenCentre(from, a) || !ScreenCentre(to, b)) {
    Warn(e, "drag " + e.path + " " + e.target + ": not laid out on the screen; nothing done");
    return;
  }
  // Press now, move onto the target in the next frame, release in the one after.
  Input::Queue(PointerEvent(InputEvent::Kind::MouseButton, true, a));
  // The pointer covers the whole way in a single move, so `delta` is the full distance between the
  // centres.
  later_.emplace_back(1, PointerEvent(InputEvent::Kind::MouseMove, false, b, b - a));
  later_.emplace_back(2, PointerEvent(InputEvent::Kind::MouseButton, false, b));
}

}  // namespace vb
