// page_hooks.h: what the browser page (and the tools that drive it) may ask the running game.
//
// The web build exports these as C functions, so the page answers
//   window.vbDump()   -> UTF8ToString(_vb_dump())    the lines a script's `dump` prints now
//   window.vbStatus() -> UTF8ToString(_vb_status())  "FRAME N SCREEN W H"
// and a checker taps controls where the game says they are instead of at guessed pixels.
// Each answer is for the current engine ("" when none runs) and stays valid until the next call.
// Call them between frames only (the page's main loop and its event handlers run on one thread).
#pragma once

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define VB_PAGE_HOOK EMSCRIPTEN_KEEPALIVE
#else
#define VB_PAGE_HOOK
#endif

extern "C" {
// One line per UI object (`UI PATH KIND VALUE INTERACTABLE x,y,w,h`), then `PLAYER X Y Z YAW` in the game;
// each line ends with '\n'.
VB_PAGE_HOOK const char* vb_dump();
// The frame count and the screen the UI lays out on, in window pixels: "FRAME N SCREEN W H".
VB_PAGE_HOOK const char* vb_status();
}
