// web_app.h: the browser platform: a WebGL 2 context on the page's canvas
// ("#canvas", sized to the whole page in drawable pixels: CSS size times the
// device pixel ratio), input from the page's touch, mouse and key events,
// sound through Web Audio (web_audio.h), the frames on the browser's
// animation frames and the app's lifecycle from the page's visibility.
// It draws with the desktop's renderer and UI pass (WebGL 2 is GLES 3.0), so
// it speaks the desktop's interface:
//
//   auto web = vb::CreateWebApp(config, why);   // nullptr: no WebGL 2
//   web->Attach(engine);
//   vb::RunWebFrames([&] { ...PumpEvents, Step, EndFrame...; return going; },
//                    [&] { ...Shutdown, Detach... });  // never returns
//
// Differences from the desktop, by the browser's rules:
//   - Frames come from requestAnimationFrame; a hidden page gets none and is
//     in the background (Engine::SetPaused(true)), every held key, button
//     and finger let go, the audio context suspended.
//   - Touches are fingers of their own (ids from 0, the lowest free), as the
//     desktop's SDL finger events; the browser's mouse events made up from
//     touches are refused, so a finger is never also the mouse.
//   - The safe area is the page's env(safe-area-inset-*) (a notch, rounded
//     corners), read each frame; while the page reports none the scenario's
//     insets stand.
//   - Audio contexts start suspended: the first tap, click or key resumes it.
//   - F11 asks for full screen; with ?fullscreen=1 in the address the first
//     tap does, and then locks landscape where the browser allows it.
//   - Addresses the app opens go to a new tab; the screen is kept on (the
//     page's wake lock) while the engine's sleepTimeout is NeverSleep.
//   - No pointer capture for mouse look and no screenshots (--screenshot is
//     the desktop's).
// The first frame drawn logs "Web: first frame after N ms" (N from the page's
// start), the line that says the page is up.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/desktop/desktop.h"

namespace vb {

std::unique_ptr<DesktopPlatform> CreateWebApp(const DesktopConfig& config, std::string& why);

// Calls `frame` on every animation frame until it gives false, then `finish`
// once. Does not return: the page lives on in the browser's event loop.
[[noreturn]] void RunWebFrames(std::function<bool()> frame, std::function<void()> finish);

// The page address's query ("?scene=2&sim=a.json", as location.search).
std::string WebPageQuery();

}  // namespace vb
