// desktop.h: the desktop platform: an SDL2 window with an OpenGL ES 3
// context, input from the keyboard, mouse and touch screen, the renderer,
// and screenshots.
//
//   std::string why;
//   auto desktop = vb::DesktopPlatform::Create(config, why);  // nullptr: no display
//   desktop->Attach(engine);
//   while (desktop->PumpEvents(engine)) { engine.Step(); desktop->EndFrame(engine, last); }
//   desktop->Detach(engine);
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"

namespace vb {

struct DesktopConfig {
  int width = 1280;
  int height = 720;
  std::string screenshot;  // PNG written after the last frame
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
};

}  // namespace vb
