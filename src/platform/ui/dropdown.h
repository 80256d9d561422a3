// dropdown.h: a choice among options, opened as a list of items to pick from.
//
//   auto* d = go->AddComponent<vb::Dropdown>();
//   d->captionText = label;                         // shows the chosen option
//   d->AddOptions({"Male", "Female", "Other"});
//   d->onValueChanged.AddListener([](int i) { ... });
//   d->set_value(1);                                // clamped; listeners only on a change
//
// A tap opens the list: a child "Dropdown List" of the root canvas, drawn
// on top, with one button per option ("Item 0: Male", ...) under a
// full-screen "Blocker" that closes the list when tapped outside it.
// Picking an item sets the value and closes the list. The value is clamped
// to the options (0 with none); changing the options re-clamps it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_event.h"

namespace vb {

class Dropdown : public Selectable, public IPointerClickHandler {
 public:
  struct OptionData {
    std::string text;
    std::shared_ptr<Sprite> image;
  };
  std::vector<OptionData> options;
  Ref<Text> captionText;
  UIEvent<int> onValueChanged;
  // The list's look, canvas units.
  float itemHeight = 40;
  int itemFontSize = 24;
  Color listColor{0.15f, 0.15f, 0.18f, 0.97f};
  Color itemTextColor = Color::White();

  int value() const;
  void set_value(int v);
  void SetValueWithoutNotify(int v);
  void AddOptions(const std::vector<std::string>& texts);
  void ClearOptions();
  // The caption shows the chosen option's text.
  void RefreshShownValue();

  void Show();
  void Hide();
  bool IsExpanded() const { return static_cast<bool>(list_); }

  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnPointerClick(PointerEventData& e) override;

 private:
  int Clamp(int v) const;
  int value_ = 0;
  Ref<GameObject> list_;
  Ref<GameObject> blocker_;
};

}  // namespace vb
