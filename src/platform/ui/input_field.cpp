/*
 * Edits one line of UTF-8 text held in text_, with the label and placeholder only showing it.
 * Typed text goes from OnUpdateSelected through Append, and text set in code through Filter; both
 * ask Accepts about each character. Focus comes from a pointer press, a selection or
 * ActivateInputField, which keep the starting text in original_ for Escape. Every way of ending
 * the edit leads to DeactivateInputField, where focused_ makes sure onEndEdit runs once per edit.
 */
#include "platform/ui/input_field.h"

#include "platform/engine/engine.h"

namespace vb {
namespace {

int CountCodePoints(const std::string& s) {
  int n = 0;
  // Continuation bytes have the form 10xxxxxx; counting the others gives one per character.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Drops the last UTF-8 character.
void PopCodePoint(std::string& s) {
  // Removes continuation bytes until the lead byte has gone too, so no partial character is left
  // behind.
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xC0) != 0x80) break;
  }
}

// Writes one to four bytes, the high bits first: 0xE9 becomes 0xC3 0xA9.
void AppendUtf8(std::string& s, uint32_t cp) {
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool IsDigit(uint32_t c) { return c >= '0' && c <= '9'; }
// Everything from 0xC0 up counts as a letter, which lets accented and non-Latin names through
// without a character table.
bool IsLetter(uint32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0xC0; }

}  // namespace

// `before` is the text already accepted, which decides whether a sign or point may still come: as
// a DecimalNumber, "1.2.3" ends up as "1.23".
bool InputField::Accepts(uint32_t c, const std::string& before) const {
  if (c < 32 || c == 127) return false;  // control characters never go into a line
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password: return true;
    case ContentType::Pin:
    case ContentType::IntegerNumber:
      if (c == '-' && contentType == ContentType::IntegerNumber) return before.empty();
      return IsDigit(c);
    case ContentType::DecimalNumber:
      if (c == '-') return before.empty();
      if (c == '.') return before.find('.') == std::string::npos;
      return IsDigit(c);
    case ContentType::Alphanumeric: return IsDigit(c) || IsLetter(c);
    case ContentType::Name: return IsLetter(c) || c == ' ' || c == '\'' || c == '-';
    case ContentType::EmailAddress: return c != ' ';
  }
  return true;
}

std::string InputField::Filter(const std::string& t) const {
  std::string out;
  size_t i = 0;
  int n = 0;
  while (i < t.size()) {
    uint32_t cp = Font::NextCodePoint(t, i);
    if (characterLimit > 0 && n >= characterLimit) break;
    // A refused character is skipped without using up the limit, and later ones are still tried.
    if (!Accepts(cp, out)) continue;
    AppendUtf8(out, cp);
    ++n;
  }
  return out;
}

void InputField::ShowText() {
  if (Text* t = textComponent.get()) {
    t->text = displayText();
    t->supportRichText = false;
  }
  if (Graphic* p = placeholder.get()) p->set_enabled(text_.empty());
}

std::string InputField::displayText() const {
  if (contentType != ContentType::Password && contentType != ContentType::Pin) return text_;
  // One star per character, not per byte, so the length matches what was typed.
  return std::string(static_cast<size_t>(CountCodePoints(text_)), '*');
}

void InputField::SetTextWithoutNotify(const std::string& t) {
  text_ = Filter(t);
  ShowText();
}

void InputField::set_text(const std::string& t) {
  std::string before = text_;
  SetTextWithoutNotify(t);
  // Compared after filtering, so input that filters down to the current text notifies nobody.
  if (text_ != before) onValueChanged.Invoke(text_);
}

int InputField::Append(const std::string& utf8) {
  int taken = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t cp = Font::NextCodePoint(utf8, i);
    // Counted afresh for each character, because a listener run below may have changed the text.
    if (characterLimit > 0 && CountCodePoints(text_) >= characterLimit) break;
    if (!Accepts(cp, text_)) continue;
    AppendUtf8(text_, cp);
    ++taken;
    ShowText();
    onValueChanged.Invoke(text_);
  }
  return taken;
}

void InputField::Backspace() {
  if (text_.empty()) return;
  PopCodePoint(text_);
  ShowText();
  onValueChanged.Invoke(text_);
}

void InputField::ActivateInputField() {
  if (!IsInteractable()) return;
  // Selecting may already run OnSelect, which sets focused_ and original_; the check below then
  // leaves them alone.
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() != gameObject())
    es->SetSelectedGameObject(gameObject());
  if (!focused_) {
    focused_ = true;
    original_ = text_;
  }
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the selection is, so that a nested OnDeselect returns at once and onEndEdit
  // does not run twice.
  focused_ = false;
  if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
    es->SetSelectedGameObject(nullptr);
  onEndEdit.Invoke(text_);
}

void InputField::Update() {
  // Text set straight on the label by other code is put back to the field's own.
  if (Text* t = textComponent.get(); t && t->text != displayText()) ShowText();
}

void InputField::OnDisable() {
  Selectable::OnDisable();
  DeactivateInputField();
}

void InputField::OnPointerDown(PointerEventData& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) ActivateInputField();
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnSelect(BaseEventData& e) {
  Selectable::OnSelect(e);
  if (IsInteractable() && !focused_) {
    focused_ = true;
    original_ = text_;
  }
}

void InputField::OnDeselect(BaseEventData& e) {
  Selectable::OnDeselect(e);
  DeactivateInputField();
}

void InputField::OnUpdateSelected(BaseEventData& e) {
  if (!focused_) return;
  if (!IsInteractable()) {
    DeactivateInputField();
    return;
  }
  Engine* engine = Engine::Current();
  if (!engine) return;
  // Copied: ending the edit may run listeners that queue input.
  std::vector<InputEvent> events = engine->input().frameEvents();
  for (const InputEvent& ev : events) {
    // Once Return, Escape or a listener ends the edit, the rest of this frame's events are not
    // typed into the field.
    if (!focused_) break;
    if (ev.kind == InputEvent::Kind::Text) {
      Append(ev.text);
    } else if (ev.kind == InputEvent::Kind::Key && ev.down) {
      if (ev.key == KeyCode::Backspace) {
        Backspace();
      } else if (ev.key == KeyCode::Return) {
        DeactivateInputField();
      } else if (ev.key == KeyCode::Escape) {
        // Restored while still focused, so onValueChanged comes first and onEndEdit gets the
        // restored text.
        set_text(original_);
        DeactivateInputField();
      }
    }
  }
  e.Use();
}

}  // namespace vb
