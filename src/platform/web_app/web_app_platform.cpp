// The browser side of the web platform: canvas, WebGL 2 context, page
// events, visibility, the main loop. Drawing is the desktop's renderer.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/desktop/gl_renderer.h"
#include "platform/engine/log.h"
#include "platform/ui/event_system.h"
#include "platform/web/web_query.h"
#include "platform/web_app/web_app.h"
#include "platform/web_app/web_audio.h"
#include "platform/web_app/web_keys.h"

namespace vb {
namespace {

constexpr const char* kCanvas = "#canvas";

class WebApp final : public DesktopPlatform {
 public:
  explicit WebApp(const DesktopConfig& config) : config_(config) {}
  ~WebApp() override { Close(); }

  bool Open(std::string& why);
  void Attach(Engine& engine) override;
  bool PumpEvents(Engine& engine) override;
  void EndFrame(Engine& engine, bool lastFrame) override;
  void Detach(Engine& engine) override;
  DesktopFrameStats LastFrameStats() const override;
  void SetOverlay(bool on) override { renderer_.set_overlay(on); }

 private:
  void Close();
  void UpdateSizes(Engine& engine);
  void Listen();
  void Unlisten();
  void Queue(const InputEvent& e) {
    if (engine_) engine_->input().Queue(e);
  }
  void Key(KeyCode k, bool down);
  void Button(int button, bool down, Vector3 position);
  void Gesture();
  void SetHidden(bool hidden);
  void ReleaseAll();
  Vector3 FromCss(double x, double y) const;

  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* self);
  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* self);
  static EM_BOOL OnWheel(int type, const EmscriptenWheelEvent* e, void* self);
  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* self);
  static EM_BOOL OnVisibility(int type, const EmscriptenVisibilityChangeEvent* e, void* self);
  static EM_BOOL OnBlur(int type, const EmscriptenFocusEvent* e, void* self);
  static EM_BOOL OnContextLost(int type, const void* reserved, void* self);

  DesktopConfig config_;
  EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl_ = 0;
  GlRenderer renderer_;
  bool rendererUp_ = false;
  WebAudio audio_;
  Engine* engine_ = nullptr;
  double cssWidth_ = 1, cssHeight_ = 1, ratio_ = 1;
  int width_ = 1, height_ = 1;
  bool hidden_ = false;
  bool gestured_ = false;      // a first tap, click or key has come
  bool fullscreenAsked_ = false;
  bool firstFrameLogged_ = false;
  bool contextLost_ = false;
  // The page's touch identifiers to the small ids the game sees.
  FingerIds fingers_;
  std::vector<KeyCode> held_;  // to let go of when the page hides mid-press
  double lastEnd_ = 0, frameMs_ = 0;
  double pageInsets_[4] = {};
  Application::URLOpener previousOpener_;
  int sleepApplied_ = 0;  // the engine's sleepTimeout last applied; 0: none yet
  void ApplySleepSetting(Engine& engine);  // top, right, bottom, left in CSS pixels
  bool fullscreenOnTap_ = false;
};

bool WebApp::Open(std::string& why) {
  fullscreenOnTap_ = WebQueryValue(WebPageQuery(), "fullscreen") == "1";
  EmscriptenWebGLContextAttributes attrs;
  emscripten_webgl_init_context_attributes(&attrs);
  attrs.majorVersion = 2;
  attrs.minorVersion = 0;
  attrs.alpha = EM_FALSE;
  attrs.depth = EM_TRUE;
  attrs.stencil = EM_FALSE;
  attrs.antialias = EM_FALSE;  // as the desktop's context: no multisampling
  attrs.premultipliedAlpha = EM_FALSE;
  attrs.preserveDrawingBuffer = EM_FALSE;
  attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
  attrs.failIfMajorPerformanceCaveat = EM_FALSE;
  gl_ = emscripten_webgl_create_context(kCanvas, &attrs);
  if (gl_ <= 0) {
    why = "no WebGL 2 context on " + std::string(kCanvas) + " (error " + std::to_string(int(gl_)) + ")";
    gl_ = 0;
    return false;
  }
  emscripten_webgl_make_context_current(gl_);
  if (!renderer_.Init(why)) {
    why = "renderer: " + why;
    Close();
    return false;
  }
  rendererUp_ = true;
  Debug::Log(std::string("Display: browser, ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + ", " +
             reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return true;
}

void WebApp::Close() {
  Unlisten();
  audio_.Close();
  if (gl_) {
    emscripten_webgl_make_context_current(gl_);
    if (rendererUp_) renderer_.Shutdown();
    rendererUp_ = false;
    emscripten_webgl_destroy_context(gl_);
    gl_ = 0;
  }
}

void WebApp::Attach(Engine& engine) {
  engine_ = &engine;
  UpdateSizes(engine);
  // A new tab, as a phone's browser beside the app (a browser may hold it back without a tap just before).
  previousOpener_ = Application::SetURLOpener([](const std::string& url) {
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, url.c_str());
  });
  ApplySleepSetting(engine);
  audio_.Open();
  Listen();
  hidden_ = false;
  EmscriptenVisibilityChangeEvent v;
  if (emscripten_get_visibility_status(&v) == EMSCRIPTEN_RESULT_SUCCESS && v.hidden) SetHidden(true);
}

void WebApp::Listen() {
  const char* win = EMSCRIPTEN_EVENT_TARGET_WINDOW;
  emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
  emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
  // Releases and motion off the canvas still belong to a press that began on it.
  emscripten_set_mouseup_callback(win, this, EM_TRUE, OnMouse);
  emscripten_set_mousemove_callback(win, this, EM_TRUE, OnMouse);
  emscripten_set_wheel_callback(kCanvas, this, EM_TRUE, OnWheel);
  emscripten_set_keydown_callback(win, this, EM_TRUE, OnKey);
  emscripten_set_keyup_callback(win, this, EM_TRUE, OnKey);
  emscripten_set_visibilitychange_callback(this, EM_TRUE, OnVisibility);
  emscripten_set_blur_callback(win, this, EM_TRUE, OnBlur);
  emscripten_set_webglcontextlost_callback(kCanvas, this, EM_TRUE,
                                           reinterpret_cast<em_webgl_context_callback>(OnContextLost));
  // No menu on a long press or a right click: both are the game's.
  EM_ASM({
    var c = document.querySelector("#canvas");
    if (c) c.addEventListener("contextmenu", function(e) { e.preventDefault(); });
  });
}

void WebApp::Unlisten() {
  if (!engine_) return;
  emscripten_html5_remove_all_event_listeners();
}

Vector3 WebApp::FromCss(double x, double y) const {
  // CSS pixels from the canvas's top left to drawable pixels from its bottom left.
  float sx = float(width_ / std::max(1.0, cssWidth_));
  float sy = float(height_ / std::max(1.0, cssHeight_));
  return {float(x) * sx, float(height_) - float(y) * sy, 0};
}

void WebApp::UpdateSizes(Engine& engine) {
  emscripten_get_element_css_size(kCanvas, &cssWidth_, &cssHeight_);
  ratio_ = emscripten_get_device_pixel_ratio();
  if (!(ratio_ > 0)) ratio_ = 1;
  int w = std::max(1, int(std::lround(cssWidth_ * ratio_)));
  int h = std::max(1, int(std::lround(cssHeight_ * ratio_)));
  if (w != width_ || h != height_) {
    emscripten_set_canvas_element_size(kCanvas, w, h);
    width_ = w;
    height_ = h;
  }
  engine.screenWidth = width_;
  engine.screenHeight = height_;
  // The page's safe area (env(safe-area-inset-*)), measured on a probe the page keeps.
  double top = 0, right = 0, bottom = 0, left = 0;
  // clang-format off
  int found = EM_ASM_INT({
    var p = document.getElementById("safe-area");
    if (!p) return 0;
    var s = getComputedStyle(p);
    var at = $0 >> 3;
    HEAPF64[at] = parseFloat(s.paddingTop) || 0;
    HEAPF64[at + 1] = parseFloat(s.paddingRight) || 0;
    HEAPF64[at + 2] = parseFloat(s.paddingBottom) || 0;
    HEAPF64[at + 3] = parseFloat(s.paddingLeft) || 0;
    return 1;
  }, pageInsets_);
  // clang-format on
  if (found) {
    top = pageInsets_[0];
    right = pageInsets_[1];
    bottom = pageInsets_[2];
    left = pageInsets_[3];
  }
  if (top > 0 || right > 0 || bottom > 0 || left > 0) {
    float s = float(ratio_);
    engine.screenArea.safeInsets = {float(left) * s, float(bottom) * s, float(right) * s, float(top) * s};
  }
}

void WebApp::Key(KeyCode k, bool down) {
  auto it = std::find(held_.begin(), held_.end(), k);
  if (down && it == held_.end()) held_.push_back(k);
  if (!down && it != held_.end()) held_.erase(it);
  InputEvent e;
  e.kind = InputEvent::Kind::Key;
  e.key = k;
  e.down = down;
  Queue(e);
}

void WebApp::Button(int button, bool down, Vector3 position) {
  KeyCode k = static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
  auto it = std::find(held_.begin(), held_.end(), k);
  if (down && it == held_.end()) held_.push_back(k);
  if (!down && it == held_.end()) return;  // a release of a press made elsewhere
  if (!down) held_.erase(it);
  InputEvent e;
  e.kind = InputEvent::Kind::MouseButton;
  e.key = k;
  e.down = down;
  e.position = position;
  Queue(e);
}

void WebApp::ReleaseAll() {
  auto held = held_;
  for (KeyCode k : held) {
    if (k >= KeyCode::Mouse0 && k <= KeyCode::Mouse2)
      Button(static_cast<int>(k) - static_cast<int>(KeyCode::Mouse0), false, engine_ ? engine_->input().pointer : Vector3{});
    else
      Key(k, false);
  }
  for (int id : fingers_.TakeAll()) Queue(InputEvent::Finger(id, TouchPhase::Canceled));
}

void WebApp::Gesture() {
  // Inside the page's event handler: the only place browsers let sound start.
  audio_.Resume();
  if (gestured_) return;
  gestured_ = true;
  if (fullscreenOnTap_ && !fullscreenAsked_) {
    fullscreenAsked_ = true;
    EM_ASM({
      var el = document.documentElement;
      var lock = function() {
        if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(function() {});
      };
      if (el.requestFullscreen) el.requestFullscreen({navigationUI: "hide"}).then(lock).catch(function() {});
    });
  }
}

EM_BOOL WebApp::OnTouch(int type, const EmscriptenTouchEvent* e, void* self) {
  auto* app = static_cast<WebApp*>(self);
  TouchPhase phase = type == EMSCRIPTEN_EVENT_TOUCHSTART  ? TouchPhase::Began
                     : type == EMSCRIPTEN_EVENT_TOUCHMOVE ? TouchPhase::Moved
                     : type == EMSCRIPTEN_EVENT_TOUCHEND  ? TouchPhase::Ended
                                                          : TouchPhase::Canceled;
  for (int i = 0; i < e->numTouches; ++i) {
    const EmscriptenTouchPoint& t = e->touches[i];
    if (!t.isChanged) continue;
    int id = app->fingers_.Find(t.identifier, phase == TouchPhase::Began);
    if (id < 0) continue;
    app->Queue(InputEvent::Finger(id, phase, app->FromCss(double(t.targetX), double(t.targetY))));
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled) app->fingers_.Release(id);
  }
  if (type == EMSCRIPTEN_EVENT_TOUCHEND) app->Gesture();
  // Taken: no scrolling, no zoom and no mouse events made up from the touch.
  return EM_TRUE;
}

EM_BOOL WebApp::OnMouse(int type, const EmscriptenMouseEvent* e, void* self) {
  auto* app = static_cast<WebApp*>(self);
  // Where the canvas is on the page: it fills the page, so client = target.
  double x = double(e->targetX), y = double(e->targetY);
  if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
    InputEvent m;
    m.kind = InputEvent::Kind::MouseMove;
    m.position = app->FromCss(x, y);
    Vector3 o = app->FromCss(0, 0), d = app->FromCss(double(e->movementX), double(e->movementY));
    m.delta = {d.x - o.x, d.y - o.y, 0};
    app->Queue(m);
    return EM_FALSE;
  }
  int b = e->button == 0 ? 0 : e->button == 2 ? 1 : e->button == 1 ? 2 : -1;
  if (b < 0) return EM_FALSE;
  app->Button(b, type == EMSCRIPTEN_EVENT_MOUSEDOWN, app->FromCss(x, y));
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) app->Gesture();
  return EM_TRUE;
}

EM_BOOL WebApp::OnWheel(int, const EmscriptenWheelEvent* e, void* self) {
  auto* app = static_cast<WebApp*>(self);
  // Lines, as SDL's wheel: a page's notch is about 100 pixels, or 3 lines.
  double unit = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
  InputEvent s;
  s.kind = InputEvent::Kind::Scroll;
  s.delta = {float(e->deltaX / unit), float(-e->deltaY / unit), 0};
  app->Queue(s);
  return EM_TRUE;
}

EM_BOOL WebApp::OnKey(int type, const EmscriptenKeyboardEvent* e, void* self) {
  auto* app = static_cast<WebApp*>(self);
  bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
  if (down) app->Gesture();
  KeyCode k = KeyCodeFromDomCode(e->code);
  if (!(down && e->repeat) && k != KeyCode::None) app->Key(k, down);
  bool typing = false;
  if (app->engine_)
    if (EventSystem* es = app->engine_->FindService<EventSystem>()) typing = es->WantsTextInput();
  if (down && typing) {
    std::string text = TextFromDomKey(e->key, e->ctrlKey, e->altKey, e->metaKey);
    if (!text.empty()) {
      InputEvent t;
      t.kind = InputEvent::Kind::Text;
      t.text = text;
      app->Queue(t);
    }
  }
  // The page keeps its own shortcuts (reload, devtools) unless the game types or plays the key.
  return (typing || k != KeyCode::None) && !e->ctrlKey && !e->metaKey && k != KeyCode::F12 && k != KeyCode::F5;
}

EM_BOOL WebApp::OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* self) {
  static_cast<WebApp*>(self)->SetHidden(e->hidden);
  return EM_FALSE;
}

EM_BOOL WebApp::OnBlur(int, const EmscriptenFocusEvent*, void* self) {
  static_cast<WebApp*>(self)->ReleaseAll();
  return EM_FALSE;
}

EM_BOOL WebApp::OnContextLost(int, const void*, void* self) {
  auto* app = static_cast<WebApp*>(self);
  if (!app->contextLost_) Debug::LogError("Web: the WebGL context was lost; reload the page");
  app->contextLost_ = true;
  return EM_TRUE;
}

void WebApp::SetHidden(bool hidden) {
  if (hidden_ == hidden) return;
  hidden_ = hidden;
  if (hidden) {
    ReleaseAll();
    audio_.Suspend();
  } else {
    if (gestured_) audio_.Resume();
    // The browser dropped the wake lock while hidden: ask again.
    if (sleepApplied_ == SleepTimeout::NeverSleep) sleepApplied_ = 0;
  }
  if (engine_) engine_->SetPaused(hidden);
}

// The screen stays on while the game asks it to (the page's wake lock, where
// the browser has one). The browser lets go of the lock when the page hides.
void WebApp::ApplySleepSetting(Engine& engine) {
  if (engine.sleepTimeout == sleepApplied_) return;
  sleepApplied_ = engine.sleepTimeout;
  bool awake = sleepApplied_ == SleepTimeout::NeverSleep;
  EM_ASM({
    if (!navigator.wakeLock) return;
    if ($0) {
      navigator.wakeLock.request("screen").then(function(lock) { Module.vbWake = lock; }).catch(function() {});
    } else if (Module.vbWake) {
      Module.vbWake.release();
      Module.vbWake = null;
    }
  }, awake ? 1 : 0);
}

bool WebApp::PumpEvents(Engine& engine) {
  engine_ = &engine;
  UpdateSizes(engine);
  ApplySleepSetting(engine);
  return true;
}

void WebApp::EndFrame(Engine& engine, bool) {
  if (engine.input().Pressed(KeyCode::F3)) renderer_.set_overlay(!renderer_.overlay());
  if (engine.input().Pressed(KeyCode::F11)) {
    EM_ASM({
      if (document.fullscreenElement) document.exitFullscreen().catch(function() {});
      else if (document.documentElement.requestFullscreen)
        document.documentElement.requestFullscreen().catch(function() {});
    });
  }
  double now = emscripten_get_now();
  if (lastEnd_ > 0) frameMs_ = frameMs_ > 0 ? frameMs_ * 0.9 + (now - lastEnd_) * 0.1 : now - lastEnd_;
  lastEnd_ = now;
  renderer_.set_frameMs(frameMs_);
  if (hidden_ || contextLost_) return;
  UpdateSizes(engine);
  renderer_.Render(engine, width_, height_);
  if (!firstFrameLogged_) {
    firstFrameLogged_ = true;
    // Past the log's filter: the page's checks wait for this line.
    std::printf("Web: first frame after %.0f ms\n", now);
    std::fflush(stdout);
  }
}

void WebApp::Detach(Engine&) {
  Application::SetURLOpener(std::move(previousOpener_));
  previousOpener_ = nullptr;
  if (sleepApplied_ == SleepTimeout::NeverSleep) EM_ASM({ if (Module.vbWake) Module.vbWake.release(); });
  sleepApplied_ = 0;
  ReleaseAll();
  Unlisten();
  audio_.Close();
  engine_ = nullptr;
}

DesktopFrameStats WebApp::LastFrameStats() const { return FrameStatsOf(renderer_.stats(), frameMs_); }

std::function<bool()> gFrame;
std::function<void()> gFinish;

}  // namespace

// One animation frame; 0 once the run is over.
extern "C" EMSCRIPTEN_KEEPALIVE int vb_web_frame() {
  if (gFrame && gFrame()) return 1;
  gFrame = nullptr;
  if (auto finish = std::move(gFinish)) finish();
  std::printf("Web: the game has ended\n");
  std::fflush(stdout);
  return 0;
}

// Everything runs on the stack below `stackTop`, where the caller of
// RunWebFrames left off: what that caller holds on its stack (the engine, the
// game's state) stays untouched, although the browser's event loop comes back
// with the stack pointer above it (the exception glue restores it there on the
// way out). The frames, and every later call into the module (the page's
// touch, key and visibility handlers, audio, the page hooks), start there:
// the pointer is set down once that glue is done, before any other event.
EM_JS(void, vb_web_run_frames, (int stackTop), {
  Promise.resolve().then(function() { stackRestore(stackTop); });
  function tick() {
    // A hidden page is in the background: no frames, even where the browser still gives animation frames.
    if (document.hidden) {
      requestAnimationFrame(tick);
      return;
    }
    stackRestore(stackTop);
    var more = 0;
    try {
      more = _vb_web_frame();
    } finally {
      stackRestore(stackTop);
    }
    if (more) requestAnimationFrame(tick);
  }
  requestAnimationFrame(tick);
});

std::unique_ptr<DesktopPlatform> CreateWebApp(const DesktopConfig& config, std::string& why) {
  auto app = std::make_unique<WebApp>(config);
  if (!app->Open(why)) return nullptr;
  return app;
}

void RunWebFrames(std::function<bool()> frame, std::function<void()> finish) {
  gFrame = std::move(frame);
  gFinish = std::move(finish);
  // A little below this frame, so nothing of the callers' is reused.
  int top = EM_ASM_INT({ return stackSave(); }) - 1024;
  vb_web_run_frames(top & ~15);
  // Leaves main without unwinding it (its objects live on for the frames);
  // the page's event loop runs the frames from here on.
  emscripten_exit_with_live_runtime();
  __builtin_unreachable();
}

std::string WebPageQuery() {
  const char* q = emscripten_run_script_string("location.search || ''");
  return q ? q : "";
}

}  // namespace vb
