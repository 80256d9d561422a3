// desktop.h: the desktop platform: an SDL2 window with an OpenGL ES 3
// context, input from the keyboard, mouse and touch screen, the renderer,
// sound (sdl_audio.h: opened on Attach, closed on Detach; silent without a
// device), and screenshots.
//
//   std::string why;
//   auto desktop = vb::DesktopPlatform::Create(config, why);  // nullptr: no display
//   desktop->Attach(engine);
//   while (desktop->PumpEvents(engine)) { engine.Step(); desktop->EndFrame(engine, last); }
//   desktop->Detach(engine);
//
// Keys the platform keeps for itself (they still reach the game too): F11
// toggles full screen, F3 the frame stats overlay. The pointer is captured
// for mouse look while PointerCapture::Wanted() (pointer_capture.h).
//
// Lifecycle, as a phone's: minimising the window puts the app in the
// background (Engine::SetPaused(true)) and PumpEvents then blocks on the
// window's events, so no frame runs, until the window is restored (the
// resume) or closed; a stepped clock (--dt) is moved on by the time away.
// While attached, addresses the app opens go to the system browser
// (SDL_OpenURL), and the screen saver is off exactly while the engine's
// sleepTimeout is SleepTimeout::NeverSleep. The browser does not pause the
// app here: a desktop window stays live beside it.
//
// UI: the window's drawable size (pixels, not window points on high-density
// screens) is engine.screenWidth x screenHeight from Attach on, and again
// each frame, so resizing and F11 lay the canvases out anew. While an input
// field has focus (EventSystem::WantsTextInput) SDL's text input is on and
// typed text arrives as Text input events; Backspace, Return and Escape come
// as keys as always.
//
// Without a display (no DISPLAY or WAYLAND_DISPLAY) Create fails, unless
// SDL_VIDEODRIVER=offscreen asks for SDL's offscreen EGL driver on purpose:
// software GL without any X server, for benchmarks and tests.
#pragma once

#include <memory>
#include <string>

#include "platform/engine/engine.h"

namespace vb {

struct DesktopConfig {
  int width = 1280;
  int height = 720;
  std::string screenshot;  // PNG written after the last frame
  bool hidden = false;     // no window on screen (benchmarks); drawing still happens
  bool vsync = true;
};

// What the last EndFrame cost.
struct DesktopFrameStats {
  double renderCpuMs = 0;  // the renderer's own time, GL driver calls included
  double submitMs = 0;     // of that, inside GL's clear and draw calls
  int64_t triangles = 0;
  double frameMs = 0;      // between the last two EndFrame calls, smoothed
  int drawCalls = 0;
  int chunksDrawn = 0;
  int chunksUploaded = 0;
  int uiDrawCalls = 0;     // of drawCalls, the UI's
  int uiBatches = 0;       // the UI's batches before they were merged into draws
  double uiCpuMs = 0;      // of renderCpuMs, the UI pass with its layout
  double uiSubmitMs = 0;   // of uiCpuMs, inside GL's draw calls
  int uiTextures = 0;      // sprites held on the GPU, the font atlas included
  int uiTextureUploads = 0;
};

class DesktopPlatform {
 public:
  virtual ~DesktopPlatform() = default;
  // Opens the window; on failure gives nullptr and says why in one line.
  static std::unique_ptr<DesktopPlatform> Create(const DesktopConfig& config, std::string& why);
  virtual void Attach(Engine& engine) = 0;
  // Queues the window's input; false when the window was closed.
  virtual bool PumpEvents(Engine& engine) = 0;
  // Draws the frame and presents it; on the last frame writes the screenshot.
  virtual void EndFrame(Engine& engine, bool lastFrame) = 0;
  virtual void Detach(Engine& engine) = 0;

  virtual DesktopFrameStats LastFrameStats() const = 0;
  virtual void SetOverlay(bool on) = 0;
};

}  // namespace vb
