// inventory_window.h: the default UI's inventory window: shown or hidden, paged.
#pragma once

#include "platform/engine/engine.h"

namespace vb {

class InventoryWindow : public MonoBehaviour {
 public:
  int pageCount = 3;
  bool IsVisible() const { return visible_; }
  void SetVisible(bool on) { visible_ = on; }
  void ToggleVisibility() { visible_ = !visible_; }
  int page() const { return page_; }
  void NextPage() { page_ = (page_ + 1) % (pageCount > 0 ? pageCount : 1); }
  void PreviousPage() {
    int n = pageCount > 0 ? pageCount : 1;
    page_ = (page_ + n - 1) % n;
  }

 private:
  bool visible_ = false;
  int page_ = 0;
};

}  // namespace vb
