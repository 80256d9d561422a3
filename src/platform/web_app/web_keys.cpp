/*
 * Turns the strings of a browser key event into engine key codes and typed text. The two functions
 * share no state: one matches the key's place by pattern and then by table, the other keeps only a
 * lone character. Input they can't use gives KeyCode::None or an empty string.
 */
#include "platform/web_app/web_keys.h"

#include <cstring>

namespace vb {

KeyCode KeyCodeFromDomCode(const std::string& code) {
  // The cast needs KeyCode's letters to have lowercase ASCII values: "KeyR" gives 'a' + 17 = 'r'.
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0 && code[3] >= 'A' && code[3] <= 'Z')
    return static_cast<KeyCode>('a' + (code[3] - 'A'));
  if (code.size() == 6 && code.compare(0, 5, "Digit") == 0 && code[5] >= '0' && code[5] <= '9')
    return static_cast<KeyCode>(code[5]);
  // "F12" builds n as 1, then 12, and gives F1 + 11, so those codes must be consecutive; "F13"
  // gives None.
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int n = 0;
    for (size_t i = 1; i < code.size(); ++i) {
      if (code[i] < '0' || code[i] > '9') return KeyCode::None;
      n = n * 10 + (code[i] - '0');
    }
    if (n >= 1 && n <= 12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + n - 1);
    return KeyCode::None;
  }
  static const struct {
    const char* code;
    KeyCode key;
  } kNamed[] = {
      {"Space", KeyCode::Space},         {"Enter", KeyCode::Return},         {"NumpadEnter", KeyCode::Return},
      {"Escape", KeyCode::Escape},       {"Backspace", KeyCode::Backspace},  {"Tab", KeyCode::Tab},
      {"ArrowLeft", KeyCode::Left},      {"ArrowRight", KeyCode::Right},     {"ArrowUp", KeyCode::Up},
      {"ArrowDown", KeyCode::Down},      {"PageUp", KeyCode::PageUp},        {"PageDown", KeyCode::PageDown},
      {"Home", KeyCode::Home},           {"End", KeyCode::End},              {"Insert", KeyCode::Insert},
      {"Delete", KeyCode::Delete},       {"ShiftLeft", KeyCode::LeftShift},  {"ShiftRight", KeyCode::RightShift},
      {"ControlLeft", KeyCode::LeftControl}, {"ControlRight", KeyCode::RightControl},
      {"AltLeft", KeyCode::LeftAlt},     {"AltRight", KeyCode::RightAlt},
      {"BrowserBack", KeyCode::Escape},  // a phone's back key, as Android's
  };
  for (const auto& n : kNamed)
    if (code == n.code) return n.key;
  return KeyCode::None;
}

std::string TextFromDomKey(const std::string& key, bool ctrl, bool alt, bool meta) {
  if (key.empty() || ctrl || alt || meta) return {};
  // One UTF-8 character: a lead byte and its continuation bytes, nothing more.
  auto lead = static_cast<unsigned char>(key[0]);
  // "Enter" has an ASCII lead, so length 1 against size 5 rejects it; a lead of 0xC3 gives 2. A
  // continuation byte in front gives 0.
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || key.size() != length) return {};
  // Control characters and DEL are one byte long but aren't text.
  if (length == 1 && (lead < 0x20 || lead == 0x7F)) return {};
  return key;
}

}  // namespace vb
