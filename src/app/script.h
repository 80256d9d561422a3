// script.h: timed input lines that drive the game from a file.
//
//   at 1.5 key down E          KEY: a letter, a digit, Space, Return, Escape,
//   at 1.6 key up E                 Left, Right, Up, Down, PageUp, PageDown,
//   at 2 mouse down left 640 360    LeftShift, F1..F12, ...
//   at 2.1 mouse up left 640 360
//   at 2.5 tap 640 360              a finger: press, release in the next frame
//   at 2.6 touch down 0 200 150     finger 0 goes down at (200, 150)
//   at 2.7 touch move 0 260 150     ... moves there
//   at 2.8 touch up 0               ... and lifts where it is
//   at 3 click /Canvas/Gameplay/build
//   at 3.5 type /Canvas/Profile/Name Ada Lovelace
//   at 3.6 select /Canvas/Profile/Gender 1
//   at 3.7 select /Canvas/Settings/Volume 0.25
//   at 3.8 drag /Canvas/Inventory/Slot%201 /Canvas/Inventory/Bin
//   at 3.9 dump
//   at 4 pause
//   at 5 resume
//   at 5.5 background 600
//   at 6 ad interstitial Inter_Setting
//   at 6.5 ad rewarded Get_Houses_Formats
//   at 7 ad mrec Setting_mrec
//   at 7.5 ad mrec-hide
//   at 8 ad banner
//   at 8.5 ad rate
//   at 8.8 push New builds | Five new shapes to try
//   at 9 quit
//
// '#' starts a comment; blank lines are skipped. Times are seconds since
// start in unscaled game time; an event fires at the start of the first
// frame that reaches its time (by the engine's own, capped step). Events of
// one time keep their order in the file.
//
// Positions (mouse, tap) are pixels, origin bottom left. A PATH names a UI
// object from its root: "/Root/Child/..."; in a path or a TEXT, %XX (two hex
// digits) stands for that byte, so "%20" is a space inside a name, "%23" a
// '#' and "%25" a '%'.
//
//   tap X Y        a finger's press at (X, Y) and its release a frame later,
//                  hit-tested by the UI (what lies on top takes it); its id is
//                  the lowest that no finger of the script holds
//   touch down|move ID X Y, touch up ID
//                  one finger (ID a whole number 0..31) goes down, moves, lifts;
//                  several may be down at once. Down on a finger that is down,
//                  or move or up on one that is not, warns and does nothing
//   click PATH     what a tap on that control does, wherever it is on screen:
//                  a button's onClick, a toggle flips, a drop-down opens, an
//                  input field takes focus
//   type PATH TEXT the input field's text becomes TEXT (the rest of the line,
//                  blanks around it dropped), as if cleared and typed, within
//                  its limit and content type; then its edit ends (onEndEdit)
//   select PATH N  a drop-down's value (a whole number, clamped to its
//                  options) or a slider's (clamped, rounded when whole numbers)
//   drag PATH PATH press on the first object's centre, move onto the second's
//                  a frame later, release there a frame after: begin drag,
//                  drag, drop on the second, end drag, as the UI delivers them
//   dump           prints the active UI tree, one line per object:
//                  UI PATH KIND VALUE INTERACTABLE RECT
//                  with KIND Canvas, Button, Toggle, Slider, Dropdown,
//                  InputField, ScrollRect, Text, Image, RawImage,
//                  Selectable (another control), Rect (a plain UI object)
//                  or Object; VALUE a quoted text (Text,
//                  InputField, a Button's label), a number (Slider, Dropdown,
//                  a filled Image's fill amount), on/off (Toggle) or '-';
//                  INTERACTABLE "interactable" or "not-interactable"; RECT
//                  x,y,w,h on screen in whole pixels from the bottom left,
//                  laid out for this frame. Paths are written with the
//                  escapes above, so they can be pasted into a script. After
//                  them, when the scene has a player: PLAYER X Y Z YAW, its
//                  feet and its facing in degrees (0..360).
//
//   ad interstitial PLACEMENT   the ad facade (MyAdsManager) asked as a screen
//   ad rewarded PLACEMENT       would ask it: an interstitial, a rewarded video
//   ad mrec PLACEMENT           (its reward logs the warning "script: reward
//   ad mrec-hide                PLACEMENT"), the MREC shown or hidden, the
//   ad banner                   menu's banner, the rate prompt; in the frame's
//   ad rate                     input step, as a tap on a screen's control
//                               would. PLACEMENT is one word (%XX escapes).
//
//   pause, resume               the app's pause and resume events alone;
//                               frames go on
//   background S                the app in the background for S seconds of
//                               real time (0 to 86400), as a phone has it:
//                               the pause event, no frames while the real
//                               clock moves on by S, then the resume event,
//                               all before the coming frame; the game clock
//                               (and the script's times) move on by at most
//                               one capped step
//
//   push TITLE | BODY           a push notification from the simulated push
//                               service, received in a later frame as a
//                               remote one is (the rest of the line split at
//                               the first '|', blanks around each part
//                               dropped, %XX escapes; TITLE not empty)
//
// click, type, select and drag on an object that is missing, inactive, not
// interactable or of the wrong kind print a warning and do nothing. A line
// that isn't one of these is an error naming its line number and echoing the
// line (escaped, at most 200 characters); a script path that is a folder or
// cannot be read is an error too.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"

namespace vb {

struct ScriptEvent {
  enum class Kind { Key, Mouse, Click, Pause, Resume, Quit, Tap, Type, Select, Drag, Dump, Ad, Push, Touch, Background } kind =
      Kind::Key;
  enum class AdCall { Interstitial, Rewarded, Mrec, MrecHide, Banner, Rate } ad = AdCall::Interstitial;
  double at = 0;
  bool down = false;
  KeyCode key = KeyCode::None;
  int button = 0;
  float x = 0, y = 0;
  std::string path;    // as written (click, type, select, drag's source)
  std::string target;  // drag's destination, as written
  std::string text;    // type, unescaped; an ad's placement, unescaped; a push's title
  std::string body;    // a push's body, unescaped
  double value = 0;    // select; background's seconds
  int finger = 0;      // touch: the finger's id
  TouchPhase phase = TouchPhase::Began;  // touch: down, move, up
  int line = 0;
};

bool ParseScript(const std::string& text, std::vector<ScriptEvent>& out, std::string& error);
bool LoadScript(const std::string& path, std::vector<ScriptEvent>& out, std::string& error);

// "/Canvas/Slot%201" -> {"Canvas", "Slot 1"}; empty when it is not a path.
std::vector<std::string> ScriptPathSegments(const std::string& path);
// The path of an object as dump writes it.
std::string ScriptPathOf(const GameObject* go);
// The object at a path, active or not; nullptr when there is none.
GameObject* FindScriptPath(const Engine& engine, const std::string& path);
// The dump's lines for the engine's active UI trees, in hierarchy order.
std::vector<std::string> DumpUI(const Engine& engine);
// What a script's dump prints now: the UI laid out as a tap would meet it, then the player's line in the game.
std::vector<std::string> DumpLines(Engine& engine);

// Feeds a script into an engine frame by frame; it must not outlive the engine it plays into.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(std::vector<ScriptEvent> events);
  ~ScriptPlayer();
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;
  // Before each frame: queues the input of the events that the coming frame's
  // unscaled time reaches, and runs pause, resume and quit on the engine.
  // UI actions (click, type, select, dump) run in the frame's input step,
  // after the UI's event system, as a tap would.
  void BeforeFrame(Engine& engine);
  // Done when every event has fired and its input has been delivered.
  bool finished() const { return next_ >= events_.size() && later_.empty() && pendingUI_.empty(); }
  // Where dump lines go; standard output by default.
  void SetOutput(std::function<void(const std::string&)> print) { print_ = std::move(print); }
  // How `background S` lets S seconds of real time pass: by default a manual
  // clock is moved on (a real one is left as it is); a run paced by the wall
  // clock waits too.
  void SetBackgroundWait(std::function<void(Engine&, double)> wait) { spendInBackground_ = std::move(wait); }

 private:
  void RunUI(Engine& engine, const ScriptEvent& e);
  void Drag(Engine& engine, const ScriptEvent& e);

  std::vector<ScriptEvent> events_;
  size_t next_ = 0;
  std::vector<ScriptEvent> pendingUI_;
  // Input for later frames: frames to wait, then the event.
  std::vector<std::pair<int, InputEvent>> later_;
  // Fingers the script holds down (touch lines, taps not yet lifted).
  std::vector<int> fingers_;
  std::map<int, Vector2> lastFinger_;  // where each script finger was put last
  void Touch(const ScriptEvent& e);
  Engine* engine_ = nullptr;
  int uiSystem_ = 0;
  std::function<void(const std::string&)> print_;
  std::function<void(Engine&, double)> spendInBackground_;
};

}  // namespace vb
