// input_field.h: a line of text the player types (a name, an age).
//
//   auto* f = go->AddComponent<vb::InputField>();
//   f->textComponent = label;                  // shows the text
//   f->placeholder = hint;                     // shown while the text is empty
//   f->characterLimit = 12;                    // 0 = no limit; counts characters, not bytes
//   f->contentType = vb::InputField::ContentType::IntegerNumber;
//   f->onEndEdit.AddListener([](const std::string& s) { ... });
//
// A tap focuses it (EventSystem::WantsTextInput() becomes true, so the
// desktop starts SDL text input); typed text (Input::QueueText) is appended
// within the limit and the content type, Backspace removes the last
// character, each change runs onValueChanged. The edit ends, running
// onEndEdit with the text, on Return, on a tap elsewhere (deselect), or on
// Escape, which first puts back the text from when the edit began. The text
// is shown as typed: no rich text. Set text in code with set_text (limit and
// content type applied, onValueChanged on a change).
#pragma once

#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace vb {

class InputField : public Selectable, public IPointerClickHandler, public IUpdateSelectedHandler {
 public:
  enum class ContentType { Standard, Alphanumeric, IntegerNumber, DecimalNumber, Name, EmailAddress, Password, Pin };
  Ref<Text> textComponent;
  Ref<Graphic> placeholder;
  int characterLimit = 0;
  ContentType contentType = ContentType::Standard;
  UIEvent<const std::string&> onValueChanged;
  UIEvent<const std::string&> onEndEdit;

  const std::string& text() const { return text_; }
  void set_text(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  bool isFocused() const { return focused_; }

  // Focus (selects it) and end the edit (onEndEdit when it was focused).
  void ActivateInputField();
  void DeactivateInputField();
  // What typing does: appends what fits the limit and the content type,
  // running onValueChanged per accepted character; gives the count taken.
  int Append(const std::string& utf8);
  // What Backspace does.
  void Backspace();
  // What the field shows: the text, or stars for passwords and pins.
  std::string displayText() const;

  void Update() override;
  void OnDisable() override;
  void OnPointerDown(PointerEventData& e) override;
  void OnPointerClick(PointerEventData& e) override;
  void OnSelect(BaseEventData& e) override;
  void OnDeselect(BaseEventData& e) override;
  void OnUpdateSelected(BaseEventData& e) override;

 private:
  bool Accepts(uint32_t cp, const std::string& before) const;
  std::string Filter(const std::string& t) const;
  void ShowText();
  std::string text_;
  std::string original_;
  bool focused_ = false;
};

}  // namespace vb
