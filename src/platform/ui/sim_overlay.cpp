#include "platform/ui/sim_overlay.h"

#include "platform/engine/engine.h"

namespace vb {

Canvas* SimOverlay::Canvas(const std::string& name) {
  Engine* e = Engine::Current();
  if (!e) return nullptr;
  if (GameObject* go = e->FindByPath("/" + name))
    if (auto* c = go->GetComponent<vb::Canvas>()) return c;
  vb::Canvas* c = CreateCanvas(name, {0, 0});
  c->sortingOrder = name == "SimAds" ? kSortingOrder : kSortingOrder + 1;
  c->fullScreen = true;
  Object::DontDestroyOnLoad(c->gameObject());
  return c;
}

GameObject* SimOverlay::FullScreen(Transform* parent, const std::string& name, Color color) {
  Image* img = CreateImage(parent, name, color);
  RectTransform::Of(img)->StretchToParent();
  img->gameObject()->AddComponent<FullScreenMarker>();
  return img->gameObject();
}

void SimOverlay::KeepFullScreenOnTop(Transform* parent) {
  if (!parent) return;
  // Collected first because SetAsLastSibling changes the child order being walked. The cards keep
  // their order among themselves: banner A, card X, banner B, card Y becomes A, B, X, Y.
  std::vector<Transform*> cards;
  for (Transform* t : parent->children())
    if (t->gameObject()->GetComponent<FullScreenMarker>()) cards.push_back(t);
  for (Transform* t : cards) t->SetAsLastSibling();
}

// The overlay has no scaler, so fixed pixel offsets from the anchors stay
// right at any window size.
void SimOverlay::PlaceInSafeArea(RectTransform* rt, int anchor, bool atXY, Vector2 topLeft) {
  if (!rt) return;
  Engine* e = Engine::Current();
  ScreenInsets in = e ? e->screenArea.safeInsets : ScreenInsets{};
  // What the layout uses: an impossible inset means the whole screen.
  if (e) {
    PixelRect safe = e->screenArea.SafeArea(float(e->screenWidth), float(e->screenHeight));
    in = {safe.x, safe.y, float(e->screenWidth) - safe.xMax(), float(e->screenHeight) - safe.yMax()};
  }
  if (atXY) {
    rt->SetAnchor({0, 1});
    rt->anchoredPosition = {in.left + topLeft.x, -(in.top + topLeft.y)};
    return;
  }
  float fx, fy;
  ScreenArea::AnchorFractions(anchor, fx, fy);
  rt->SetAnchor({fx, fy});
  rt->anchoredPosition = {in.left * (1 - fx) - in.right * fx, in.bottom * (1 - fy) - in.top * fy};
}

GameObject* SimOverlay::Find(const std::string& path) {
  Engine* e = Engine::Current();
  return e ? e->FindByPath(path) : nullptr;
}

void SimOverlay::Remove(const std::string& path) {
  if (GameObject* go = Find(path)) {
    // Renamed at once so a new one made this frame is the one the path finds.
    go->set_name(go->name() + "~");
    go->SetActive(false);
    Object::Destroy(go);
  }
}

}  // namespace vb
