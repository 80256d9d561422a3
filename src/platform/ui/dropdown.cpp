/*
 * Keeps a chosen index within the options and shows its text in the caption. Show builds a blocker
 * and a list of buttons under the canvas; both lead back to Hide, and picking an item then goes
 * through set_value, which notifies on a change. The two object references are the only record of
 * being open.
 */
#include "platform/ui/dropdown.h"

#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"

namespace vb {

int Dropdown::Clamp(int v) const {
  int n = static_cast<int>(options.size());
  if (n == 0) return 0;
  return v < 0 ? 0 : v >= n ? n - 1 : v;
}

// Clamped again on reading because options is public and can shrink without a call here: a stored
// 2 reads as 1 once two options remain.
int Dropdown::value() const { return Clamp(value_); }

void Dropdown::SetValueWithoutNotify(int v) {
  value_ = Clamp(v);
  RefreshShownValue();
}

void Dropdown::set_value(int v) {
  // Compares clamped values: with three options and 2 chosen, setting 9 stores 2 again and
  // notifies nobody.
  int before = value();
  SetValueWithoutNotify(v);
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
  for (const auto& t : texts) options.push_back({t, nullptr});
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::RefreshShownValue() {
  if (Text* t = captionText.get()) {
    int v = value();
    // With no options the index is still 0, so the size check is what yields an empty caption.
    t->text = v < static_cast<int>(options.size()) ? options[static_cast<size_t>(v)].text : std::string();
  }
}

void Dropdown::Start() { RefreshShownValue(); }

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (IsExpanded())
    Hide();
  else
    Show();
}

void Dropdown::Show() {
  if (IsExpanded() || !IsInteractable() || !isActiveAndEnabled()) return;
  RectTransform* own = RectTransform::Of(this);
  Canvas* canvas = own ? own->canvas() : nullptr;
  if (!canvas) canvas = GetComponentInParent<Canvas>();
  if (!canvas) return;
  Transform* root = canvas->transform();
  float k = canvas->scaleFactor();
  Rect r = own ? own->screenRect() : Rect{};

  // Taps outside the list close it and go no further.
  GameObject* blocker = GameObject::Create("Blocker");
  blocker->transform()->SetParent(root, false);
  blocker->AddComponent<RectTransform>()->StretchToParent();
  blocker->AddComponent<Image>()->color = Color::Clear();
  auto* close = blocker->AddComponent<Button>();
  close->transition = Selectable::Transition::None;
  // The listeners hold a checked reference rather than a bare this, since the canvas owns these
  // objects and a tap could come after the dropdown is gone.
  Ref<Dropdown> self = this;
  close->onClick.AddListener([self] {
    if (self) self->Hide();
  });
  blocker_ = blocker;

  // The list under the control, in canvas units from the canvas's bottom left.
  GameObject* list = GameObject::Create("Dropdown List");
  list->transform()->SetParent(root, false);
  auto* lrt = list->AddComponent<RectTransform>();
  // screenRect is in pixels; dividing by the scale factor gives canvas units.
  float width = r.width / k;
  float height = itemHeight * static_cast<float>(options.size());
  lrt->anchorMin = lrt->anchorMax = {0, 0};
  lrt->sizeDelta = {width, height};
  // Below the control, or above it when the screen ends first.
  if (r.y / k >= height) {
    // The pivot is the list's top left, placed at the control's bottom left. At scale 2 with r.y
    // 300 and three items of 40, 150 units are free for 120, so the list spans 150 down to 30.
    lrt->pivot = {0, 1};
    lrt->anchoredPosition = {r.x / k, r.y / k};
  } else {
    // With r.y 200 only 100 units are free, so the list grows upwards from the control's top edge.
    lrt->pivot = {0, 0};
    lrt->anchoredPosition = {r.x / k, r.yMax() / k};
  }
  list->AddComponent<Image>()->color = listColor;
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = GameObject::Create("Item " + std::to_string(i) + ": " + options[i].text);
    item->transform()->SetParent(list->transform(), false);
    auto* irt = item->AddComponent<RectTransform>();
    irt->anchorMin = {0, 1};
    irt->anchorMax = {1, 1};
    irt->pivot = {0.5f, 1};
    irt->sizeDelta = {0, itemHeight};
    // Offsets run down from the list's top: item 2 at height 40 sits at -80.
    irt->anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
    auto* bg = item->AddComponent<Image>();
    bg->color = static_cast<int>(i) == value() ? Color{1, 1, 1, 0.18f} : Color{1, 1, 1, 0.0f};
    auto* b = item->AddComponent<Button>();
    int index = static_cast<int>(i);
    b->onClick.AddListener([self, index] {
      if (!self) return;
      // Closed before the value changes, so listeners see a collapsed dropdown and may open it
      // again.
      self->Hide();
      self->set_value(index);
    });
    GameObject* label = GameObject::Create("Item Label");
    label->transform()->SetParent(item->transform(), false);
    auto* trt = label->AddComponent<RectTransform>();
    trt->StretchToParent();
    trt->set_offsetMin({12, 0});
    auto* t = label->AddComponent<Text>();
    t->text = options[i].text;
    t->fontSize = itemFontSize;
    t->color = itemTextColor;
    t->alignment = TextAnchor::MiddleLeft;
    t->raycastTarget = false;
  }
  list_ = list;
}

void Dropdown::Hide() {
  // Hidden at once so no later tap of this frame lands on them; gone at the frame's end.
  for (GameObject* g : {list_.get(), blocker_.get()})
    if (g) {
      g->SetActive(false);
      Object::Destroy(g);
    }
  // Destruction is deferred, so the references are dropped here to make IsExpanded false at once.
  list_.reset();
  blocker_.reset();
}

void Dropdown::OnDisable() {
  Selectable::OnDisable();
  Hide();
}

// The list and blocker hang under the canvas, not under this object, so they must be removed
// explicitly.
void Dropdown::OnDestroy() { Hide(); }

}  // namespace vb
