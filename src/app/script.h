// script.h: timed input lines that drive the game from a file.
//
//   at 1.5 key down E          KEY: a letter, a digit, Space, Return, Escape,
//   at 1.6 key up E                 Left, Right, Up, Down, PageUp, PageDown,
//   at 2 mouse down left 640 360    LeftShift, F1..F12, ...
//   at 2.1 mouse up left 640 360
//   at 3 click /Canvas/Gameplay/build
//   at 4 pause
//   at 5 resume
//   at 9 quit
//
// '#' starts a comment; blank lines are skipped. Times are seconds since
// start in unscaled game time; an event fires at the start of the first
// frame that reaches its time. A line that isn't one of these is an error
// naming its line number and echoing the line (escaped, at most 200
// characters); a path that is a folder or cannot be read is an error too.
#pragma once

#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace vb {

struct ScriptEvent {
  enum class Kind { Key, Mouse, Click, Pause, Resume, Quit } kind = Kind::Key;
  double at = 0;
  bool down = false;
  KeyCode key = KeyCode::None;
  int button = 0;
  float x = 0, y = 0;
  std::string path;
  int line = 0;
};

bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);
bool LoadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error);

// Feeds a script into an engine frame by frame.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events);
  // Before each frame: queues the input of the events that the coming frame's
  // unscaled time reaches (the engine's own, capped step), and runs pause,
  // resume and quit on the engine.
  void BeforeFrame(Engine& engine);
  bool finished() const { return next_ >= events_.size(); }

 private:
  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  std::vector<std::string> pendingClicks_;
  int clickSystem_ = 0;
};

}  // namespace vb
