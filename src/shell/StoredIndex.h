// StoredIndex.h: a stored number used as an index, checked first.
//
//   int c = StoredIndex(GamePrefs::CURRENT_CHARACTER_KEY, GamePrefs::CurrentCharacter(), kCharacterCount);
//
// An edited or old store may hold any number: outside 0..count-1 it gives
// entry 0 (always unlocked) and logs a warning naming the key, once per key
// for the run (the engine's life): every screen that reads the key again
// falls back in silence.
#pragma once

#include <string>

int StoredIndex(const std::string& key, int value, int count);
