// web_keys.h: the page's key events (KeyboardEvent.code, the key's place on
// the keyboard, so WASD stay where they are on any layout) as the engine's
// key codes.
#pragma once

#include <string>

#include "platform/engine/input.h"

namespace vb {

// KeyCode::None for keys the game has no code for.
KeyCode KeyCodeFromDomCode(const std::string& code);

// The text a key event types: its `key` when that is one character (UTF-8)
// and no Control, Alt or Meta is held; empty otherwise ("Enter", "Shift"...).
std::string TextFromDomKey(const std::string& key, bool ctrl, bool alt, bool meta);

}  // namespace vb
