// The SDL side of the desktop platform: window, context, events. Drawing is
// gl_renderer's, screenshots screenshot's.
#include <SDL2/SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/desktop/desktop.h"
#include "platform/desktop/gl_renderer.h"
#include "platform/desktop/screenshot.h"
#include "platform/desktop/sdl_audio.h"
#include "platform/desktop/sdl_input.h"
#include "platform/engine/log.h"
#include "platform/engine/pointer_capture.h"
#include "platform/ui/event_system.h"
#include "platform/ui/input_field.h"

namespace vb {
namespace {

// The text becomes Create's reason when NoDisplay turns the start down before SDL is asked.
constexpr const char* kNoDisplay = "DISPLAY and WAYLAND_DISPLAY are not set";

// Milliseconds on the steady clock, which never runs backwards. The epoch is arbitrary, so callers
// use only the difference between two readings.
double NowMs() {
  using namespace std::chrono;
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Owns the SDL video subsystem, window, GL context and renderer from Open to Close, and what it
// lends the engine (sound, URL opener, sleep setting) from Attach to Detach. PumpEvents turns SDL
// events into InputEvents on the engine's queue; EndFrame then draws and swaps. held_, fingers_,
// captured_ and typing_ remember what has been started, so that focus loss, minimising or Detach
// can undo it.
class SdlDesktop final : public DesktopPlatform {
 public:
  explicit SdlDesktop(const DesktopConfig& config) : config_(config) {}
  ~SdlDesktop() override { Close(); }

  bool Open(std::string& why);
  void Attach(Engine& engine) override {
    // Sizes come first, so the engine has the real drawable size before its first step.
    UpdateSizes(engine);
    audio_.Open(engine);
    // The lambda captures nothing, so it doesn't depend on this object's lifetime. The opener it
    // replaces is kept for Detach to put back.
    previousOpener_ = Application::SetURLOpener([](const std::string& url) {
      if (SDL_OpenURL(url.c_str()) != 0) Debug::LogWarning("Cannot open " + url + ": " + SDL_GetError());
    });
    ApplySleepSetting(engine);
  }
  bool PumpEvents(Engine& engine) override;
  void EndFrame(Engine& engine, bool lastFrame) override;
  void Detach(Engine& engine) override;
  DesktopFrameStats LastFrameStats() const override;
  void SetOverlay(bool on) override { renderer_.set_overlay(on); }

 private:
  // One complete attempt at video, window, context and renderer. A failed attempt leaves nothing
  // open, which is what lets Open simply try again.
  bool TryOpen(bool forceEgl, std::string& why);
  void Close();
  void UpdateSizes(Engine& engine);
  // `open` is only ever set to false here, so a close request survives the events handled after
  // it.
  void Handle(const SDL_Event& e, Engine& engine, bool& open);
  void Key(Engine& engine, KeyCode k, bool down);
  void Button(Engine& engine, int button, bool down, Vector3 position);
  void Move(Engine& engine, Vector3 position, Vector3 delta);
  void SetMinimised(Engine& engine, bool minimised);
  void WaitWhileMinimised(Engine& engine, bool& open);
  void ApplySleepSetting(Engine& engine);
  void ReleaseAll(Engine& engine);
  void UpdateTextInput(Engine& engine);

  DesktopConfig config_;
  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext gl_ = nullptr;
  GlRenderer renderer_;
  SdlAudio audio_;
  // windowSize_ is in window points, as SDL's mouse events are; drawable_ is in pixels, as the
  // engine's pointer and the renderer use. The two differ on high-density screens.
  PixelSize windowSize_, drawable_;
  // The capture state last asked of SDL, which may have refused it. While it is true, mouse events
  // keep the engine's current pointer position.
  bool captured_ = false;
  bool typing_ = false;  // SDL text input on, for a focused input field
  // Compared with the focused field to notice a change of focus, never dereferenced, so it may
  // outlive the field it points to.
  const InputField* typingInto_ = nullptr;
  bool minimised_ = false;
  // SDL's finger ids (any 64-bit number) to the small ids the game sees.
  FingerIds fingers_;
  void Finger(Engine& engine, const SDL_TouchFingerEvent& f, TouchPhase phase);
  // Holds keys and mouse buttons alike, each at most once.
  std::vector<KeyCode> held_;  // to let go of when focus leaves mid-press
  Application::URLOpener previousOpener_;
  int sleepApplied_ = 0;  // the engine's sleepTimeout last given to SDL; 0: none yet
  double lastEnd_ = 0, frameMs_ = 0;
};

// True when there is plainly nothing to open a window on. A variable that is set but empty counts
// as unset. Any non-empty SDL_VIDEODRIVER lets the attempt go ahead, whichever driver it names.
// Other systems, Android included, have no such variables to test, so there SDL decides.
bool NoDisplay() {
#if defined(__linux__) && !defined(__ANDROID__)
  auto set = [](const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
  };
  return !set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER");
#else
  return false;
#endif
}

bool SdlDesktop::Open(std::string& why) {
#if defined(__GLIBC__)
  // Software GL mallocs its vertex buffers for every draw: keep blocks of a
  // few MB in the heap instead of a fresh mmap (and page faults) each time.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  mallopt(M_TRIM_THRESHOLD, 64 << 20);
#endif
  // Asking SDL anyway would only add the display libraries' complaints to the reason.
  if (NoDisplay()) {
    why = kNoDisplay;
    return false;
  }
  // On X11 SDL's default (GLX, which Mesa gives ES contexts through, and which is
  // the quicker of the two with software GL) comes first, then EGL.
  if (TryOpen(false, why)) return true;
  std::string firstWhy = why;
  // The first attempt has shut video down again, so SDL reads the changed EGL hint when it starts
  // afresh.
  if (TryOpen(true, why)) return true;
  if (why.empty()) why = firstWhy;
  return false;
}

bool SdlDesktop::TryOpen(bool forceEgl, std::string& why) {
  // Hints are set before the video subsystem starts, because SDL reads several of them only then.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, forceEgl ? "1" : "0");
  // Touches arrive as finger events only; each finger is its own pointer (engine/input.h).
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The screen saver follows the engine's sleep setting (ApplySleepSetting), not SDL's default of off.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  // From here on a failure must go through Close, which quits the subsystem only when this flag is
  // set.
  videoUp_ = true;
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  // SDL can fall back to a driver without a screen when no real one opens, and the game would then
  // run unseen. Such a driver is accepted only when SDL_VIDEODRIVER names exactly it: "offscreen"
  // asked for and got passes, while "offscreen" got with the variable unset is reported as a
  // display that cannot be opened.
  bool headlessDriver = driver && (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy"));
  if (headlessDriver && !(asked && !std::strcmp(asked, driver))) {
    const char* display = std::getenv("DISPLAY");
    why = std::string("cannot open the display") + (display && *display ? std::string(" ") + display : "");
    Close();
    return false;
  }
  // SDL uses the GL attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= config_.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  // A width or height of zero or less in the config becomes 1.
  window_ = SDL_CreateWindow("Voxel Builder", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             std::max(1, config_.width), std::max(1, config_.height), flags);
  if (!window_) {
    why = std::string("no window: ") + SDL_GetError();
    Close();
    return false;
  }
  gl_ = SDL_GL_CreateContext(window_);
  if (!gl_) {
    why = std::string("no OpenGL ES 3.0 context: ") + SDL_GetError();
    Close();
    return false;
  }
  SDL_GL_MakeCurrent(window_, gl_);
  // The swap interval belongs to the current context, so this must follow SDL_GL_MakeCurrent.
  SDL_GL_SetSwapInterval(config_.vsync ? 1 : 0);
  // SDL starts with text input on; it follows the focused input field instead (and so does a phone's keyboard).
  SDL_StopTextInput();
  typing_ = false;
  // On failure Close calls renderer_.Shutdown all the same, so Shutdown has to cope with an Init
  // that stopped part way.
  if (!renderer_.Init(why)) {
    why = "renderer: " + why;
    Close();
    return false;
  }
  Debug::Log(std::string("Display: ") + (driver ? driver : "?") + ", " +
             reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return true;
}

// Undoes TryOpen in reverse and may be called at any stage, or twice: each step checks what exists
// and then clears it. A failed Open therefore runs it once itself and again from the destructor.
// Sound and the URL opener are not touched here; Detach handles those.
void SdlDesktop::Close() {
  if (gl_) {
    // The renderer frees its GL objects in Shutdown, which needs their context to be current and
    // not yet deleted.
    SDL_GL_MakeCurrent(window_, gl_);
    renderer_.Shutdown();
    SDL_GL_DeleteContext(gl_);
    gl_ = nullptr;
  }
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoUp_ = false;
}

// Reads both sizes afresh from SDL. The engine is never told less than 1 x 1, so layouts and
// aspect ratios have no zero to divide by, but drawable_ keeps SDL's raw value, and code dividing
// by it has to check for 0.
void SdlDesktop::UpdateSizes(Engine& engine) {
  SDL_GetWindowSize(window_, &windowSize_.width, &windowSize_.height);
  SDL_GL_GetDrawableSize(window_, &drawable_.width, &drawable_.height);
  engine.screenWidth = std::max(1, drawable_.width);
  engine.screenHeight = std::max(1, drawable_.height);
}

// Queues the event and keeps held_ in step with it. A second press without a release is queued
// again but not stored again, so ReleaseAll sends one release per key.
void SdlDesktop::Key(Engine& engine, KeyCode k, bool down) {
  auto it = std::find(held_.begin(), held_.end(), k);
  if (down && it == held_.end()) held_.push_back(k);
  if (!down && it != held_.end()) held_.erase(it);
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = k;
  e.down = down;
  engine.input().Queue(e);
}

void SdlDesktop::Button(Engine& engine, int button, bool down, Vector3 position) {
  // Relies on the mouse key codes being consecutive: button 1 is Mouse0 + 1.
  KeyCode k = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
  auto it = std::find(held_.begin(), held_.end(), k);
  if (down && it == held_.end()) held_.push_back(k);
  if (!down && it != held_.end()) held_.erase(it);
  InputEvent e;
  e.kind = InputEvent::Kind::MouseButton;
  e.key = k;
  e.down = down;
  e.position = position;
  engine.input().Queue(e);
}

void SdlDesktop::Move(Engine& engine, Vector3 position, Vector3 delta) {
  InputEvent e;
  e.kind = InputEvent::Kind::MouseMove;
  e.position = position;
  e.delta = delta;
  engine.input().Queue(e);
}

// Ends whatever is still down by queueing releases, since the real ones may go to another window
// once focus is lost. Fingers end as Canceled, not Ended, so that the game can tell an interrupted
// touch from a finished one.
void SdlDesktop::ReleaseAll(Engine& engine) {
  // A copy, because Key and Button erase from held_ and would invalidate the loop's iterators.
  auto held = held_;
  for (KeyCode k : held) {
    if (k >= KeyCode::Mouse0 && k <= KeyCode::Mouse2)
      Button(engine, static_cast<int>(k) - static_cast<int>(KeyCode::Mouse0), false, engine.input().pointer);
    else
      Key(engine, k, false);
  }
  for (int id : fingers_.TakeAll()) engine.input().Queue(InputEvent::Finger(id, TouchPhase::Canceled));
}

void SdlDesktop::Finger(Engine& engine, const SDL_TouchFingerEvent& f, TouchPhase phase) {
  // Only a finger that has just gone down may be given a new id. A move or lift of an unknown
  // finger, such as one ReleaseAll has already cancelled, yields a negative id and is dropped.
  int id = fingers_.Find(f.fingerId, phase == TouchPhase::Began);
  if (id < 0) return;
  engine.input().Queue(InputEvent::Finger(id, phase, PointerFromTouch(f.x, f.y, drawable_)));
  // The id is freed after its last event is queued, so that event still carries it.
  if (phase == TouchPhase::Ended) fingers_.Release(id);
}

void SdlDesktop::SetMinimised(Engine& engine, bool minimised) {
  // One restore can arrive as several events (shown, restored, maximised); only a real change
  // reaches the engine.
  if (minimised_ == minimised) return;
  minimised_ = minimised;
  // Nothing may stay pressed through the pause, as the releases could happen while the window is
  // away.
  if (minimised) ReleaseAll(engine);
  engine.SetPaused(minimised);
}

void SdlDesktop::Handle(const SDL_Event& e, Engine& engine, bool& open) {
  switch (e.type) {
    case SDL_QUIT: open = false; break;
    case SDL_APP_WILLENTERBACKGROUND: SetMinimised(engine, true); break;
    case SDL_APP_DIDENTERFOREGROUND: SetMinimised(engine, false); break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: open = false; break;
        case SDL_WINDOWEVENT_MINIMIZED: SetMinimised(engine, true); break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: SetMinimised(engine, false); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: ReleaseAll(engine); break;
        default: break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // Auto-repeat is dropped, so a key held down counts as one press. Repeated characters still
      // come through as text events.
      if (e.key.repeat) break;
      // The keysym follows the user's keyboard layout, unlike the scancode, which names a physical
      // position.
      KeyCode k = KeyCodeFromSdl(e.key.keysym.sym);
      if (k != KeyCode::None) Key(engine, k, e.type == SDL_KEYDOWN);
      break;
    }
    case SDL_TEXTINPUT: {
      InputEvent t;
      t.kind = InputEvent::Kind::Text;
      t.text = e.text.text;
      engine.input().Queue(t);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Mouse events that SDL makes out of touches are skipped here, in the motion case and in the
      // wheel case, or one touch would count as both finger and mouse.
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      int b = MouseButtonFromSdl(e.button.button);
      if (b < 0) break;
      Vector3 p = captured_ ? engine.input().pointer
                            : PointerFromWindow(float(e.button.x), float(e.button.y), windowSize_, drawable_);
      Button(engine, b, e.type == SDL_MOUSEBUTTONDOWN, p);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // A captured pointer stays put; only its motion counts.
      Vector3 p = captured_ ? engine.input().pointer
                            : PointerFromWindow(float(e.motion.x), float(e.motion.y), windowSize_, drawable_);
      Move(engine, p, PointerDeltaFromWindow(float(e.motion.xrel), float(e.motion.yrel), windowSize_, drawable_));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // With natural scrolling SDL reports the wheel reversed and marks it flipped; multiplying by
      // -1 gives both settings the same sign.
      float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      InputEvent s;
      s.kind = InputEvent::Kind::Scroll;
      s.delta = {e.wheel.preciseX * flip, e.wheel.preciseY * flip, 0};
      engine.input().Queue(s);
      break;
    }
    case SDL_FINGERDOWN: Finger(engine, e.tfinger, TouchPhase::Began); break;
    case SDL_FINGERMOTION: Finger(engine, e.tfinger, TouchPhase::Moved); break;
    case SDL_FINGERUP: Finger(engine, e.tfinger, TouchPhase::Ended); break;
    default: break;
  }
}

// Calls SDL only when the setting has changed, so it is cheap enough to run every frame.
void SdlDesktop::ApplySleepSetting(Engine& engine) {
  if (engine.sleepTimeout == sleepApplied_) return;
  sleepApplied_ = engine.sleepTimeout;
  if (sleepApplied_ == SleepTimeout::NeverSleep)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

// A phone runs no frames in the background: block on the window's events
// until it is restored or closed. (SDL 2.26 loses later events after a wait
// without an event to fill, so each wait fills one.)
void SdlDesktop::WaitWhileMinimised(Engine& engine, bool& open) {
  if (!open || !minimised_) return;
  const double start = NowMs();
  SDL_Event e;
  // SDL_WaitEvent returns 0 on an error, which ends the wait instead of spinning; the app then
  // stays minimised and the next PumpEvents waits again.
  while (open && minimised_ && SDL_WaitEvent(&e)) {
    Handle(e, engine, open);
    while (SDL_PollEvent(&e)) Handle(e, engine, open);
  }
  // A stepped clock (--dt) hears of the time away too, as the wall clock does.
  if (auto* manual = dynamic_cast<ManualClock*>(engine.clock())) manual->Advance((NowMs() - start) / 1000);
}

bool SdlDesktop::PumpEvents(Engine& engine) {
  // Sizes are read before the events, since Handle scales mouse and finger positions by them, and
  // again at the end, so that a resize among those events reaches the engine before it steps.
  UpdateSizes(engine);
  bool open = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) Handle(e, engine, open);
  WaitWhileMinimised(engine, open);
  ApplySleepSetting(engine);
  // Read after the wait, so a capture wish that changed on pause or resume is acted on in this
  // same call.
  bool want = PointerCapture::Wanted();
  if (want != captured_) {
    if (SDL_SetRelativeMouseMode(want ? SDL_TRUE : SDL_FALSE) != 0)
      Debug::LogWarning(std::string("Pointer capture not available: ") + SDL_GetError());
    captured_ = want;  // asked once either way; a refusal is not retried every frame
  }
  UpdateTextInput(engine);
  UpdateSizes(engine);
  return open;
}

// Starts, moves or stops SDL's text input to follow the focused field. Going from one field to
// another leaves text input running and only moves the rectangle; no event system counts as no
// focus.
void SdlDesktop::UpdateTextInput(Engine& engine) {
  EventSystem* es = engine.FindService<EventSystem>();
  InputField* field = es ? es->focusedInputField() : nullptr;
  bool want = field != nullptr;
  if (want == typing_ && field == typingInto_) return;
  typingInto_ = field;
  if (!want) {
    SDL_StopTextInput();
    typing_ = false;
    return;
  }
  // Where the field is, in window points from the top left, so an input method's window opens beside it.
  if (RectTransform* rt = RectTransform::Of(field)) {
    Rect r = rt->screenRect();
    float sx = drawable_.width > 0 ? float(windowSize_.width) / float(drawable_.width) : 1;
    float sy = drawable_.height > 0 ? float(windowSize_.height) / float(drawable_.height) : 1;
    // screenRect is in pixels with y up, SDL wants points with y down, so the top edge is measured
    // from the drawable's height. With a 1280 x 720 drawable in a 640 x 360 window, a field whose
    // yMax is 700 gets y = (720 - 700) x 0.5 = 10.
    SDL_Rect box{int(r.x * sx), int((float(drawable_.height) - r.yMax()) * sy), int(r.width * sx), int(r.height * sy)};
    SDL_SetTextInputRect(&box);
  }
  if (!typing_) SDL_StartTextInput();
  typing_ = true;
}

void SdlDesktop::EndFrame(Engine& engine, bool lastFrame) {
  // Read from the frame's input, so scripted presses work too.
  if (engine.input().Pressed(KeyCode::F3)) renderer_.set_overlay(!renderer_.overlay());
  if (engine.input().Pressed(KeyCode::F11)) {
    // The desktop full-screen flag includes the plain full-screen bit, so this is true in either
    // mode and F11 leaves both.
    bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  }
  double now = NowMs();
  // A running average that takes a tenth of each new frame: 20 ms followed by a 30 ms frame gives
  // 20 x 0.9 + 30 x 0.1 = 21 ms. The first call has nothing to measure from, and the second sets
  // the value outright.
  if (lastEnd_ > 0) frameMs_ = frameMs_ > 0 ? frameMs_ * 0.9 + (now - lastEnd_) * 0.1 : now - lastEnd_;
  lastEnd_ = now;
  renderer_.set_frameMs(frameMs_);
  // F11 may have changed the size already: the UI is laid out for what is drawn.
  UpdateSizes(engine);
  // A minimised window is not drawn, except when the last frame is wanted for a screenshot.
  if (!minimised_ || (lastFrame && !config_.screenshot.empty())) renderer_.Render(engine, drawable_.width, drawable_.height);
  if (lastFrame && !config_.screenshot.empty()) {
    std::string why;
    // Taken before the swap, because the back buffer's contents are undefined after it.
    if (WriteScreenshot(config_.screenshot, drawable_.width, drawable_.height, why))
      Debug::Log("Screenshot written: " + config_.screenshot);
    else
      Debug::LogError("Screenshot not written: " + why);
  }
  SDL_GL_SwapWindow(window_);
}

// Gives back what Attach and the frames since took, while the window still exists. The remembered
// states are reset too, so another Attach starts afresh and applies the sleep setting again.
void SdlDesktop::Detach(Engine& engine) {
  audio_.Close(engine);
  Application::SetURLOpener(std::move(previousOpener_));
  SDL_EnableScreenSaver();
  sleepApplied_ = 0;
  // Queues releases on the engine, so it needs the engine's input still alive.
  ReleaseAll(engine);
  if (captured_) SDL_SetRelativeMouseMode(SDL_FALSE);
  captured_ = false;
  if (typing_) SDL_StopTextInput();
  typing_ = false;
  typingInto_ = nullptr;
}

DesktopFrameStats SdlDesktop::LastFrameStats() const { return FrameStatsOf(renderer_.stats(), frameMs_); }

}  // namespace

std::unique_ptr<DesktopPlatform> DesktopPlatform::Create(const DesktopConfig& config, std::string& why) {
  auto desktop = std::make_unique<SdlDesktop>(config);
  // When Open fails, the unique_ptr destroys the half-opened platform on return, and `why` already
  // holds the reason.
  if (!desktop->Open(why)) return nullptr;
  return desktop;
}

}  // namespace vb
