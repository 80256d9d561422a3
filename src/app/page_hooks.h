// page_hooks.h: what the browser page (and the tools that drive it) may ask the running game.
//
// The web build exports them (-sEXPORTED_FUNCTIONS=_main,_vb_dump,_vb_status: a static library's member is
// linked only when asked for), and tools/web-check reads them as the page's window.vbDump() and vbStatus()
// or, without those, as Module._vb_dump() and _vb_status() through Module.HEAPU8, so it taps controls where
// the game says they are instead of at guessed pixels.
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
